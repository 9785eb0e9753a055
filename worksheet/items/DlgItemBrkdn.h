// "Item Breakdown Structure": edits the levels that form the worksheet's breakdown codes (a
// description, the kind of characters, the length, how short codes are padded, the pad
// character and the separator of each level). A level is checked before another is chosen,
// added or deleted, and before OK replaces the project's levels.
#pragma once

#include <QDialog>

#include <memory>
#include <vector>

class CSbvItemBrkdn;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class CDlgItemBrkdn : public QDialog {
public:
    enum : int { IdcList = 1037, IdcLevel = 1080, IdcDesc = 1004, IdcCharType = 1095, IdcLength = 1005,
                 IdcPadding = 1096, IdcPadChar = 1006, IdcSeparator = 1007, IdcAdd = 1030, IdcDelete = 1031 };

    // The levels are read from the project database when it is open.
    explicit CDlgItemBrkdn(QWidget* parent = nullptr);
    ~CDlgItemBrkdn() override;

    void SetLevels(std::vector<std::unique_ptr<CSbvItemBrkdn>> levels);
    const std::vector<std::unique_ptr<CSbvItemBrkdn>>& GetLevels() const { return m_levels; }
    int GetCurrent() const { return m_current; }
    QWidget* GetCtrl(int id) const;

    // Checks the shown level and takes its fields; false (with the message) keeps it selected.
    bool ValidateLevel();
    void Select(int index);
    void AddAtEnd();
    void DeleteLast();

public slots:
    void accept() override;

private:
    void FillList();
    void LoadFields();
    void ApplyEnabling();

    std::vector<std::unique_ptr<CSbvItemBrkdn>> m_levels;
    int m_current = -1;
    bool m_loading = false;
    QListWidget* m_list = nullptr;
    QLabel* m_level = nullptr;
    QLineEdit* m_desc = nullptr;
    QComboBox* m_charType = nullptr;
    QLineEdit* m_length = nullptr;
    QComboBox* m_padding = nullptr;
    QLineEdit* m_padChar = nullptr;
    QLineEdit* m_separator = nullptr;
};
