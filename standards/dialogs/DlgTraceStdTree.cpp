// The standard trace tree dialog: its controls, placement, menus, drags and label edits; the
// manager does the work.
#include "standards/dialogs/DlgTraceStdTree.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/records/Trace.h"
#include "model/records/TraceNode.h"
#include "standards/dialogs/ListBoxTrace.h"
#include "standards/dialogs/TraceStyleCtls.h"
#include "standards/dialogs/TraceTreeMgr.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDrag>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

// Folder names are edited with the room their paths leave; the end of an edit goes to the
// manager once the editor is gone, so that its messages do not meet a closing editor.
class RTraceLabelDelegate : public QStyledItemDelegate {
public:
    // Keeps a reference to the manager, so the manager has to exist before the delegate; the
    // constructor of the dialog makes them in that order. The parent passed here also serves as
    // context for the delayed call in setModelData.
    RTraceLabelDelegate(CRTraceTreeMgr& mgr, QObject* parent) : QStyledItemDelegate(parent), m_mgr(mgr) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            // The limit is at least 1: a folder whose path leaves a room of 0 or less still gets
            // an editor that takes one character.
            if (const CRTraceNode* node = NodeAt(index))
                edit->setMaxLength(std::max(1, node->GetNameRoom()));
        }
        // Counted here and counted down in destroyEditor, so IsEditing stays true until the editor
        // is really being destroyed, not just until its text is handed over. The counter is
        // mutable because both overrides are const.
        ++m_editing;
        return editor;
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        --m_editing;
        QStyledItemDelegate::destroyEditor(editor, index);
    }
    // Leaves the model untouched: the typed name goes to EndLabelEdit, which decides what becomes
    // of it. Name and node are captured by value because the editor no longer exists when the call
    // runs. With the delegate's parent as context, the call is dropped if the dialog is destroyed
    // first.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        CRTraceNode* node = NodeAt(index);
        if (!edit || !node)
            return;
        const QString name = edit->text();
        CRTraceTreeMgr* mgr = &m_mgr;
        // The node may be gone when the call comes (the tree was built again).
        QTimer::singleShot(0, parent(), [mgr, node, name] {
            if (mgr->ItemOf(node))
                mgr->EndLabelEdit(node, name);
        });
    }
    bool IsEditing() const { return m_editing > 0; }

private:
    static CRTraceNode* NodeAt(const QModelIndex& index)
    {
        // The item carries its node's address as a number under Qt::UserRole; an index without
        // that data yields 0 and so a null node, which the callers test for.
        return reinterpret_cast<CRTraceNode*>(index.data(Qt::UserRole).value<quintptr>());
    }

    CRTraceTreeMgr& m_mgr;
    mutable int m_editing = 0;
};

CDlgTraceStdTree::Services& CDlgTraceStdTree::GetServices() { return RSlotTableOf<Services>::Get(); }

