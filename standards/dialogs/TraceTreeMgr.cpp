// The standard trace tree: folders made from the traces' paths, and the folder and trace changes
// of the maintenance window written to the standards database at once.
#include "standards/dialogs/TraceTreeMgr.h"

#include "data/DataLayer.h"
#include "drawing/hints/DlgHint.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/DlgTrace.h"
#include "standards/dialogs/DlgTraceStdList.h"
#include "standards/dialogs/ListBoxTrace.h"
#include "standards/dialogs/TraceDropTargets.h"
#include "standards/dialogs/TraceStyleCtls.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

namespace {

// NodeRole is the item data that holds the address of the item's CRTraceNode; NodeOf reads it
// back.
enum : int { HintTemplate = 516, NodeRole = Qt::UserRole };

// Folders sort by name without regard to case.
class RTraceTreeItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        return text(0).compare(other.text(0), Qt::CaseInsensitive) < 0;
    }
};

QString EditTraceSetting()
{
    QString desc;
    GetAppPrefs()->ReadStr(RPref::DwgView_EditTrace, desc);
    return desc;
}

// Beside the window on the side where the screen has room for the hint, else where it fits.
void PlaceBeside(QWidget* hint, const QWidget* window)
{
    hint->adjustSize();
    const QRect frame = window->frameGeometry();
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    const int width = hint->frameGeometry().width();
    // QRect::right is the last pixel inside, hence the added ones. On a screen 1920 wide, a window
    // ending at pixel 1499 puts a hint of width 400 at 1500, ending within the screen. A window
    // from 800 to 1599 would need 2000, so the hint goes left, to 400. Without room there either,
    // it starts at the screen's left edge and overlaps the window.
    int x = frame.right() + 1;
    if (x + width > avail.right() + 1)
        x = std::max(avail.left(), frame.left() - width);
    // The inner max keeps the upper bound from falling below the lower one when the hint is taller
    // than the screen; std::clamp is undefined for crossed bounds.
    const int y = std::clamp(frame.top(), avail.top(), std::max(avail.top(), avail.bottom() + 1 - hint->frameGeometry().height()));
    hint->move(x, y);
}

}  // namespace

// Marks a drag as one of a trace. The trace itself is not read from the data but from m_dragged.
const QString& CRTraceTreeMgr::DragFormat()
{
    static const QString format = QStringLiteral("VrnoTraceDrag");
    return format;
}

// The empty root stands in until BuildTree runs. The drop targets get this manager and start
// watching the two views at once.
CRTraceTreeMgr::CRTraceTreeMgr(int mode, QDialog* dialog, QTreeWidget* tree, CListBoxTrace* list)
    : m_mode(mode), m_mayEdit(MayEditStdTraces()), m_dialog(dialog), m_tree(tree), m_list(list),
      m_root(std::make_unique<CRTraceNode>())
{
    m_treeTarget = std::make_unique<CRTraceDropTarget>(*this, tree);
    m_listTarget = std::make_unique<CRTraceDropTargetDesc>(*this, list);
}

CRTraceTreeMgr::~CRTraceTreeMgr()
{
    if (m_hint)
        m_hint->deleteLater();
    // The nodes unlink the traces, which must still be there.
    m_root.reset();
}

