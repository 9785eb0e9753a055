// The "Backup" page of the preferences: where the automatic backup of projects goes and how
// its files are named.
#pragma once

#include "shell/PrefPage.h"

class CRXTreeDir;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CDlgPrefExp : public CRPrefPage {
    Q_OBJECT
public:
    enum : int { Idd = 396 };
    explicit CDlgPrefExp(QWidget* parent = nullptr);

    void LoadPrefs(CSbvPrefs& prefs) override;
    void SavePrefs(CSbvPrefs& prefs) override;
    bool Validate() override;
    // "Browse" only with the second radio; the tree shows the chosen folder or nothing.
    void UpdateDestUI();
    void OnBrowse();

    QRadioButton* GetEachRadio() const { return m_each; }
    QRadioButton* GetAllRadio() const { return m_all; }
    QPushButton* GetBrowseButton() const { return m_browse; }
    QLineEdit* GetFixedEdit() const { return m_fixed; }
    CRXTreeDir* GetTree() const { return m_tree; }

private:
    void TakeTexts();

    QRadioButton* m_each;
    QRadioButton* m_all;
    CRXTreeDir* m_tree;
    QPushButton* m_browse;
    QLineEdit* m_fixed;
    QString m_folder;
    QString m_fixedText;
};
