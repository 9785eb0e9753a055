// "Select Project Folder" and SelectProjectFolder, the one way the program asks for a project
// folder: the system's folder browser when the setting "UseDirPick" is on, else the program's
// own one-branch folder tree with "New Folder...", a root restriction and, when asked, a
// ".zip" file as the choice.
#pragma once

#include <QDialog>

#include <functional>

class CRTreeCtrlFolder;
class QLabel;
class QPushButton;

class CDlgRFolder : public QDialog {
public:
    enum : int { Idd = 478, IdcPrompt = 1125, IdcNewFolder = 1433 };

    explicit CDlgRFolder(QWidget* parent = nullptr);
    ~CDlgRFolder() override;

    // Set before the dialog is shown; an empty title or prompt keeps the dialog's own.
    QString m_strStart;
    QString m_strTitle;
    QString m_strPrompt;
    bool m_bNewFolder = true;
    bool m_bZipFiles = false;
    QString m_strRoot;
    QString m_strRootMessage = QStringLiteral("Folder selection not allowed");

    // Shows the start folder's branch; called by exec, and again when a choice outside the
    // root sends the dialog back to the root.
    void OnInitDialog();
    void OnNewFolder();
    // Checks the selection: outside the root, a ".zip" file (asked about) or no folder is
    // told; else the dialog ends with OK.
    void accept() override;
    int exec() override;

    const QString& GetChosen() const { return m_strChosen; }
    CRTreeCtrlFolder* GetTree() const { return m_tree; }
    QPushButton* GetNewFolderButton() const { return m_newFolder; }

private:
    QString m_strChosen;
    QLabel* m_prompt = nullptr;
    CRTreeCtrlFolder* m_tree = nullptr;
    QPushButton* m_newFolder = nullptr;
};

// The start folder as the dialog shows it: trimmed, '/'-separated, no trailing separator.
QString NormalizeFolderText(const QString& folder);

// The system folder browser (title, start folder, root, root message) -> chosen folder; set
// by tests, not set the standard one.
using RFolderBrowseService =
    std::function<bool(const QString& title, const QString& start, const QString& root, const QString& message,
                       QString& chosen)>;
RFolderBrowseService& FolderBrowseService();

// True with the chosen folder (or ".zip" file) in folder when the user confirmed.
bool SelectProjectFolder(QString& folder, bool allowNewFolder, const QString& title, const QString& prompt,
                         QWidget* parent, bool allowZip = false, const QString& root = {},
                         const QString& rootMessage = {});
// The project folder picker with the title "Select a folder for the project." when none.
bool SelectFolderForProj(QString& folder, QWidget* parent, const QString& title = {});