void CRTraceTreeMgr::BuildTree(int dataType, const QString& selectPath)
{
    // These pointers refer to traces and nodes that are freed below, so they are cleared first,
    // and so are the list and the tree, whose items hold such addresses.
    m_dataType = dataType;
    m_dragged = nullptr;
    m_dropNode = nullptr;
    m_toSelect = nullptr;
    m_list->clear();
    {
        const QSignalBlocker quiet(m_tree);
        m_tree->clear();
    }
    // The old nodes go before the old traces, because the nodes unlink their traces when they are
    // destroyed.
    m_root = std::make_unique<CRTraceNode>();
    m_traces.clear();
    CSbvStdsDBMgr::Get().ListStdTraces(m_traces, true, dataType);
    for (const auto& trace : m_traces)
        AddTraceToTree(*m_root, trace.get());
    QTreeWidgetItem* top = nullptr;
    {
        const QSignalBlocker quiet(m_tree);
        top = new RTraceTreeItem(m_tree, QStringList{QStringLiteral("Standard Traces")});
        top->setIcon(0, m_tree->style()->standardIcon(QStyle::SP_DirIcon));
        top->setData(0, NodeRole, QVariant::fromValue<quintptr>(quintptr(m_root.get())));
        AddItems(top, m_root.get());
        top->setExpanded(true);
    }
    // Follows the path down as far as its folders exist and selects the last one found: for
    // "A|B|C" without a C under B, that is B. An empty path selects the root.
    CRTraceNode* node = m_root.get();
    if (!selectPath.isEmpty()) {
        for (const QString& name : selectPath.split(QLatin1Char('|'))) {
            CRTraceNode* child = node->FindChild(name);
            if (!child)
                break;
            node = child;
        }
    }
    SelectNode(node);
}

void CRTraceTreeMgr::AddItems(QTreeWidgetItem* parent, CRTraceNode* node)
{
    for (const auto& child : node->Children())
        AddItems(AddItem(parent, child.get()), child.get());
}

// The item keeps only the node's address, so it must be gone or unused once the node is deleted.
// Siblings are sorted again after each addition, so a new folder lands in its place by name.
QTreeWidgetItem* CRTraceTreeMgr::AddItem(QTreeWidgetItem* parent, CRTraceNode* node)
{
    auto* item = new RTraceTreeItem(parent, QStringList{node->Name});
    item->setIcon(0, m_tree->style()->standardIcon(QStyle::SP_DirIcon));
    item->setData(0, NodeRole, QVariant::fromValue<quintptr>(quintptr(node)));
    if (CanEditLabel(node))
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    parent->sortChildren(0, Qt::AscendingOrder);
    return item;
}

// Null for no item, and also for an item without node data, whose value reads as 0.
CRTraceNode* CRTraceTreeMgr::NodeOf(const QTreeWidgetItem* item) const
{
    return item ? reinterpret_cast<CRTraceNode*>(item->data(0, NodeRole).value<quintptr>()) : nullptr;
}

// Nodes do not know their items, so the item is found by walking down from the top item and
// comparing node addresses. Names play no part, so this also works in the middle of a rename. The
// root gives an empty chain and so the top item itself.
QTreeWidgetItem* CRTraceTreeMgr::ItemOf(const CRTraceNode* node) const
{
    if (!node || m_tree->topLevelItemCount() == 0)
        return nullptr;
    // The path from the root, one child of each level.
    std::vector<const CRTraceNode*> chain;
    for (const CRTraceNode* n = node; n->GetParent(); n = n->GetParent())
        chain.insert(chain.begin(), n);
    QTreeWidgetItem* item = m_tree->topLevelItem(0);
    for (const CRTraceNode* n : chain) {
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < item->childCount() && !next; ++i) {
            if (NodeOf(item->child(i)) == n)
                next = item->child(i);
        }
        if (!next)
            return nullptr;
        item = next;
    }
    return item;
}

CRTraceNode* CRTraceTreeMgr::GetSelNode() const { return NodeOf(m_tree->currentItem()); }

CRTrace* CRTraceTreeMgr::GetSelTrace() const { return const_cast<CRTrace*>(m_list->GetSelTrace()); }

CRTrace* CRTraceTreeMgr::FindTrace(const QString& desc) const { return FindTraceByDesc(m_traces, desc); }

void CRTraceTreeMgr::SelectNode(CRTraceNode* node)
{
    QTreeWidgetItem* item = ItemOf(node);
    if (!item)
        return;
    m_tree->scrollToItem(item);
    // Setting the item that is already current emits no signal, so the list is filled directly in
    // that case. This matters after a deletion with signals blocked, when the tree may already
    // have moved to the wanted item.
    if (m_tree->currentItem() == item)
        OnSelChanged();
    else
        m_tree->setCurrentItem(item);
}

