// The "General" page of the preferences: drawing descriptions, the folder new projects start
// in, grid editing, the spreadsheet add-in, planroom projects, measurement and trace options.
#pragma once

#include "shell/PrefPage.h"

class CRXTreeDir;
class QCheckBox;
class QComboBox;
class QPushButton;

class CDlgPrefGen : public CRPrefPage {
    Q_OBJECT
public:
    enum : int { Idd = 217 };
    explicit CDlgPrefGen(QWidget* parent = nullptr);

    void LoadPrefs(CSbvPrefs& prefs) override;
    void SavePrefs(CSbvPrefs& prefs) override;
    bool Validate() override;
    void OnBrowse();
    void OnExcelClicked();

    // Adds the add-in "vrnoExcel.xll" of the install folder to the add-in list of every
    // installed spreadsheet version of the current user (on), or takes it out and closes the
    // gap in their lists of add-ins to open (off). A missing add-in file is reported and turns
    // the request into a removal: on is cleared.
    static void RegisterExcelAddin(bool& on, const QString& instDir, QWidget* parent);

    QComboBox* GetDescCombo() const { return m_desc; }
    QCheckBox* GetExcelBox() const { return m_excel; }
    QPushButton* GetBrowseButton() const { return m_browse; }
    CRXTreeDir* GetTree() const { return m_tree; }

private:
    QComboBox* m_desc;
    CRXTreeDir* m_tree;
    QPushButton* m_browse;
    QCheckBox* m_excel;
    int m_descMode = 0;
    QString m_folder;
    QString m_instDir;
    int m_excelAtOpen = 0;
};
