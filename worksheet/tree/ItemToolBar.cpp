// The item assignment tool bar and its drop-down tree of the project's worksheet items.
#include "worksheet/tree/ItemToolBar.h"

#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ValueList.h"
#include "model/projects/SbvItemNode.h"
#include "stores/SbvProjDBMgr.h"

#include <QAction>
#include <QCheckBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QSizeGrip>
#include <QTimer>

namespace {

// Sits beside Qt::UserRole, which holds the entry's CSbvItemNode pointer; both roles are on column
// 0.
constexpr int kImageRole = Qt::UserRole + 1;
constexpr qint64 kReopenGuardMs = 300;
constexpr int kDefaultHeight = 300;

// Null both when there is no manager and when its database is not open, so callers test a single
// pointer.
CSbvProjDBMgr* Db()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    return db && db->IsOpen() ? db : nullptr;
}

// A folder mark: gold for items that take measurements, grey for the others; open ones lighter.
QIcon EntryIcon(int image)
{
    // The image number carries two facts, whether the item takes measurements and whether it is
    // open; both are taken apart here to choose the colour.
    const bool assignable = image == CRItemTreeCtrl::ImgAsnClosed || image == CRItemTreeCtrl::ImgAsnOpen;
    const bool open = image == CRItemTreeCtrl::ImgAsnOpen || image == CRItemTreeCtrl::ImgNoAsnOpen;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QColor fill = assignable ? QColor(230, 190, 80) : QColor(170, 170, 170);
    if (open)
        fill = fill.lighter(120);
    painter.setPen(fill.darker(160));
    painter.setBrush(fill);
    painter.drawRect(1, 4, 13, 10);
    painter.drawRect(1, 2, 6, 2);
    return QIcon(pixmap);
}

// "BarItem/TreeSz": width then height; height 300 and width 0 when absent.
QSize StoredTreeSize()
{
    // Width 0 is a signal to ShowTree to use the display's width instead.
    QString text;
    int width = 0;
    int height = kDefaultHeight;
    if (CSbvPrefs* prefs = GetAppPrefs(); prefs && prefs->ReadStr(RPref::BarItem_TreeSz, text) && !text.isEmpty()) {
        qsizetype pos = 0;
        ReadListIntPair(text, pos, width, height);
    }
    return {width, height};
}

}  // namespace

CRItemTreeCtrl::CRItemTreeCtrl(CRToolBarItem& bar, QWidget* parent) : QTreeWidget(parent), m_bar(bar)
{
    // A window of its own over the frame, without a caption, resized by its corner grip.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Select Item"));
    setObjectName(QStringLiteral("1090"));
    m_grip = new QSizeGrip(this);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setFrameShape(QFrame::Box);
    setIconSize(QSize(16, 16));
    hide();
    // Both handlers also run when Fill expands entries in code. The image is then still updated,
    // while SaveOpen returns early because of m_filling.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* entry) {
        SetImage(entry, true);
        SaveOpen();
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* entry) {
        SetImage(entry, false);
        SaveOpen();
    });
}

// The entries hold their items as raw pointers that QTreeWidget knows nothing about, so they have
// to be freed here, while the entries still exist.
CRItemTreeCtrl::~CRItemTreeCtrl() { Clear(); }

// Frees the items first and the entries after, since the pointers can be reached only through the
// entries. The "(none)" entry has no pointer stored, so its delete acts on null and does nothing.
// Pointers obtained from ItemOf are invalid afterwards.
void CRItemTreeCtrl::Clear()
{
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        delete static_cast<CSbvItemNode*>((*it)->data(0, Qt::UserRole).value<void*>());
    clear();
}

