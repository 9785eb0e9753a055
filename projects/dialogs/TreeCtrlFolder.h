// The folder tree of the folder selection: the branch from the top folder down to the chosen
// folder with that folder's sub-folders, kept to one branch as the selection moves, and an
// optional root folder the selection may not leave.
#pragma once

#include <QTreeWidget>

#include <memory>

class CRShellItem;

class CRTreeCtrlFolder : public QTreeWidget {
public:
    explicit CRTreeCtrlFolder(QWidget* parent = nullptr);
    ~CRTreeCtrlFolder() override;

    // Files with this extension are listed beside the sub-folders (".zip"); empty for none.
    void SetFileExt(const QString& ext) { m_fileExt = ext; }
    void SetRoot(const QString& root, const QString& message);
    // Shows the chain from the top folder down to the path (the top folder alone when the
    // path is no folder) with the last folder's sub-folders, the last one selected.
    void ShowPath(const QString& path);
    // Lists the item's sub-folders anew; a folder that cannot be read is told.
    void LoadSubFolders(QTreeWidgetItem* item);
    // The new folder becomes the only child of the selected item and is selected.
    void AddNewFolder(const QString& path);
    // The selected item's path; empty without a selection.
    QString GetSelectedPath() const;
    // The item showing that path, or null.
    QTreeWidgetItem* FindItem(const QString& path) const;
    // Whether the path may be chosen under the root restriction: the root itself or a folder
    // inside it, compared part by part.
    bool IsAllowed(const QString& path) const;

private:
    void OnSelChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, CRShellItem* node);
    void SelectSuppressed(QTreeWidgetItem* item);
    static CRShellItem* NodeOf(const QTreeWidgetItem* item);

    std::unique_ptr<CRShellItem> m_desktop;
    QTreeWidgetItem* m_lastLoaded = nullptr;
    QString m_root;
    QString m_rootMessage;
    QString m_fileExt;
    bool m_suppress = false;
};