void CRTraceTreeMgr::Preselect(const QString& desc)
{
    CRTrace* trace = desc.isEmpty() ? nullptr : FindTrace(desc);
    if (!trace || !trace->FolderNode) {
        SelectNode(m_root.get());
        return;
    }
    // Must be set before SelectNode, because filling the list is what uses it.
    m_toSelect = trace;
    SelectNode(trace->FolderNode);
}

void CRTraceTreeMgr::OnSelChanged() { FillList(GetSelNode()); }

void CRTraceTreeMgr::FillList(CRTraceNode* node)
{
    m_list->clear();
    if (node) {
        for (CRTrace* trace : node->Traces())
            m_list->AddTrace(trace);
    }
    // A pending selection serves one fill only and is forgotten even when the trace is not in this
    // folder.
    if (m_toSelect) {
        SelectInList(m_toSelect);
        m_toSelect = nullptr;
    }
}

void CRTraceTreeMgr::SelectInList(const CRTrace* trace)
{
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->GetTrace(row) == trace) {
            m_list->setCurrentRow(row);
            m_list->scrollToItem(m_list->item(row));
            return;
        }
    }
}

// The root has no parent and so can be neither renamed nor deleted; EndLabelEdit and DeleteFolder
// both rely on this test.
bool CRTraceTreeMgr::CanEditLabel(const CRTraceNode* node) const
{
    return m_mode == ModeMaintain && m_mayEdit && node && node->GetParent();
}

void CRTraceTreeMgr::ShowMessages(const QStringList& messages)
{
    if (!messages.isEmpty())
        RMessageBox(messages.join(QLatin1Char('\n')), MB_OK, {}, m_dialog);
}

// Moves the stored trace, found by its description, to the path, then takes over the record as
// stored. On failure the trace is unchanged and the message is set. The tree is not touched: a
// caller that changes the folder must relink the trace itself.
bool CRTraceTreeMgr::WritePath(CRTrace& trace, const QString& path, QString& message)
{
    CRTraceUpdPath update(trace.Desc, path);
    if (!CSbvStdsDBMgr::Get().ApplyTraceAct(update)) {
        message = update.Message;
        return false;
    }
    // The copy brings in the stored record's fields, so the link to the tree folder is kept aside
    // and put back; callers use it afterwards to unlink the trace.
    CRTraceNode* folder = trace.FolderNode;
    trace.Copy(*update.Stored);
    trace.FolderNode = folder;
    return true;
}

void CRTraceTreeMgr::EndLabelEdit(CRTraceNode* node, const QString& name)
{
    if (!CanEditLabel(node))
        return;
    if (name.isEmpty()) {
        RMessageBox(QStringLiteral("Blank branch names are not permitted."), MB_OK, {}, m_dialog);
        return;
    }
    if (name.contains(QLatin1Char('|'))) {
        RMessageBox(QString::asprintf("The character \"%c\" cannot be used in branch names.", '|'), MB_OK, {}, m_dialog);
        return;
    }
    CRTraceNode* sibling = node->GetParent()->FindChild(name);
    // The search may find the node itself, which is not a clash.
    if (sibling && sibling != node) {
        RMessageBox(QString::asprintf("A branch already exists with the name \"%s\".", qUtf8Printable(name)), MB_OK, {},
                    m_dialog);
        return;
    }
    if (name == node->Name)
        return;
    // The name changes first because GetPath builds the new path from it.
    node->Name = name;
    QStringList failed;
    const QString path = node->GetPath();
    CRTraceRefArray traces;
    node->CollectTraces(traces);
    for (CRTrace* trace : traces) {
        // Traces in subfolders keep their place below the renamed folder. When "A|B" becomes
        // "A|X", a trace in "A|B|C" has "C" below and is written as "A|X|C"; one directly in the
        // folder has nothing below and gets "A|X". A refused trace is noted and the others still
        // go on.
        const QString below = trace->FolderNode ? trace->FolderNode->GetPathFrom(node) : QString();
        QString message;
        if (!WritePath(*trace, below.isEmpty() ? path : path + QLatin1Char('|') + below, message))
            failed << QStringLiteral("%1: %2").arg(trace->Desc, message);
    }
    if (QTreeWidgetItem* item = ItemOf(node)) {
        item->setText(0, name);
        if (item->parent())
            item->parent()->sortChildren(0, Qt::AscendingOrder);
        m_tree->scrollToItem(item);
        m_tree->setCurrentItem(item);
    }
    ShowMessages(failed);
    RefreshHint();
}

