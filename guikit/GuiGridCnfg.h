// Saved column configurations of a grid: a name and a column display text stored under the
// grid's configuration key followed by a number, and the dialog that names one to save.
#pragma once

#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

class CRGuiMenuItem;
class CRPrefs;
class QComboBox;

class CRGridCnfg {
public:
    // The stored value: the name as an escaped list item, ';', then the column display text.
    QString Format() const;
    void Write(CRPrefs& store, const QString& key) const;

    std::int32_t m_nNumber = -1;
    QString m_strColDsp;
    QString m_strName;
};

using RGridCnfgList = std::vector<std::unique_ptr<CRGridCnfg>>;

// One entry (firstId + i, name) per configuration of the list; null for an empty list.
std::unique_ptr<CRGuiMenuItem> BuildConfigMenu(int firstId, const RGridCnfgList& list);
// Null when key + n is missing or empty.
std::unique_ptr<CRGridCnfg> ReadConfigItem(CRPrefs& store, const QString& key, int n);
// Reads 0, 1, 2 ... until one is missing, sorted by name ignoring case (equal names keep their
// order).
void ReadConfigList(CRPrefs& store, const QString& key, RGridCnfgList& list);
// Moves the later configurations down by one and empties the last number, keeping no gaps.
void DeleteConfigItem(CRPrefs& store, const QString& key, int n);
// The first configuration whose name equals name exactly.
CRGridCnfg* FindConfigItem(const RGridCnfgList& list, const QString& name, int* position);

// "Save Column Configuration": an editable list of the existing names.
class CDlgCCnfgSave : public QDialog {
public:
    explicit CDlgCCnfgSave(QWidget* parent);

    // Fills the names and focuses the combo box.
    void OnInitDialog();
    // Ends the dialog with OK once the name is valid and, for an existing one, overriding it
    // is confirmed; otherwise it stays open.
    void OnOK();
    void accept() override { OnOK(); }

    QComboBox* m_pCombo = nullptr;
    std::int32_t m_nChosen = -1;
    QString m_strName;
    const RGridCnfgList* m_pList = nullptr;  // set by the caller before the dialog runs

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_bInitDone = false;
};