const CSbvItemNode* CRItemTreeCtrl::ItemOf(const QTreeWidgetItem* entry) const
{
    return entry ? static_cast<const CSbvItemNode*>(entry->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

int CRItemTreeCtrl::ImageOf(const QTreeWidgetItem* entry) const { return entry ? entry->data(0, kImageRole).toInt() : -1; }

// When the tree was never hidden the result is 300 * 100 = 30000 ms, well past the guard, so the
// first opening is not refused.
qint64 CRItemTreeCtrl::SinceHidden() const { return m_hidden.isValid() ? m_hidden.elapsed() : kReopenGuardMs * 100; }

// Walks the entries depth first and compares IDs. An empty ID gives the root entry, or null while
// the tree is cleared. The const_cast is there because the iterator takes a non-const tree;
// nothing is changed.
QTreeWidgetItem* CRItemTreeCtrl::FindEntry(const QString& nodeId) const
{
    if (nodeId.isEmpty())
        return topLevelItemCount() ? topLevelItem(0) : nullptr;
    for (QTreeWidgetItemIterator it(const_cast<CRItemTreeCtrl*>(this)); *it; ++it) {
        const CSbvItemNode* item = ItemOf(*it);
        if (item && item->NodeID == nodeId)
            return *it;
    }
    return nullptr;
}

// The kind is read back from the present image and only the open state is replaced: expanding
// turns 2 into 3 and 6 into 7, collapsing reverses it. AddChildren and Fill must therefore set a
// first image before an entry can be expanded.
void CRItemTreeCtrl::SetImage(QTreeWidgetItem* entry, bool expanded)
{
    int image = ImageOf(entry);
    const bool assignable = image == ImgAsnClosed || image == ImgAsnOpen;
    image = assignable ? (expanded ? ImgAsnOpen : ImgAsnClosed) : (expanded ? ImgNoAsnOpen : ImgNoAsnClosed);
    entry->setData(0, kImageRole, image);
    entry->setIcon(0, EntryIcon(image));
}

// Adds the items below nodeId depth first and sets current to the entry whose ID is curItemId,
// leaving it untouched when there is none. Each entry takes over its item from the array, to be
// freed by Clear or by the pruning below.
void CRItemTreeCtrl::AddChildren(QTreeWidgetItem* parent, const QString& nodeId, const QString& curItemId,
                                 QTreeWidgetItem*& current)
{
    CSbvProjDBMgr* db = Db();
    if (!db)
        return;
    CSbvItemNodePtrArray children;
    db->ListChildNodes(nodeId, children);
    for (auto& child : children) {
        auto* entry = new QTreeWidgetItem(parent);
        const bool assignable = child->DoxAsn != 0;
        // Both texts go into one arg() call, so a "%1" inside a code or description is not taken
        // as a placeholder.
        entry->setText(0, QStringLiteral("%1 %2").arg(child->BrkdnCode, child->Desc));
        entry->setData(0, kImageRole, assignable ? ImgAsnClosed : ImgNoAsnClosed);
        entry->setIcon(0, EntryIcon(assignable ? ImgAsnClosed : ImgNoAsnClosed));
        // Copied before release(), after which child is null.
        const QString childId = child->NodeID;
        entry->setData(0, Qt::UserRole, QVariant::fromValue<void*>(child.release()));
        AddChildren(entry, childId, curItemId, current);
        // Tested after the recursion, so empty branches vanish from the bottom up: if A and its
        // sole child B both take no measurements, B is removed first, then A has no children and
        // goes too. The item is deleted by hand because the entry does not own it.
        if (!assignable && entry->childCount() == 0) {
            delete static_cast<CSbvItemNode*>(entry->data(0, Qt::UserRole).value<void*>());
            delete entry;
            continue;
        }
        // Comes after the pruning, so current cannot point to a deleted entry.
        if (childId == curItemId)
            current = entry;
    }
}

// Rebuilds the tree from nothing. The entries must exist before the stored ones can be expanded,
// and without an open database just the root entry is made.
void CRItemTreeCtrl::Fill(const QString& projId, const QString& curItemId)
{
    m_projId = projId;
    Clear();
    // The root gets no item pointer, so ItemOf returns null for it; Pick passes that on as "no
    // item".
    auto* none = new QTreeWidgetItem(this);
    none->setText(0, QStringLiteral("  (none)"));
    none->setData(0, kImageRole, int(ImgNoAsnClosed));
    none->setIcon(0, EntryIcon(ImgNoAsnClosed));
    QTreeWidgetItem* current = nullptr;
    AddChildren(none, projId, curItemId, current);
    // The stored items opened, in tree order, matching the list in sequence.
    QStringList open;
    if (CSbvProjDBMgr* db = Db()) {
        QString text;
        qsizetype pos = 0;
        if (db->GetProjPref(projId, RProjPref::BarItemOpen, text, true))
            ReadListStrArray(text, pos, open);
    }
    // Each setExpanded below fires itemExpanded. Without the flag, the first one would make
    // SaveOpen replace the stored list with the half-restored state.
    m_filling = true;
    none->setExpanded(true);
    // One pass is enough because SaveOpen writes the IDs in this same iterator order. With B and D
    // stored and the tree running A, B, C, D, next moves on at B and again at D, which ends the
    // loop.
    int next = 0;
    for (QTreeWidgetItemIterator it(this); *it && next < open.size(); ++it) {
        const CSbvItemNode* item = ItemOf(*it);
        if (item && item->NodeID == open[next]) {
            (*it)->setExpanded(true);
            ++next;
        }
    }
    m_filling = false;
    setCurrentItem(current ? current : none);
}

// Writes the whole list again on each expand or collapse by the user. Expanded entries below a
// collapsed parent are included, as the walk does not depend on what is visible. The root has no
// item and is left out; Fill opens it regardless.
void CRItemTreeCtrl::SaveOpen()
{
    CSbvProjDBMgr* db = Db();
    if (m_filling || !db || m_projId.isEmpty())
        return;
    QStringList open;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        const CSbvItemNode* item = ItemOf(*it);
        if (item && (*it)->isExpanded())
            open << item->NodeID;
    }
    QString text;
    AppendListStrArray(text, open);
    db->SetProjPref(m_projId, RProjPref::BarItemOpen, text, true);
}

// Shared by Enter and double-click. An item that takes no assignments is refused with a message
// and the tree stays open; the root entry passes with a null item and clears the current one.
void CRItemTreeCtrl::Pick()
{
    QTreeWidgetItem* entry = currentItem();
    if (!entry)
        return;
    const CSbvItemNode* item = ItemOf(entry);
    if (item && !item->DoxAsn) {
        // Losing the focus to the message does not hide the tree.
        m_inMsgBox = true;
        RMessageBox(QStringLiteral("This item does not allow assignments"), MB_OK | MB_ICONEXCLAMATION, {}, this);
        m_inMsgBox = false;
        // The message took the focus; the tree needs it back for the keys and for noticing a later
        // loss of focus.
        setFocus();
        return;
    }
    m_bar.PickItem(item);
    HideTree();
}

// If hiding causes a focus-out that leads back here, the isHidden test ends the second call. The
// timer started here is what ShowTree checks through SinceHidden.
void CRItemTreeCtrl::HideTree()
{
    if (isHidden())
        return;
    m_hidden.start();
    hide();
    if (m_bar.Site().focusDwg)
        m_bar.Site().focusDwg();
}

// Makes the tree act like a drop-down list: it closes as soon as the focus goes elsewhere.
void CRItemTreeCtrl::focusOutEvent(QFocusEvent* e)
{
    QTreeWidget::focusOutEvent(e);
    // A popup of the tree's own (its scroll bars' menus) keeps it.
    if (!m_inMsgBox && e->reason() != Qt::PopupFocusReason)
        HideTree();
}

void CRItemTreeCtrl::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Pick();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        HideTree();
        return;
    }
    QTreeWidget::keyPressEvent(e);
}