// Nothing is written to the database: BuildTree makes folders from traces alone, so a folder still
// without traces at the next BuildTree is gone.
void CRTraceTreeMgr::AddFolder(CRTraceNode* parent)
{
    if (!parent || m_mode != ModeMaintain || !m_mayEdit)
        return;
    // Tries "New Folder", then "New Folder 1", "New Folder 2" and so on until the parent has no
    // such child.
    QString name = QStringLiteral("New Folder");
    for (int n = 1; parent->FindChild(name); ++n)
        name = QString::asprintf("New Folder %d", n);
    CRTraceNode* node = parent->AddChild(std::make_unique<CRTraceNode>(parent, name));
    QTreeWidgetItem* parentItem = ItemOf(parent);
    if (!parentItem)
        return;
    QTreeWidgetItem* item = AddItem(parentItem, node);
    parentItem->setExpanded(true);
    m_tree->scrollToItem(item);
    m_tree->setCurrentItem(item);
    RefreshHint();
    // Comes last, since the item must be in place and current before its label is opened for
    // typing.
    m_tree->editItem(item);
}

void CRTraceTreeMgr::DeleteFolder(CRTraceNode* node, bool withTraces)
{
    if (!CanEditLabel(node))
        return;
    const QByteArray name = node->Name.toUtf8();
    const QString question =
        withTraces ? QString::asprintf("Are you sure you want to delete branch \"%s\"\nAND ALL THE TRACES IT CONTAINS?",
                                       name.constData())
                   : QString::asprintf("Are you sure you want to delete branch \"%s\"?", name.constData());
    if (RMessageBox(question, MB_YESNO | MB_ICONQUESTION, {}, m_dialog) != IDYES)
        return;
    CRTraceNode* parent = node->GetParent();
    CRTraceRefArray traces;
    // The traces of the folder and its subfolders are gathered in a list of their own, because the
    // loop takes them out of the nodes. When they are kept, they all land directly in the parent
    // and the subfolder levels are lost.
    node->CollectTraces(traces);
    const QString path = parent->GetPath();
    for (CRTrace* trace : traces) {
        QString message;
        if (withTraces) {
            CSbvStdsDBMgr::Get().DeleteStdTrace(trace->Desc, message);
            if (EditTraceSetting() == trace->Desc)
                GetAppPrefs()->WriteStr(RPref::DwgView_EditTrace, QString());
            DropTrace(trace);
        } else if (WritePath(*trace, path, message)) {
            trace->FolderNode->RemoveTrace(trace);
            parent->AddTrace(trace);
        } else {
            // Gone from the standards meanwhile.
            DropTrace(trace);
        }
    }
    {
        // The item goes while its node still exists, since ItemOf needs the node's parents to find
        // it. Signals are blocked so that no selection change fills the list from the node being
        // deleted; SelectNode fills it from the parent afterwards.
        const QSignalBlocker quiet(m_tree);
        delete ItemOf(node);
    }
    parent->DeleteChild(node);
    SelectNode(parent);
    RefreshHint();
}