CDlgTraceStdTree::CDlgTraceStdTree(int mode, QWidget* parent)
    : QDialog(parent), m_mode(mode), m_splitter(new QSplitter(Qt::Horizontal, this)), m_tree(new QTreeWidget(m_splitter)),
      m_list(new CListBoxTrace(m_splitter)),
      m_showAtStart(new QCheckBox(QStringLiteral("Display this list when starting new measurements"), this)),
      m_gridEdit(new QPushButton(QStringLiteral("Grid Edit..."), this))
{
    setWindowTitle(mode == CRTraceTreeMgr::ModeMaintain ? QStringLiteral("Standard Trace Maintenance")
                                                        : QStringLiteral("Standard Trace Selection"));
    m_tree->setObjectName(QString::number(IdcTree));
    m_list->setObjectName(QString::number(IdcList));
    m_showAtStart->setObjectName(QString::number(IdcShowAtStart));
    m_gridEdit->setObjectName(QString::number(IdcGridEdit));
    m_tree->setHeaderHidden(true);
    m_tree->setSortingEnabled(true);
    m_tree->sortByColumn(0, Qt::AscendingOrder);
    // Editing starts from the platform's edit key (F2 on Windows) or from editItem in OnTreeMenu;
    // a double click on a folder does not open the editor.
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_tree);
    m_splitter->addWidget(m_list);
    // Neither side narrower than an inch of the screen.
    m_tree->setMinimumWidth(logicalDpiX());
    m_list->setMinimumWidth(logicalDpiX());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    // Changes are stored as they are made: the maintenance window only closes.
    if (mode == CRTraceTreeMgr::ModeMaintain)
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Close"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_showAtStart);
    bottom->addWidget(m_gridEdit);
    bottom->addStretch();
    bottom->addWidget(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(m_splitter, 1);
    outer->addLayout(bottom);
    resize(560, 420);

    // The manager works on the tree and the list, so both must exist by now, and the delegate
    // below needs the manager. The tree is still empty at this point; Load fills it.
    m_mgr = std::make_unique<CRTraceTreeMgr>(mode, this, m_tree, m_list);
    m_labels = new RTraceLabelDelegate(*m_mgr, this);
    m_tree->setItemDelegate(m_labels);
    // Mouse events of an item view arrive at its viewport, not at the list itself, so the filter
    // has to sit there for OnListMouse to see them.
    m_list->viewport()->installEventFilter(this);
    // An edit left with Escape changes nothing but the hint.
    connect(m_labels, &QAbstractItemDelegate::closeEditor, this, [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
        // RevertModelCache is the hint the delegate gives for Escape. The refresh waits for the
        // event loop, so that it runs after the editor has closed.
        if (hint == QAbstractItemDelegate::RevertModelCache)
            QTimer::singleShot(0, this, [this] { m_mgr->RefreshHint(); });
    });

    if (mode == CRTraceTreeMgr::ModeMaintain) {
        m_showAtStart->hide();
        // Enabled only when the service is installed, which is why OnGridEdit can call it without
        // a test of its own.
        m_gridEdit->setEnabled(m_mgr->MayEdit() && bool(GetServices().gridEdit));
    } else {
        m_gridEdit->hide();
        int showAtStart = 0;
        GetAppPrefs()->ReadBool(RPref::Takeoff_TraceLst, showAtStart);
        m_showAtStart->setChecked(showAtStart != 0);
    }
    // Stored at the click, not at OK, so Cancel does not take the choice back.
    connect(m_showAtStart, &QCheckBox::clicked, this,
            [](bool on) { GetAppPrefs()->WriteInt(RPref::Takeoff_TraceLst, on ? 1 : 0); });
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgTraceStdTree::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgTraceStdTree::reject);
    connect(m_gridEdit, &QPushButton::clicked, this, &CDlgTraceStdTree::OnGridEdit);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { m_mgr->OnSelChanged(); });
    connect(m_tree, &QWidget::customContextMenuRequested, this, &CDlgTraceStdTree::OnTreeMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, &CDlgTraceStdTree::OnListMenu);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CDlgTraceStdTree::OnListDoubleClick);
    connect(m_splitter, &QSplitter::splitterMoved, this,
            [this] { GetAppPrefs()->WriteInt(RPref::TrStdTree_TreeWd, m_tree->width()); });
}

// Defined here, where CRTraceTreeMgr is a complete type; the header only declares it, and the
// unique_ptr could not delete it there.
CDlgTraceStdTree::~CDlgTraceStdTree() = default;

// The mouse position is taken at this call, not in exec, so moving the mouse while the traces load
// does not shift the dialog.
void CDlgTraceStdTree::SetPlaceAtCursor(bool place)
{
    m_placeAtCursor = place;
    if (place)
        m_cursor = CursorPos();
}

void CDlgTraceStdTree::Load()
{
    // The tree must be built first: Preselect looks for its trace among what BuildTree has read.
    m_mgr->BuildTree(m_dataType);
    m_mgr->Preselect(m_preselect);
}

