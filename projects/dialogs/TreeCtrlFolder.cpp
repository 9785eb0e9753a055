// The one-branch folder tree over the file system's folder items.
#include "projects/dialogs/TreeCtrlFolder.h"

#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/ShellItem.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Keeps a tree of CRShellItem nodes, owned from m_desktop down, and a matching tree of items that
// hold raw pointers to those nodes. ShowPath builds the first branch; after that a selection
// reaches OnSelChanged, which tests the root, cuts the siblings away and has LoadSubFolders list
// the next level. Selections made by the code itself run under m_suppress so that OnSelChanged
// ignores them. Items must be deleted before the nodes they point at, and m_lastLoaded marks the
// item whose children were listed last.
constexpr int kNodeRole = Qt::UserRole + 1;

class RWaitCursor {
public:
    RWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~RWaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

CRTreeCtrlFolder::CRTreeCtrlFolder(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    ShellTreeInit(this);
    connect(this, &QTreeWidget::currentItemChanged, this, &CRTreeCtrlFolder::OnSelChanged);
}

CRTreeCtrlFolder::~CRTreeCtrlFolder()
{
    // The items point at the nodes: they go first.
    clear();
    ShellTreeRelease();
}

// Only stores the limit: it is tested at the next selection change, not against the folder
// selected now. An empty root lifts the limit.
void CRTreeCtrlFolder::SetRoot(const QString& root, const QString& message)
{
    m_root = root;
    m_rootMessage = message;
}

// The role holds a void pointer made from a CRShellItem pointer in AddItem; both casts must name
// the same type.
CRShellItem* CRTreeCtrlFolder::NodeOf(const QTreeWidgetItem* item)
{
    return item ? static_cast<CRShellItem*>(item->data(0, kNodeRole).value<void*>()) : nullptr;
}

QTreeWidgetItem* CRTreeCtrlFolder::AddItem(QTreeWidgetItem* parent, CRShellItem* node)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, node->GetDisplayName());
    item->setIcon(0, ShellTreeIcon(node->m_nIcon));
    item->setData(0, kNodeRole, QVariant::fromValue(static_cast<void*>(node)));
    return item;
}

// The signal arrives inside setCurrentItem, so the flag is needed just around that call.
void CRTreeCtrlFolder::SelectSuppressed(QTreeWidgetItem* item)
{
    m_suppress = true;
    setCurrentItem(item);
    m_suppress = false;
    if (item)
        scrollToItem(item);
}

void CRTreeCtrlFolder::ShowPath(const QString& path)
{
    // The items go while the old nodes still exist; assigning m_desktop below frees those nodes.
    m_suppress = true;
    clear();
    m_suppress = false;
    m_lastLoaded = nullptr;
    m_desktop = CRShellItem::CreateDesktop();
    if (auto chain = CRShellItem::ChainFromPath(path))
        m_desktop->AddChildSorted(std::move(chain));
    QTreeWidgetItem* item = AddItem(nullptr, m_desktop.get());
    item->setExpanded(true);
    // Follows the first child down until a node has none, so item ends as the deepest folder, the
    // one to be loaded and selected.
    for (CRShellItem* node = m_desktop.get(); !node->GetChildren().empty();) {
        node = node->GetChildren().front().get();
        item = AddItem(item, node);
        item->setExpanded(true);
    }
    LoadSubFolders(item);
    SelectSuppressed(item);
    setFocus();
}

void CRTreeCtrlFolder::LoadSubFolders(QTreeWidgetItem* item)
{
    CRShellItem* node = NodeOf(item);
    if (!node)
        return;
    // Removed before the node reloads its children, so no item is left with a pointer to a
    // replaced node.
    qDeleteAll(item->takeChildren());
    if (!node->LoadChildren())
        RMessageBox(QStringLiteral("Unable to load sub-folders for \"%1\".").arg(node->GetDisplayName()), MB_OK,
                    QString(), this);
    if (!m_fileExt.isEmpty()) {
        // Name filters compare ignoring case: "PLANS.ZIP" is listed too.
        const QFileInfoList files = QDir(node->GetParsingName())
                                        .entryInfoList({QLatin1Char('*') + m_fileExt}, QDir::Files | QDir::Hidden);
        for (const QFileInfo& f : files)
            node->AddChildSorted(std::make_unique<CRShellItem>(f.absoluteFilePath()));
    }
    for (const auto& child : node->GetChildren())
        AddItem(item, child.get());
    item->setExpanded(true);
    m_lastLoaded = item;
}

void CRTreeCtrlFolder::OnSelChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (m_suppress || !current)
        return;
    const QString path = NodeOf(current)->GetParsingName();
    if (!IsAllowed(path)) {
        RMessageBox(m_rootMessage, MB_OK | MB_ICONWARNING, QStringLiteral("Veltrano Corvada"), this);
        // Puts the selection back without reloading; the previous branch is still listed as it
        // was.
        SelectSuppressed(previous);
        return;
    }
    RWaitCursor wait;
    // The tree keeps one branch: the siblings of a folder chosen among the loaded ones go.
    if (m_lastLoaded && current->parent() == m_lastLoaded) {
        // Counts down because takeChild shifts the later indexes: with three children it tests 2,
        // 1 and 0.
        for (int i = m_lastLoaded->childCount(); i-- > 0;) {
            if (m_lastLoaded->child(i) != current)
                delete m_lastLoaded->takeChild(i);
        }
        NodeOf(m_lastLoaded)->KeepOnlyChild(NodeOf(current));
    }
    LoadSubFolders(current);
    scrollToItem(current);
}

void CRTreeCtrlFolder::AddNewFolder(const QString& path)
{
    QTreeWidgetItem* selected = currentItem();
    CRShellItem* parent = NodeOf(selected);
    std::unique_ptr<CRShellItem> node = CRShellItem::FromNewPath(path);
    if (!parent || !node)
        return;
    // Items first, then their nodes, as in the destructor.
    qDeleteAll(selected->takeChildren());
    parent->ClearChildren();
    QTreeWidgetItem* item = AddItem(selected, parent->AddChildSorted(std::move(node)));
    selected->setExpanded(true);
    // The new folder now counts as listed under this item, so a later choice there is handled like
    // any other child.
    m_lastLoaded = selected;
    SelectSuppressed(item);
}

QString CRTreeCtrlFolder::GetSelectedPath() const
{
    const CRShellItem* node = NodeOf(currentItem());
    return node ? node->GetParsingName() : QString();
}

// The given path is cleaned, "/jobs/a/../b/" becoming "/jobs/b", and then compared with case.
QTreeWidgetItem* CRTreeCtrlFolder::FindItem(const QString& path) const
{
    const QString clean = QDir::cleanPath(path);
    for (QTreeWidgetItemIterator it(const_cast<CRTreeCtrlFolder*>(this)); *it; ++it) {
        if (NodeOf(*it)->GetParsingName() == clean)
            return *it;
    }
    return nullptr;
}

bool CRTreeCtrlFolder::IsAllowed(const QString& path) const
{
    // Part by part, so that a root "/jobs/Proj" does not admit "/jobs/Project2".
    return m_root.isEmpty() || PathStartsWith(m_root, path);
}
