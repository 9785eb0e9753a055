// The drop-down picker mechanism: opening under the button, placing and sizing the popup,
// closing by cancel or pick, the re-open guard, and the list and tree children.
#include "foundation/widgets/DropPick.h"

#include "foundation/TreeNode.h"
#include "foundation/widgets/ListImgLst.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Runs a popup that managers can share: m_pCurMgr names the one it is open for. Open fills the
// child, places and shows the popup, then selects the current entry. The child's key, mouse and
// focus events pass through eventFilter, which ends in Cancel or Pick; both store a size the user
// dragged, hide the popup and send the owner a command. Cancel also leaves its time and manager
// behind, from which CanOpen tells whether the click that closed the popup is now trying to open
// it again. Close resets the state for the next opening.
const int kFrame = 4;

// Empty until SetTickSource fills it; Tick then uses its own clock, and setting an empty function
// brings that clock back.
std::function<quint32()>& TickSource()
{
    static std::function<quint32()> source;
    return source;
}

// Takes the primary screen when the widget has none, and 96 when there is no screen at all; adding
// 0.5 rounds to the nearest integer.
void DpiOf(const QWidget* w, int& x, int& y)
{
    const QScreen* s = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    x = s ? int(s->logicalDotsPerInchX() + 0.5) : 96;
    y = s ? int(s->logicalDotsPerInchY() + 0.5) : 96;
}

}  // namespace

quint32 CRDropCont::Tick()
{
    if (TickSource())
        return TickSource()();
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    // The count wraps after about 49 days, but an unsigned 32-bit difference survives that: from
    // 4294967290 to 10 is 16 ms.
    return quint32(clock.elapsed());
}

void CRDropCont::SetTickSource(std::function<quint32()> source)
{
    TickSource() = std::move(source);
}

CRDropCont::CRDropCont(int closeCommand, int pickCommand)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_nCloseCmd(closeCommand), m_nPickCmd(pickCommand)
{
    setMouseTracking(true);
}

CRDropCont::~CRDropCont() = default;

void CRDropCont::CreatePopup(RDropOwner* owner, const QFont* font, int value)
{
    m_pOwner = owner;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kFrame, kFrame, kFrame, kFrame);
    // The popup's size is the picker's: the child's own wishes do not hold it up.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    setGeometry(0, 0, 100, 100);
    // The list and tree versions end in SetChild, which adds to layout(), so the layout must exist
    // by now.
    CreateChild(font, value);
}

void CRDropCont::SetChild(QWidget* child)
{
    m_pChild = child;
    child->setMinimumSize(1, 1);
    layout()->addWidget(child);
    child->installEventFilter(this);
    // A scroll area gets its mouse events on the viewport but keys and focus on itself, so both
    // need the filter.
    if (QAbstractScrollArea* area = qobject_cast<QAbstractScrollArea*>(child))
        area->viewport()->installEventFilter(this);
}

// Only ever shrinks the rectangle, and only for a list with entries. Five rows of 20 with a list
// frame of 1 need 100 + 10 = 110, so a height of 384 becomes 110, while a height of 105 stays. The
// first row's height stands for all rows.
void CRDropCont::FitHeightToItems(RECT& rect) const
{
    const auto* list = qobject_cast<const QListWidget*>(m_pChild);
    if (!list || list->count() == 0)
        return;
    const int rowH = list->sizeHintForRow(0);
    const int itemsBottom = rowH * list->count();
    const int nonClient = 2 * kFrame + 2 * list->frameWidth();
    if (itemsBottom >= rect.Height())
        return;
    const int needed = itemsBottom + nonClient;
    if (needed < rect.Height())
        rect.bottom = rect.top + needed;
}

void* CRDropCont::GetSelData() const
{
    if (const auto* list = dynamic_cast<const CRListImgLst*>(m_pChild))
        return list->GetSelData();
    if (const auto* tree = dynamic_cast<const CRTreeDrop*>(m_pChild))
        return tree->GetSelData();
    return nullptr;
}

void CRDropCont::SelectData(const void* data)
{
    if (auto* list = dynamic_cast<CRListImgLst*>(m_pChild))
        list->SelectData(data);
}

void CRDropCont::StoreUserSize()
{
    // Without a drag the manager's size is left alone, so a 0 there goes on meaning the default
    // size.
    if (m_bResized && m_pCurMgr) {
        m_pCurMgr->m_nWidth = width();
        m_pCurMgr->m_nHeight = height();
    }
}