int CDlgTraceStdTree::exec()
{
    int treeWidth = 0;
    // The list gets what the tree leaves, but at least an inch. With a dialog 560 wide at 96 dpi,
    // a stored tree width of 200 leaves 360; a stored 520 would leave 40, so 96 is passed instead.
    // Without a stored width the split is 224 to 336.
    if (GetAppPrefs()->ReadInt(RPref::TrStdTree_TreeWd, treeWidth) && treeWidth > 0)
        m_splitter->setSizes({treeWidth, std::max(logicalDpiX(), width() - treeWidth)});
    else
        m_splitter->setSizes({width() * 2 / 5, width() * 3 / 5});
    Load();
    if (m_placeAtCursor) {
        GetAppPrefs()->ReadWndSize(RPref::TrStdTree_WndPlace, m_cursor.x, m_cursor.y, this, TRUE);
        PlaceWindowAt(this, m_cursor);
    } else {
        GetAppPrefs()->RestoreWndPlace(RPref::TrStdTree_WndPlaceAll, this, TRUE);
    }
    // Set after the placement is restored, so that the moves and resizes made until here are not
    // written back as if the user had made them.
    m_shown = true;
    return QDialog::exec();
}

void CDlgTraceStdTree::SavePlacement()
{
    // Both tests are needed: m_shown stays true after the dialog closes, and in a second exec the
    // placement is restored while the window is still hidden. The two ways of opening use separate
    // preferences, so neither overwrites the other.
    if (!m_shown || !isVisible())
        return;
    if (m_placeAtCursor)
        GetAppPrefs()->WriteWndSize(RPref::TrStdTree_WndPlace, this);
    else
        GetAppPrefs()->SaveWndPlace(RPref::TrStdTree_WndPlaceAll, this);
}

void CDlgTraceStdTree::moveEvent(QMoveEvent* e)
{
    QDialog::moveEvent(e);
    // At the mouse only the size is kept.
    if (!m_placeAtCursor)
        SavePlacement();
}

void CDlgTraceStdTree::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    SavePlacement();
}

// Calls QDialog::accept directly. The dialog's own accept would come back here and recurse without
// end.
void CDlgTraceStdTree::Choose(const CRTrace* trace)
{
    m_chosen = trace;
    GetAppPrefs()->WriteStr(RPref::TraceLastSelect, trace->Desc);
    QDialog::accept();
}

// Without a selected trace nothing happens and the dialog stays open. In maintenance OK opens the
// trace editor and does not close the dialog; in selection it hands the trace to Choose, which
// closes it.
void CDlgTraceStdTree::accept()
{
    // Enter ends a label edit, not the dialog.
    if (m_labels->IsEditing())
        return;
    const CRTrace* trace = m_mgr->GetSelTrace();
    if (!trace)
        return;
    if (m_mode == CRTraceTreeMgr::ModeMaintain)
        m_mgr->EditTrace();
    else
        Choose(trace);
}

void CDlgTraceStdTree::reject()
{
    // As in accept, Escape in a folder name ends the edit and leaves the dialog open.
    if (m_labels->IsEditing())
        return;
    QDialog::reject();
}

void CDlgTraceStdTree::OnListDoubleClick()
{
    if (const CRTrace* trace = m_mgr->GetSelTrace()) {
        if (m_mode == CRTraceTreeMgr::ModeMaintain)
            m_mgr->EditTrace();
        else
            Choose(trace);
    }
}

// Works on the folder under the mouse, which need not be the selected one. The command numbers 100
// to 102 also occur in OnListMenu with other meanings, so each menu has to be read by its own
// switch.
void CDlgTraceStdTree::OnTreeMenu(const QPoint& at)
{
    QTreeWidgetItem* item = m_tree->itemAt(at);
    CRTraceNode* node = m_mgr->NodeOf(item);
    if (!node || m_mode != CRTraceTreeMgr::ModeMaintain || !m_mgr->MayEdit())
        return;
    QMenu menu(this);
    menu.addAction(QStringLiteral("Add New Folder"))->setData(int(CmdAddFolder));
    // The top folder has no parent and can only receive new folders; renaming and deleting are not
    // offered for it.
    if (node->GetParent()) {
        menu.addAction(QStringLiteral("Edit Folder Name\tF2"))->setData(int(CmdEditFolder));
        menu.addAction(QStringLiteral("Delete Folder"))->setData(int(CmdDeleteFolder));
        menu.addAction(QStringLiteral("Delete Folder AND ITS TRACES"))->setData(int(CmdDeleteFolderTraces));
    }
    QAction* chosen = menu.exec(m_tree->viewport()->mapToGlobal(at));
    if (!chosen)
        return;
    switch (chosen->data().toInt()) {
    case CmdAddFolder: m_mgr->AddFolder(node); break;
    case CmdEditFolder:
        m_tree->scrollToItem(item);
        m_tree->setCurrentItem(item);
        m_tree->editItem(item);
        break;
    case CmdDeleteFolder: m_mgr->DeleteFolder(node, false); break;
    case CmdDeleteFolderTraces: m_mgr->DeleteFolder(node, true); break;
    default: break;
    }
}