// Takes the trace out of its folder, the list and the pending pointers, and erases it from
// m_traces last, because that frees it. The caller's pointer is invalid afterwards.
void CRTraceTreeMgr::DropTrace(CRTrace* trace)
{
    if (trace->FolderNode)
        trace->FolderNode->RemoveTrace(trace);
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->GetTrace(row) == trace) {
            // takeItem hands the item over to the caller, so it has to be deleted here.
            delete m_list->takeItem(row);
            break;
        }
    }
    if (m_dragged == trace)
        m_dragged = nullptr;
    if (m_toSelect == trace)
        m_toSelect = nullptr;
    std::erase_if(m_traces, [trace](const auto& t) { return t.get() == trace; });
}

// With a source trace the editor starts from a copy under the dropped text or, without one, the
// next name after the source's; with none it starts empty. The source is not used once the editor
// is open.
void CRTraceTreeMgr::AddTrace(const CRTrace* from, const QString& droppedDesc)
{
    if (!m_mayEdit)
        return;
    CRTrace start;
    if (from) {
        start.Copy(*from);
        start.FolderNode = nullptr;
        start.Desc = droppedDesc.isEmpty() ? IncNameSuffix(from->Desc) : droppedDesc;
    }
    CDlgTrace dlg(CDlgTrace::ModeStd, m_dialog);
    dlg.SetDupCheck(true);
    dlg.SetTrace(from ? &start : nullptr);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Read after the editor closes, so the trace goes to the folder selected at that moment, or to
    // the root when none is.
    CRTraceNode* node = GetSelNode() ? GetSelNode() : m_root.get();
    auto trace = std::make_unique<CRTrace>(dlg.GetTrace());
    trace->FolderNode = nullptr;
    trace->Folder = node->GetPath();
    QString message;
    // The database comes first: if it refuses, the new trace is freed on return and neither tree
    // nor list has seen it.
    if (!CSbvStdsDBMgr::Get().AddStdTrace(*trace, message)) {
        RMessageBox(message, MB_OK, {}, m_dialog);
        return;
    }
    if (dlg.GetUseForAll())
        GetAppPrefs()->WriteStr(RPref::DwgView_EditTrace, trace->Desc);
    CRTrace* added = trace.get();
    // m_traces becomes the owner; the folder and the list get the plain pointer.
    m_traces.push_back(std::move(trace));
    node->AddTrace(added);
    m_list->setCurrentRow(m_list->AddTrace(added));
    RefreshHint();
}

void CRTraceTreeMgr::EditTrace()
{
    CRTrace* listed = GetSelTrace();
    if (!listed)
        return;
    std::unique_ptr<CRTrace> written;
    const RStdTraceEdit result = EditStoredStdTrace(listed->Desc, m_dialog, written);
    if (result == RStdTraceEdit::Deleted)
        DropTrace(listed);
    if (result != RStdTraceEdit::Stored)
        return;
    // The entry is replaced: its place in the sorted list follows the new description.
    CRTraceNode* node = listed->FolderNode;
    if (node)
        node->RemoveTrace(listed);
    // The object is kept and only its contents change, so its address stays valid for m_traces. It
    // is out of its folder during the copy because the description may change, and it goes back to
    // the same folder.
    listed->Copy(*written);
    listed->FolderNode = nullptr;
    if (node)
        node->AddTrace(listed);
    for (int r = 0; r < m_list->count(); ++r) {
        if (m_list->GetTrace(r) == listed) {
            delete m_list->takeItem(r);
            break;
        }
    }
    m_list->setCurrentRow(m_list->AddTrace(listed));
    RefreshHint();
}