void CRDropCont::Cancel()
{
    // After a pick, a late focus loss must not send the close command as well; m_bPicked bars it
    // until Close.
    if (m_bPicked || !m_pCurMgr)
        return;
    StoreUserSize();
    m_nCloseTime = Tick();
    m_pLastMgr = m_pCurMgr;
    hide();
    if (m_pOwner)
        m_pOwner->OnDropCommand(m_nCloseCmd);
}

void CRDropCont::Pick()
{
    if (!m_pCurMgr)
        return;
    StoreUserSize();
    // Set before hide, so that a focus loss caused by hiding finds Cancel already barred.
    m_bPicked = 1;
    hide();
    if (m_pOwner)
        m_pOwner->OnDropCommand(m_nPickCmd);
}

bool CRDropCont::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::FocusOut:
        // Losing the focus closes the popup, except while its frame is being dragged.
        if (watched == m_pChild && isVisible() && !m_bSizing)
            Cancel();
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Escape) {
            Cancel();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Pick();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        // In a list, releasing the left button picks; the press before it has already moved the
        // selection.
        if (qobject_cast<QListWidget*>(m_pChild) && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            Pick();
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        // In a tree, a double click picks only an entry without children. On a folder the event
        // goes on to the tree, which opens or closes it, and with no current entry the popup is
        // cancelled.
        if (auto* tree = qobject_cast<QTreeWidget*>(m_pChild)) {
            QTreeWidgetItem* it = tree->currentItem();
            if (it && it->childCount() == 0)
                Pick();
            else if (!it)
                Cancel();
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, e);
}

// Returns bits: 1 for the right edge, 2 for the bottom, 3 for the corner. At width 200 the right
// edge starts at x = 196. The layout's margins keep the child off this strip, so the mouse reaches
// the popup there.
int CRDropCont::EdgeAt(const QPoint& p) const
{
    int edges = 0;
    if (p.x() >= width() - kFrame)
        edges |= 1;
    if (p.y() >= height() - kFrame)
        edges |= 2;
    return edges;
}

void CRDropCont::mousePressEvent(QMouseEvent* e)
{
    m_nSizingEdges = EdgeAt(e->position().toPoint());
    m_bSizing = m_nSizingEdges != 0 && e->button() == Qt::LeftButton;
}

void CRDropCont::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    if (!m_bSizing) {
        const int edges = EdgeAt(p);
        setCursor(edges == 3 ? Qt::SizeFDiagCursor : edges == 1 ? Qt::SizeHorCursor : edges == 2 ? Qt::SizeVerCursor
                                                                                                 : Qt::ArrowCursor);
        return;
    }
    // Only the right and bottom edges move: the anchor corner stays.
    const int w = (m_nSizingEdges & 1) ? std::max(int(m_nMinSize), p.x()) : width();
    // The upper left corner stays put, so the pointer's position inside the popup is directly the
    // new size.
    const int h = (m_nSizingEdges & 2) ? std::max(int(m_nMinSize), p.y()) : height();
    m_bResized = 1;
    setGeometry(m_nAnchorX, m_nAnchorY, w, h);
}

void CRDropCont::mouseReleaseEvent(QMouseEvent*)
{
    // The filter watches the child's focus, so the child needs it back for a click elsewhere to
    // close the popup.
    if (m_bSizing && m_pChild)
        m_pChild->setFocus();
    m_bSizing = false;
}

void CRDropCont::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Set once, at the first resize, to half an inch: 48 at 96 dpi.
    if (m_nMinSize == 0) {
        int dx = 96;
        int dy = 96;
        DpiOf(this, dx, dy);
        m_nMinSize = dy / 2;
    }
    m_nWidth = width();
    m_nHeight = height();
}

void CRDropContList::CreateChild(const QFont* font, int value)
{
    auto* list = new CRListImgLst(this);
    list->setObjectName(QStringLiteral("100"));
    list->setSortingEnabled(true);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (font)
        list->setFont(*font);
    SetChild(list);
}

CRListImgLst* CRDropContList::GetList() const
{
    // The cast relies on CreateChild above having made the child.
    return static_cast<CRListImgLst*>(GetChild());
}

// --- tree -----------------------------------------------------------------------------------

