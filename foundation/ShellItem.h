// Folders of the file system as a tree that starts at the top folder: one item per folder
// with its shown name, icon and sub-folders, and the shared state the folder dialogs hold.
#pragma once

#include <QIcon>
#include <QString>

#include <memory>
#include <vector>

class QObject;

// The shared state: the first call sets it up, later ones count up; Release counts down and
// frees it at zero, so two dialogs open at once share one state.
void ShellTreeInit(QObject* owner);
void ShellTreeRelease();
int ShellTreeUseCount();
// The icon of an item's index; null icon when out of range or the state is released.
QIcon ShellTreeIcon(int index);

class CRShellItem {
public:
    // path: the folder's absolute path ("/" the top folder).
    explicit CRShellItem(const QString& path);
    CRShellItem(const CRShellItem&) = delete;
    CRShellItem& operator=(const CRShellItem&) = delete;

    // The top folder: "/" on this system.
    static std::unique_ptr<CRShellItem> CreateDesktop();
    // The item of an existing folder, or null.
    static std::unique_ptr<CRShellItem> FromPath(const QString& path);
    // The node of a folder just created (null when it does not exist).
    static std::unique_ptr<CRShellItem> FromNewPath(const QString& path) { return FromPath(path); }
    // The top item of a chain from the first level below the top folder down to the path, each
    // the only child of the one before; null when the path is no existing folder.
    static std::unique_ptr<CRShellItem> ChainFromPath(const QString& path);

    void SetIdList(const QString& path);
    // Lists the sub-folders, hidden ones included, sorted; false when the folder cannot be read.
    bool LoadChildren();
    // Keeps the children in ascending order of shown name ignoring case; equal names keep
    // their arrival order.
    CRShellItem* AddChildSorted(std::unique_ptr<CRShellItem> child);
    void ClearChildren() { m_children.clear(); }
    void KeepOnlyChild(const CRShellItem* child);

    const QString& GetDisplayName() const { return m_strName; }
    // The full file-system path.
    const QString& GetParsingName() const { return m_strPath; }
    void GetPath(QString& path) const { path = m_strPath; }
    CRShellItem* GetParent() const { return m_pParent; }
    const std::vector<std::unique_ptr<CRShellItem>>& GetChildren() const { return m_children; }

    QString m_strPath;                  // the absolute path: the item's identity
    int m_nIcon = -1;                   // index among the shared state's icons
    int m_bFileSys = 1;
    QString m_strName;
    CRShellItem* m_pParent = nullptr;   // not owned

private:
    std::vector<std::unique_ptr<CRShellItem>> m_children;
};