void CRItemTreeCtrl::mouseDoubleClickEvent(QMouseEvent* e)
{
    QTreeWidgetItem* entry = itemAt(e->position().toPoint());
    if (!entry) {
        QTreeWidget::mouseDoubleClickEvent(e);
        return;
    }
    // Pick works on the current entry, so the one under the mouse is made current first. The base
    // handler is skipped for entries, as it would expand or collapse them.
    setCurrentItem(entry);
    Pick();
}

void CRItemTreeCtrl::resizeEvent(QResizeEvent* e)
{
    QTreeWidget::resizeEvent(e);
    // The grip belongs to no layout, so it is moved to the bottom right corner on each resize and
    // raised above the tree's contents.
    const QSize grip = m_grip->sizeHint();
    m_grip->setGeometry(width() - grip.width(), height() - grip.height(), grip.width(), grip.height());
    m_grip->raise();
    // Resizes that arrive while the tree is hidden, as during its setup, are not stored as the
    // user's choice.
    if (!isVisible())
        return;
    if (CSbvPrefs* prefs = GetAppPrefs()) {
        QString text;
        AppendListIntPair(text, width(), height());
        prefs->WriteStr(RPref::BarItem_TreeSz, text);
    }
}

CRToolBarItem::CRToolBarItem(RItemBarSite site)
    : QToolBar(QStringLiteral("Quantity Worksheet Assignment Toolbar")), m_site(std::move(site))
{
}

