// "Project Folder Already Used": asked before a new project takes a folder that another
// project uses. No is the default answer.
#pragma once

#include <QDialog>

class CRXTreeDir;
class QPushButton;

class CDlgFolderUsed : public QDialog {
public:
    enum : int { Idd = 707, IdcFolder = 3006 };

    CDlgFolderUsed(const QString& folder, QWidget* parent = nullptr);
    ~CDlgFolderUsed() override;

    // Shows the folder in the tree, the focus on No.
    void OnInitDialog();
    int exec() override;

    const QString& GetFolder() const { return m_folder; }
    CRXTreeDir* GetTree() const { return m_tree; }
    QPushButton* GetYes() const { return m_yes; }
    QPushButton* GetNo() const { return m_no; }

private:
    QString m_folder;
    CRXTreeDir* m_tree;
    QPushButton* m_yes;
    QPushButton* m_no;
};

// True when no other project uses the folder, or when the user answers Yes to reusing it
// (the question comes with the error sound).
bool CheckProjFolderUsed(const QString& folder, QWidget* parent = nullptr);