CRTreeDrop::CRTreeDrop(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
}

namespace {

// Writes one character per folder, depth first, skipping entries without children and whatever
// lies below a closed folder. An open A holding a closed A1, followed by a closed B, gives "100".
void SaveBelow(const QTreeWidgetItem* parent, QString& out)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        const QTreeWidgetItem* it = parent->child(i);
        if (it->childCount() == 0)
            continue;
        out += it->isExpanded() ? QLatin1Char('1') : QLatin1Char('0');
        if (it->isExpanded())
            SaveBelow(it, out);
    }
}

// Has to walk exactly as SaveBelow does, since the text holds no names. pos is shared by all
// levels, so each folder takes the next character; when the text runs out, the remaining folders
// stay as they are.
void RestoreBelow(QTreeWidgetItem* parent, const QString& text, qsizetype& pos)
{
    for (int i = 0; i < parent->childCount() && pos < text.size(); ++i) {
        QTreeWidgetItem* it = parent->child(i);
        if (it->childCount() == 0)
            continue;
        const bool open = text[pos++] == QLatin1Char('1');
        it->setExpanded(open);
        if (open)
            RestoreBelow(it, text, pos);
    }
}

}  // namespace

// Covers the first top-level item alone, and leaves out that item's own state; RestoreExpansion
// opens it whenever there is text.
QString CRTreeDrop::SaveExpansion() const
{
    QString out;
    if (topLevelItemCount() > 0)
        SaveBelow(topLevelItem(0), out);
    return out;
}

void CRTreeDrop::RestoreExpansion(const QString& text)
{
    if (text.isEmpty() || topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* root = topLevelItem(0);
    root->setExpanded(true);
    qsizetype pos = 0;
    RestoreBelow(root, text, pos);
}

// Matches one part per level by its exact text and opens the folders on the way. A part not found
// returns false with the selection unchanged, though folders already opened stay open. An empty
// path is false too.
bool CRTreeDrop::SelectPath(const QStringList& parts)
{
    QTreeWidgetItem* found = nullptr;
    for (int p = 0; p < parts.size(); ++p) {
        const int n = found ? found->childCount() : topLevelItemCount();
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < n && !next; ++i) {
            QTreeWidgetItem* it = found ? found->child(i) : topLevelItem(i);
            if (it->text(0) == parts[p])
                next = it;
        }
        if (!next)
            return false;
        if (p + 1 < parts.size())
            next->setExpanded(true);
        found = next;
    }
    if (found)
        setCurrentItem(found);
    return found != nullptr;
}

void CRTreeDrop::AddNode(QTreeWidgetItem* parent, const CRTreeNode& node)
{
    for (const auto& child : node.children)
        AddNode(NewItem(parent, child->name, kFolderImage, nullptr), *child);
    for (const auto& item : node.items)
        NewItem(parent, item->name, item->kind, item->data);
}

void CRTreeDrop::FillFromNode(const CRTreeNode& node)
{
    clear();
    // A node with a name or items of its own becomes the single root; otherwise its children each
    // become a top-level entry.
    if (!node.name.isEmpty() || !node.items.empty()) {
        QTreeWidgetItem* root = NewItem(nullptr, node.name, kFolderImage, nullptr);
        AddNode(root, node);
        root->setExpanded(true);
        return;
    }
    for (const auto& child : node.children) {
        QTreeWidgetItem* root = NewItem(nullptr, child->name, kFolderImage, nullptr);
        AddNode(root, *child);
        root->setExpanded(true);
    }
}

QTreeWidgetItem* CRTreeDrop::NewItem(QTreeWidgetItem* parent, const QString& text, int image, void* data)
{
    auto* it = parent ? new QTreeWidgetItem(parent, QStringList{text}) : new QTreeWidgetItem(this, QStringList{text});
    // Entries without data read back as null in GetSelData, which is how folders differ from
    // entries that carry some.
    if (data)
        it->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(data)));
    if (m_pImages && image >= 0 && image < m_pImages->size())
        it->setIcon(0, QIcon(m_pImages->at(image)));
    return it;
}