CRToolBarItem::~CRToolBarItem() = default;

// Until this has run, the display, check box and tree are null, which is why other methods test
// them. The tree is made last, so a non-null m_tree implies that m_display exists.
bool CRToolBarItem::Create(QWidget* frame, bool buttons24)
{
    if (!frame)
        return false;
    setParent(frame);
    setFloatable(false);
    setMovable(false);
    QFont font = this->font();
    font.setPointSize(buttons24 ? 11 : 9);
    setFont(font);
    // Widths follow the screen's resolution: at 96 dpi the display is 288 pixels wide and the
    // check box 144.
    const int inch = logicalDpiX();
    m_display = new QLabel(this);
    m_display->setObjectName(QString::number(CmdDisplay));
    m_display->setFrameShape(QFrame::StyledPanel);
    m_display->setFixedSize(3 * inch, 20);
    m_display->setToolTip(QStringLiteral("Item to Assign to"));
    m_display->setStatusTip(QStringLiteral("Item to assign to"));
    // A click on the display opens the tree as the button does.
    m_display->installEventFilter(this);
    addWidget(m_display);
    const auto button = [this](UINT id, const char* text) {
        QAction* a = m_site.action ? m_site.action(id, QString::fromLatin1(text)) : new QAction(QString::fromLatin1(text), this);
        addAction(a);
        return a;
    };
    button(CmdSelect, "Select Item");
    addSeparator();
    m_autoAssign = new QCheckBox(QStringLiteral("Auto-Assign"), this);
    m_autoAssign->setObjectName(QString::number(CmdAutoAssign));
    m_autoAssign->setFixedSize(inch * 3 / 2, 20);
    m_autoAssign->setToolTip(QStringLiteral("Assign New Measurements to Item"));
    m_autoAssign->setStatusTip(QStringLiteral("Assign new measurements and annotations to item"));
    // Uses clicked, not toggled: setChecked in SetAutoAssignCheck does not emit clicked, so
    // showing the state does not run the command again.
    connect(m_autoAssign, &QCheckBox::clicked, this, [this] { OnCmdMsg(CmdAutoAssign, CN_COMMAND, nullptr); });
    addWidget(m_autoAssign);
    addSeparator();
    button(CmdAssignSel, "Assign Selected Measurement");
    // Parented to the frame, which deletes it; the bar keeps a plain pointer.
    m_tree = new CRItemTreeCtrl(*this, frame);
    return true;
}

// A site without projId makes the bar unusable, while one without noBlockingDlg counts as having
// no blocking dialog.
bool CRToolBarItem::CanUse() const
{
    return m_site.projId && !m_site.projId().isEmpty() && (!m_site.noBlockingDlg || m_site.noBlockingDlg());
}

// Keeps a copy, so the caller's item may be freed afterwards, as happens when the tree is
// refilled. The refresh is posted, not run at once: PickItem calls setCurItem after this, and
// Refresh reads the current item's text from the site.
void CRToolBarItem::SetItem(const CSbvItemNode* item)
{
    m_item = item ? std::make_unique<CSbvItemNode>(*item) : nullptr;
    QPointer<CRToolBarItem> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->OnCmdMsg(CmdRefresh, CN_COMMAND, nullptr);
    });
}

void CRToolBarItem::PickItem(const CSbvItemNode* item)
{
    SetItem(item);
    if (m_site.setCurItem)
        m_site.setCurItem(item ? item->NodeID : QString());
}

// Changes the box alone; the assign mode in the site is not touched.
void CRToolBarItem::SetAutoAssignCheck(bool on)
{
    if (m_autoAssign && m_autoAssign->isChecked() != on) {
        m_autoAssign->setChecked(on);
        update();
    }
}