void CRTraceTreeMgr::DeleteTrace()
{
    CRTrace* trace = GetSelTrace();
    if (!trace || !m_mayEdit)
        return;
    const QString desc = trace->Desc;
    QString message;
    if (!CSbvStdsDBMgr::Get().DeleteStdTrace(desc, message)) {
        RMessageBox(message, MB_OK, {}, m_dialog);
        return;
    }
    if (EditTraceSetting() == desc)
        GetAppPrefs()->WriteStr(RPref::DwgView_EditTrace, QString());
    const int row = m_list->currentRow();
    DropTrace(trace);
    // The trace that moved up into the row becomes current, or the new last one: after deleting
    // row 4 of five, four rows remain and row 3 is chosen.
    if (m_list->count() > 0)
        m_list->setCurrentRow(std::min(row, m_list->count() - 1));
    RefreshHint();
}

// False both for a failure, which shows a message, and for a trace already in that folder, which
// shows none. The links change only after the database has accepted the new path.
bool CRTraceTreeMgr::MoveTrace(CRTrace* trace, CRTraceNode* node)
{
    if (!trace || !node || trace->FolderNode == node)
        return false;
    QString message;
    if (!WritePath(*trace, node->GetPath(), message)) {
        RMessageBox(message, MB_OK, {}, m_dialog);
        return false;
    }
    if (trace->FolderNode)
        trace->FolderNode->RemoveTrace(trace);
    node->AddTrace(trace);
    return true;
}

void CRTraceTreeMgr::EndDrag()
{
    CRTrace* trace = m_dragged;
    CRTraceNode* node = m_dropNode;
    // Both are cleared before anything else, so a drag that ends without a move leaves nothing
    // behind for the next one.
    m_dragged = nullptr;
    m_dropNode = nullptr;
    if (!trace || !node || m_mode != ModeMaintain || !m_mayEdit)
        return;
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->GetTrace(row) == trace) {
            delete m_list->takeItem(row);
            break;
        }
    }
    // The trace has already left the list. If the move did not happen and its folder is still the
    // selected one, it is put back and made current.
    if (!MoveTrace(trace, node) && trace->FolderNode == GetSelNode())
        m_list->setCurrentRow(m_list->AddTrace(trace));
    RefreshHint();
}

void CRTraceTreeMgr::DropText(const CRTrace* on, const QString& text)
{
    if (!on || text.isEmpty())
        return;
    // The drop is over before the editor opens; the trace is found again by its description.
    const QString desc = on->Desc;
    // The timer is tied to the dialog, so the call is dropped if the dialog is destroyed first. If
    // no trace has that description any more, nothing opens.
    QTimer::singleShot(0, m_dialog, [this, desc, text] {
        if (const CRTrace* trace = FindTrace(desc))
            AddTrace(trace, text);
    });
}

CDlgHint* CRTraceTreeMgr::GetHint() const { return m_hint; }

// The closed hint is forgotten here, so that neither RefreshHint nor the destructor uses it again
// and a later RefreshHint can show a new one.
void CRTraceTreeMgr::OnHintClosed() { m_hint = nullptr; }

void CRTraceTreeMgr::RefreshHint()
{
    int on = 1;
    GetAppPrefs()->ReadBool(RPref::HintUse_TraceTree, on);
    if (!on)
        return;
    // The hint is wanted only in maintenance mode while some folder is empty. The methods that
    // change folders or traces call this afterwards, so it appears with a new folder and goes once
    // no folder is empty.
    if (!m_root->HasEmptyFolder() || m_mode != ModeMaintain) {
        if (m_hint)
            m_hint->deleteLater();
        m_hint = nullptr;
        return;
    }
    // One hint at a time: one already open stays where it is.
    if (m_hint)
        return;
    auto* hint = new CDlgHint(HintTemplate, QString(RPref::HintUse_TraceTree), false, m_dialog);
    hint->SetOwner([this](UINT, UINT) { OnHintClosed(); });
    // A label edit may be starting in the tree: the hint leaves the keys there.
    hint->setAttribute(Qt::WA_ShowWithoutActivating);
    PlaceBeside(hint, m_dialog);
    hint->show();
    m_hint = hint;
}
