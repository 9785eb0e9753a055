// "Import Drawing File Already Exists": asked when a drawing file of a project package would
// land on a file that is there already. The choice and "handle all" hold for the process.
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QRadioButton;

class CDlgDocImpXst : public QDialog {
public:
    enum : int { Idd = 285, IdcDesc = 1004, IdcFolder = 1189, IdcFileName = 1220, IdcFirstChoice = 1192,
                 IdcApplyToAll = 1436 };

    // The save-file window for another name: title, start path, filter; false when
    // cancelled. Set by tests; not set, the standard one is shown.
    static std::function<bool(const QString& title, const QString& start, const QString& filter, QString& chosen)>&
    SaveFileService();

    CDlgDocImpXst(const QString& desc, const QString& path, QWidget* parent = nullptr);
    ~CDlgDocImpXst() override;

    QRadioButton* GetChoiceButton(int choice) const { return m_choices[choice]; }
    QCheckBox* GetApplyToAll() const { return m_applyToAll; }
    // The path the drawing's file goes to: the one it came with, or the other name chosen.
    const QString& GetPath() const { return m_path; }
    // Keeps the choice (and "handle all") for the process; another name asks for it first
    // and stays open when none is picked.
    void accept() override;

    // The whole question for one drawing, as the import asks it: false when closed without
    // OK, else the path (changed for another name) with the choice kept for the process.
    static bool Ask(const QString& desc, QString& path, QWidget* parent = nullptr);
    // Makes Ask the question of every package import of the process; called at start-up.
    static void Install();

private:
    void OnChoice(int choice);

    QString m_desc;
    QString m_path;
    QLineEdit* m_descEdit = nullptr;
    QLineEdit* m_folder = nullptr;
    QLineEdit* m_fileName = nullptr;
    QRadioButton* m_choices[5] = {};
    QCheckBox* m_applyToAll = nullptr;
};