void CRToolBarItem::Clear()
{
    m_item.reset();
    if (m_display)
        m_display->clear();
    update();
    if (m_tree)
        m_tree->Clear();
}

void CRToolBarItem::Refresh()
{
    if (m_display)
        m_display->setText(m_site.curItemText ? m_site.curItemText() : QString());
    update();
    // While the tree is open, moving the focus to the drawing would close it through
    // focusOutEvent.
    if (m_site.focusDwg && (!m_tree || m_tree->isHidden()))
        m_site.focusDwg();
}

// Pulls the state from the site, so changes made elsewhere show up here. The text is set only when
// it differs.
void CRToolBarItem::UpdateStates()
{
    const bool usable = CanUse();
    if (m_autoAssign) {
        m_autoAssign->setEnabled(usable);
        SetAutoAssignCheck(m_site.isAutoAssign && m_site.isAutoAssign());
    }
    if (m_display && m_site.curItemText && m_display->text() != m_site.curItemText())
        m_display->setText(m_site.curItemText());
}

void CRToolBarItem::ToggleTree()
{
    if (!m_tree)
        return;
    if (m_tree->isVisible()) {
        m_tree->HideTree();
        return;
    }
    ShowTree();
}

void CRToolBarItem::ShowTree()
{
    // The click that closed the tree does not open it again.
    if (m_tree->SinceHidden() < kReopenGuardMs || !CanUse())
        return;
    // Refilled at each opening, so changes to the worksheet's items since the last time are picked
    // up.
    m_tree->Fill(m_site.projId(), m_site.curItemId ? m_site.curItemId() : QString());
    // The tree is a window of its own, so it is placed in screen coordinates, directly under the
    // display's lower left corner.
    const QPoint at = m_display->mapToGlobal(QPoint(0, m_display->height()));
    const QSize stored = StoredTreeSize();
    m_tree->setGeometry(at.x(), at.y(), stored.width() > 0 ? stored.width() : m_display->width(), stored.height());
    m_tree->show();
    m_tree->raise();
    m_tree->activateWindow();
    // Without the focus the tree would get no keys and no focus-out to close it.
    m_tree->setFocus();
    m_tree->update();
}

bool CRToolBarItem::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_display && e->type() == QEvent::MouseButtonPress) {
        OnCmdMsg(CmdSelect, CN_COMMAND, nullptr);
        return true;
    }
    return QToolBar::eventFilter(watched, e);
}

// Runs the bar's commands and answers their state queries. A command handled here returns TRUE
// even when it is disabled; others, CmdAssignSel among them, return FALSE.
BOOL CRToolBarItem::OnCmdMsg(UINT id, int code, RCmdUI* ui)
{
    switch (id) {
    case CmdAutoAssign:
        if (code == CN_UPDATE_COMMAND_UI) {
            if (ui) {
                ui->Enable(CanUse());
                ui->SetCheck(m_site.isAutoAssign && m_site.isAutoAssign() ? 1 : 0);
            }
        } else if (code == CN_COMMAND && CanUse()) {
            // The new mode is the opposite of the site's, not of the check box, because a click
            // has already flipped the box by now.
            const bool on = !(m_site.isAutoAssign && m_site.isAutoAssign());
            if (m_site.setAutoAssign)
                m_site.setAutoAssign(on);
            // Read again after the change, so the box shows the mode the site really holds.
            SetAutoAssignCheck(m_site.isAutoAssign && m_site.isAutoAssign());
        } else if (code == CN_COMMAND) {
            // The command is not usable, but the click has already flipped the box; this puts it
            // back.
            SetAutoAssignCheck(m_site.isAutoAssign && m_site.isAutoAssign());
        }
        return TRUE;
    case CmdSelect:
        if (code == CN_UPDATE_COMMAND_UI) {
            if (ui)
                ui->Enable(CanUse());
        } else if (code == CN_COMMAND) {
            // Not tested with CanUse here, so an open tree can still be closed; ShowTree makes the
            // test before opening.
            ToggleTree();
        }
        return TRUE;
    case CmdRefresh:
        if (code == CN_COMMAND)
            Refresh();
        return TRUE;
    default:
        return FALSE;
    }
}