void CRTreeDrop::FillFromItems(const std::vector<std::unique_ptr<CRTreeItem>>& items)
{
    clear();
    QTreeWidgetItem* root = NewItem(nullptr, QString(), 1, nullptr);
    // The folder chain of the previous item: sorted paths share their leading folders.
    QStringList chainParts;
    std::vector<QTreeWidgetItem*> chain;
    for (const auto& item : items) {
        QStringList parts = item->path.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts);
        QString leaf = item->name;
        // An item without a name is called by the last part of its path, which then isn't made a
        // folder.
        if (leaf.isEmpty() && !parts.isEmpty())
            leaf = parts.takeLast();
        qsizetype same = 0;
        while (same < parts.size() && same < chainParts.size() && parts[same] == chainParts[same])
            ++same;
        // Keeps only the folders shared with the previous item: after a/b, the path a/c keeps a
        // and adds c beneath it. Just the previous chain is compared, so unsorted paths such as a,
        // b, a would produce folder a twice.
        chain.resize(size_t(same));
        chainParts = parts.mid(0, same);
        for (qsizetype p = same; p < parts.size(); ++p) {
            chain.push_back(NewItem(chain.empty() ? root : chain.back(), parts[p], 0, nullptr));
            chainParts.push_back(parts[p]);
        }
        NewItem(chain.empty() ? root : chain.back(), leaf, item->kind, item->data);
    }
    root->setExpanded(true);
}

void* CRTreeDrop::GetSelData() const
{
    const QTreeWidgetItem* it = currentItem();
    return it ? reinterpret_cast<void*>(it->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

void CRDropContTree::CreateChild(const QFont* font, int value)
{
    auto* tree = new CRTreeDrop(this);
    tree->setObjectName(QStringLiteral("100"));
    if (font)
        tree->setFont(*font);
    SetChild(tree);
}

CRTreeDrop* CRDropContTree::GetTree() const
{
    return static_cast<CRTreeDrop*>(GetChild());
}

// --- managers -------------------------------------------------------------------------------

bool CRDropMgr::CanOpen()
{
    if (m_pCont->m_pLastMgr != this)
        return true;
    // A click on the button first takes the focus, which cancels the popup, and then asks to open
    // it. Within GuardMs that counts as closing; forgetting the manager lets the next click open.
    if (CRDropCont::Tick() - m_pCont->m_nCloseTime < quint32(CRDropCont::GuardMs)) {
        Close(true);
        return false;
    }
    return !m_pCont->isVisible();
}

void CRDropMgr::Close(bool forget)
{
    m_pCont->m_bResized = 0;
    m_pCont->m_bPicked = 0;
    m_pCont->m_pCurMgr = nullptr;
    // When not forgotten, the close time and manager remain for CanOpen to test.
    if (forget) {
        m_pCont->m_nCloseTime = 0;
        m_pCont->m_pLastMgr = nullptr;
    }
    m_pCont->hide();
}

// Places the popup below the anchor. A stored size of 0 means the anchor's width and four inches
// of height; the minimum is one inch by half an inch. At 96 dpi an anchor 60 wide and 20 high at
// (10, 10) gives left 10, top 30, right 106, bottom 414.
void CRDropMgr::GetDropRect(RECT& rect)
{
    int dx = 96;
    int dy = 96;
    DpiOf(m_pCont, dx, dy);
    RECT anchor{};
    GetAnchorRect(anchor);
    const int w = std::max(m_nWidth ? int(m_nWidth) : anchor.Width(), dx);
    const int h = std::max(m_nHeight ? int(m_nHeight) : 4 * dy, dy / 2);
    rect = {anchor.left, anchor.bottom, anchor.left + w, anchor.bottom + h};
}

void CRDropMgr::Open()
{
    m_pCont->m_pCurMgr = this;
    // Filled before the rectangle is worked out, so that AdjustRect can go by the entries.
    Fill();
    RECT r{};
    GetDropRect(r);
    AdjustRect(r);
    // Taken after AdjustRect, because mouseMoveEvent puts the popup back at this corner while it
    // is being sized.
    m_pCont->m_nAnchorX = r.left;
    m_pCont->m_nAnchorY = r.top;
    m_pCont->setGeometry(r.left, r.top, r.Width(), r.Height());
    m_pCont->show();
    m_pCont->raise();
    m_pCont->activateWindow();
    if (QWidget* child = m_pCont->GetChild())
        child->setFocus();
    SelectCurrent();
    // From here on, only a drag by the user marks the size as one to store.
    m_pCont->m_bResized = 0;
    m_pCont->update();
}
