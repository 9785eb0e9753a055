// The folder tree's items over the file system, with the shared icon state.
#include "foundation/ShellItem.h"

#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// Builds tree items from folder paths and gives them icons from one shared, counted state.
// ShellTreeInit has to run before items are made, because an item takes its icon index when its
// path is set and gets -1 while nobody holds the state. Each item owns its children and points
// back to its parent; all children enter through AddChildSorted, which keeps them in order.
struct ShellState {
    int uses = 0;
    QAbstractFileIconProvider icons;
    QList<QIcon> list;  // 0: a folder, 1: the top folder
};

ShellState& State()
{
    static ShellState state;
    return state;
}

int IconIndexOf(const QString& path)
{
    if (State().uses == 0)
        return -1;
    return path == QLatin1String("/") ? 1 : 0;
}

}  // namespace

void ShellTreeInit(QObject*)
{
    ShellState& s = State();
    if (s.uses++ > 0)
        return;
    // The order must match the indexes that IconIndexOf hands out.
    s.list = {s.icons.icon(QAbstractFileIconProvider::Folder), s.icons.icon(QAbstractFileIconProvider::Computer)};
}

void ShellTreeRelease()
{
    ShellState& s = State();
    // A surplus release is ignored, so the count cannot go negative and spoil the next
    // ShellTreeInit.
    if (s.uses == 0)
        return;
    if (--s.uses == 0)
        s.list.clear();
}

int ShellTreeUseCount()
{
    return State().uses;
}

QIcon ShellTreeIcon(int index)
{
    const QList<QIcon>& list = State().list;
    return index >= 0 && index < list.size() ? list[index] : QIcon();
}

CRShellItem::CRShellItem(const QString& path)
{
    SetIdList(path);
}

void CRShellItem::SetIdList(const QString& path)
{
    m_strPath = QDir::cleanPath(path);
    // "/a//b/" is cleaned to "/a/b" and shown as "b"; "/" has no file name, so it is shown as
    // itself.
    m_strName = m_strPath == QLatin1String("/") ? m_strPath : QFileInfo(m_strPath).fileName();
    m_nIcon = IconIndexOf(m_strPath);
    m_bFileSys = 1;
}

std::unique_ptr<CRShellItem> CRShellItem::CreateDesktop()
{
    return std::make_unique<CRShellItem>(QStringLiteral("/"));
}

std::unique_ptr<CRShellItem> CRShellItem::FromPath(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isAbsolute() || !info.isDir())
        return nullptr;
    return std::make_unique<CRShellItem>(info.absoluteFilePath());
}

// "/home/user/docs" gives "/home" holding "/home/user" holding "/home/user/docs"; the caller owns
// the first and through it the rest.
std::unique_ptr<CRShellItem> CRShellItem::ChainFromPath(const QString& path)
{
    auto item = FromPath(path);
    if (!item)
        return nullptr;
    const QStringList parts = item->m_strPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The top folder itself has no level below it to start from, so "/" gives null.
    if (parts.isEmpty())
        return nullptr;
    QString at;
    std::unique_ptr<CRShellItem> top;
    CRShellItem* last = nullptr;
    for (const QString& part : parts) {
        at += QLatin1Char('/') + part;
        auto next = std::make_unique<CRShellItem>(at);
        // The raw pointer stays good after the move, since the parent now owns the same object.
        if (last)
            last = last->AddChildSorted(std::move(next));
        else {
            top = std::move(next);
            last = top.get();
        }
    }
    return top;
}

bool CRShellItem::LoadChildren()
{
    // Cleared before the folder is checked, so a failed listing leaves no children; pointers to
    // earlier children end here.
    m_children.clear();
    const QDir dir(m_strPath);
    if (!dir.exists() || !dir.isReadable())
        return false;
    // Links to folders are listed as folders but never followed while listing.
    const QFileInfoList subs = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                 QDir::NoSort);
    for (const QFileInfo& sub : subs)
        AddChildSorted(std::make_unique<CRShellItem>(sub.absoluteFilePath()));
    return true;
}

CRShellItem* CRShellItem::AddChildSorted(std::unique_ptr<CRShellItem> child)
{
    // Finds the first child with a greater name: a new "docs" goes after an existing "Docs" and
    // before "Music". This relies on the children being sorted already.
    const auto at = std::upper_bound(m_children.begin(), m_children.end(), child->m_strName,
                                     [](const QString& name, const std::unique_ptr<CRShellItem>& c) {
                                         return name.compare(c->m_strName, Qt::CaseInsensitive) < 0;
                                     });
    child->m_pParent = this;
    return m_children.insert(at, std::move(child))->get();
}

// Compares addresses, so null or an item that is not a child removes all children.
void CRShellItem::KeepOnlyChild(const CRShellItem* child)
{
    std::erase_if(m_children, [child](const std::unique_ptr<CRShellItem>& c) { return c.get() != child; });
}