void CDlgTraceStdTree::OnListMenu(const QPoint& at)
{
    if (m_mode != CRTraceTreeMgr::ModeMaintain || !m_mgr->MayEdit())
        return;
    // The row under the mouse becomes the selection first, since the manager's edit and delete act
    // on the selected trace. Over blank space the selection stays, and the commands still apply to
    // it.
    if (QListWidgetItem* item = m_list->itemAt(at))
        m_list->setCurrentItem(item);
    QMenu menu(this);
    menu.addAction(QStringLiteral("Add New Trace"))->setData(int(CmdAddTrace));
    if (m_mgr->GetSelTrace()) {
        menu.addAction(QStringLiteral("Edit Trace"))->setData(int(CmdEditTrace));
        menu.addAction(QStringLiteral("Delete Trace"))->setData(int(CmdDeleteTrace));
    }
    QAction* chosen = menu.exec(m_list->viewport()->mapToGlobal(at));
    if (!chosen)
        return;
    switch (chosen->data().toInt()) {
    case CmdAddTrace: m_mgr->AddTrace(m_mgr->GetSelTrace()); break;
    case CmdEditTrace: m_mgr->EditTrace(); break;
    case CmdDeleteTrace: m_mgr->DeleteTrace(); break;
    default: break;
    }
}

void CDlgTraceStdTree::OnGridEdit()
{
    const CRTraceNode* node = m_mgr->GetSelNode();
    // The path is kept as text, because BuildTree makes the tree anew and the node pointer must
    // not be used after that.
    const QString path = node ? node->GetPath() : QString();
    GetServices().gridEdit(this);
    m_mgr->BuildTree(m_dataType, path);
    m_tree->setFocus();
}

bool CDlgTraceStdTree::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list->viewport() && OnListMouse(event))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool CDlgTraceStdTree::OnListMouse(QEvent* event)
{
    // Dragging exists only in maintenance with the right to edit; otherwise the list handles its
    // mouse events alone.
    if (m_mode != CRTraceTreeMgr::ModeMaintain || !m_mgr->MayEdit())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        QListWidgetItem* item = m_list->itemAt(e->position().toPoint());
        if (item)
            m_list->setCurrentItem(item);
        m_mgr->SetDragged(item ? const_cast<CRTrace*>(m_list->GetTrace(m_list->row(item))) : nullptr);
        // The drag starts once the mouse leaves this rectangle. For a row with top 20 and height
        // 18, moves from y 20 to 37 do nothing and y 38 starts it. The press itself still goes on
        // to the list.
        m_pressedRect = item ? m_list->visualItemRect(item) : QRect();
        return false;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        CRTrace* trace = m_mgr->GetDragged();
        if (!trace || !(e->buttons() & Qt::LeftButton) || m_pressedRect.contains(e->position().toPoint()))
            return false;
        auto* data = new QMimeData;
        // The description travels as UTF-8 with an explicit zero byte at the end, so "AB" becomes
        // three bytes.
        data->setData(CRTraceTreeMgr::DragFormat(), trace->Desc.toUtf8() + '\0');
        // exec runs until the drop, and Qt may delete the drag object by itself; the QPointer then
        // turns null and deleteLater is skipped.
        QPointer<QDrag> drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::MoveAction);
        if (drag)
            drag->deleteLater();
        // Disarmed after exec, so this function leaves the dragged trace set for the whole drag.
        // The release that ends a drag may not reach the list, so the release case below cannot be
        // relied on here.
        m_mgr->SetDragged(nullptr);
        m_pressedRect = QRect();
        return true;
    }
    // A release inside the pressed row was a plain click: the armed drag is dropped and the list
    // handles the release.
    case QEvent::MouseButtonRelease:
        m_mgr->SetDragged(nullptr);
        m_pressedRect = QRect();
        return false;
    default: return false;
    }
}
