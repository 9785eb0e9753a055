// The root window: life cycle, the window events it turns into element events, notifications
// and layout.
#include "guikit/GuiRoot.h"

#include "foundation/Font.h"
#include "foundation/QtRect.h"
#include "guikit/GuiCtrlEdit.h"
#include "guikit/GuiDropTarget.h"
#include "guikit/GuiEdit.h"
#include "guikit/GuiKeys.h"
#include "guikit/GuiMsHndlr.h"
#include "guikit/GuiRootDrop.h"
#include "guikit/GuiToolTip.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace {

// The root is both a Qt widget and the top container of the element tree. Qt events reach it
// first, become mouse types, virtual keys or notification codes, and go on to the mouse handler,
// the focused element or the tree. Codes posted to itself come back through customEvent to
// OnNotifyMsg, while codes for the parent window are posted to that window. ForgetSubtree drops
// the references the root and its helpers hold into a subtree.
const COLORREF kPalette[CRGuiRoot::ClrCount] = {
    RGB(191, 219, 255), RGB(86, 125, 177),  RGB(255, 182, 114), RGB(208, 84, 6),
    RGB(172, 193, 222), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 200, 200),
    RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(228, 236, 247), RGB(211, 221, 228), RGB(249, 252, 253), RGB(255, 213, 141),
    RGB(241, 193, 95),  RGB(249, 217, 159), RGB(240, 240, 240), RGB(208, 215, 229),
    RGB(17, 40, 26),    RGB(158, 182, 206), RGB(242, 149, 54),  RGB(0, 0, 0),
    RGB(255, 255, 255), RGB(192, 192, 192), RGB(0, 0, 0),       RGB(63, 63, 63),
};

int DropEffects(Qt::DropActions actions)
{
    int effects = 0;
    if (actions & Qt::CopyAction)
        effects |= DROPEFFECT_COPY;
    if (actions & Qt::MoveAction)
        effects |= DROPEFFECT_MOVE;
    if (actions & Qt::LinkAction)
        effects |= DROPEFFECT_LINK;
    return effects;
}

// Several bits give one action, with copy before move before link: COPY | MOVE becomes CopyAction.
Qt::DropAction DropAction(int effect)
{
    if (effect & DROPEFFECT_COPY)
        return Qt::CopyAction;
    if (effect & DROPEFFECT_MOVE)
        return Qt::MoveAction;
    if (effect & DROPEFFECT_LINK)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

// The key state handed to drop targets carries no middle button.
int KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    return MouseKeyFlags(buttons & ~Qt::MiddleButton, modifiers);
}

// An element counts as part of its own subtree; null on either side gives false.
bool Contains(CRGui* subtree, const CRGui* element)
{
    if (!subtree || !element)
        return false;
    if (subtree == element)
        return true;
    return subtree->IsContainer() && static_cast<CRGuiCont*>(subtree)->IsAncestorOf(element);
}

}  // namespace

QEvent::Type CRGuiNotifyEvent::EventType()
{
    // The type is registered once, on first use. The number is only a hint, and Qt hands out
    // another if it is taken, so events have to be compared with this function's result.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType(QEvent::User + 124));
    return type;
}

CRGuiRoot::CRGuiRoot(QWidget* parent) : QWidget(parent), m_path(this)
{
    m_strType = QStringLiteral("Root");
    m_pRoot = this;
    // Each root has its own copy of the palette.
    std::copy(std::begin(kPalette), std::end(kPalette), m_colors);
    ImageListAddBitmap(&m_images, QStringLiteral("Veltrano"), 600, RGB(255, 0, 255), 20);
    m_pToolTip = std::make_unique<CRGuiToolTip>(this);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to fill the whole clip itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without compression Qt does not merge several typed characters into one key event.
    setAttribute(Qt::WA_KeyCompression, false);
    InitMetrics();
}

CRGuiRoot::~CRGuiRoot()
{
    // The elements hear that the focus is gone; the parent window is closing with the root.
    if (m_pFocus) {
        m_pPendingFocus = nullptr;
        // The elements are given both paths, so the old one is copied before the member is reset.
        // They are told from the deepest up, with m_pFocus already null.
        const RGuiPath old = m_path;
        m_pFocus = nullptr;
        m_path.SetPathTo(nullptr);
        for (int d = RGuiPath::MaxDepth; d >= 1; --d) {
            if (CRGui* e = old.GetPathElement(d))
                e->OnFocusChange(old, m_path);
        }
    }
    m_bReady = 0;
    // Handler, list, tip and edit control can refer to elements, so they go before the tree does.
    m_pMsHndlr.reset();
    m_pRetired.reset();
    m_pDropDown.reset();
    m_pToolTip.reset();
    m_pActiveCtrl = nullptr;
    m_pEdit.reset();
    m_pDropTarget.reset();
    // The tree goes while the root's members still exist: element destructors may call it.
    for (auto& item : m_items)
        item.reset();
    m_items.clear();
    while (!m_fonts.empty())
        m_fonts.pop_back();
}

void CRGuiRoot::Create(const RECT& rect, QWidget* parent, int id)
{
    setParent(parent);
    setObjectName(QStringLiteral("RGuiRoot%1").arg(id));
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // setParent hides a widget, so it has to be shown again.
    show();
}

void CRGuiRoot::InitMetrics()
{
    m_bReady = 1;
    // The first focusInEvent reads this flag and moves the focus into the tree.
    m_bFocusNeverSet = 1;
    const QFontMetrics fm(GetFont(0));
    m_nTextHeight = fm.height();
    m_nLineHeight = m_nTextHeight + 4;
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_nHScrollHeight = m_nHScrollArrow = extent;
    m_nVScrollWidth = m_nVScrollArrow = extent;
    // EnableDrop makes the same call when the root is ready by then; otherwise it happens here.
    if (m_pDropTarget)
        setAcceptDrops(true);
}

// --- element tree ---------------------------------------------------------------------------

bool CRGuiRoot::CanLeave()
{
    return m_pFocus ? m_pFocus->CanLeave() : true;
}

int CRGuiRoot::OnNotify(int code, RGuiArg arg)
{
    if (code == RGuiCode::Command) {
        // For a command, the argument is the command id. It becomes the code the parent window
        // receives.
        PostNotify(int(arg), 0);
        return 1;
    }
    return CRGuiCont::OnNotify(code, arg);
}

// The arguments are ignored: the size comes from the widget. Each child is offered the full width
// and the height still left, then uses up what it took. At height 600, a first child that settles
// on 30 puts the second at y = 30 with 570 on offer.
void CRGuiRoot::SetSize(int, int)
{
    const int w = width();
    const int h = height();
    m_cx = w;
    m_cy = h;
    int remaining = h;
    for (int i = 0; i < GetCount(); ++i) {
        CRGuiContItem& item = GetItem(i);
        item.m_pChild->SetSize(w, remaining);
        item.m_nX = 0;
        item.m_nY = h - remaining;
        remaining -= item.m_pChild->m_cy;
    }
}

void CRGuiRoot::Relayout()
{
    CRGuiCont::Relayout();
    update();
    if (m_pPendingFocus) {
        CRGui* pending = m_pPendingFocus;
        // The member is cleared first, so a layout or notification set off by the focus change
        // does not start it again.
        m_pPendingFocus = nullptr;
        SetFocusElem(pending, true);
    }
}

// --- notifications --------------------------------------------------------------------------

void CRGuiRoot::PostNotify(int code, RGuiArg arg)
{
    // The event is delivered later from the event loop, so a pointer passed as arg must still be
    // valid then. Without a parent the notification is dropped.
    if (QWidget* parent = parentWidget())
        QCoreApplication::postEvent(parent, new CRGuiNotifyEvent(code, arg));
}

void CRGuiRoot::PostSelf(int code, RGuiArg arg)
{
    QCoreApplication::postEvent(this, new CRGuiNotifyEvent(code, arg));
}

void CRGuiRoot::OnNotifyMsg(int code, RGuiArg arg)
{
    if (CRGuiMsHndlr* handler = m_pMsHndlr.get()) {
        // The answer settles two things apart: the End values remove the handler, and the
        // NotHandled values let the code go on. NotHandledEnd does both.
        const int d = handler->OnNotify(code, arg);
        if (d == CRGuiMsHndlr::HandledEnd || d == CRGuiMsHndlr::NotHandledEnd)
            EndMouseHandler(handler);
        if (d == CRGuiMsHndlr::Handled || d == CRGuiMsHndlr::HandledEnd)
            return;
    }
    // A nonzero answer from the focused element keeps the defaults below from running.
    if (m_pFocus && m_pFocus->OnNotify(code, arg))
        return;
    switch (code) {
    case RGuiCode::DropChoice:
        CloseDropDown();
        break;
    case RGuiCode::TakeFocus:
        if (m_pPendingFocus) {
            CRGui* pending = m_pPendingFocus;
            m_pPendingFocus = nullptr;
            SetFocusElem(pending, true);
        }
        break;
    case RGuiCode::FocusDown:
    case RGuiCode::FocusNext:
        MoveFocus(RGuiPath::StepNext);
        break;
    case RGuiCode::FocusPrev:
    case RGuiCode::FocusUp:
        MoveFocus(RGuiPath::StepPrev);
        break;
    case RGuiCode::EditTyped:
        if (m_pActiveCtrl && !m_pActiveCtrl->IsHidden())
            PlaceCtrl(false);
        break;
    case RGuiCode::Validate:
        if (m_pFocus)
            m_pFocus->CanLeave();
        break;
    case RGuiCode::Enter:
        // Enter acts like Tab while there is somewhere to move; when the move fails, the parent
        // window gets it.
        if (!MoveFocus(RGuiPath::StepNext))
            PostNotify(code, arg);
        break;
    case RGuiCode::Escape:
        PostNotify(code, arg);
        break;
    default:
        break;
    }
}

bool CRGuiRoot::OnEditCommand(int id)
{
    return m_pFocus && m_pFocus->OnNotify(RGuiCode::EditCommand, id) != 0;
}

bool CRGuiRoot::IsEditCommandEnabled(int id)
{
    bool enabled = false;
    if (m_pFocus && id == ID_EDIT_COPY)
        m_pFocus->OnNotify(RGuiCode::UpdateCommand, reinterpret_cast<RGuiArg>(&enabled));
    // The element writes its answer through the pointer during the call; if it writes nothing, the
    // command stays disabled.
    return enabled;
}

void CRGuiRoot::customEvent(QEvent* e)
{
    if (e->type() == CRGuiNotifyEvent::EventType()) {
        const auto* n = static_cast<CRGuiNotifyEvent*>(e);
        OnNotifyMsg(n->m_nCode, n->m_nArg);
        return;
    }
    QWidget::customEvent(e);
}

// --- window events --------------------------------------------------------------------------

bool CRGuiRoot::event(QEvent* e)
{
    if (m_pToolTip)
        m_pToolTip->RelayEvent(e);
    // Swallowing this event keeps Qt's own tip from appearing beside the root's.
    if (e->type() == QEvent::ToolTip)
        return true;
    return QWidget::event(e);
}

bool CRGuiRoot::focusNextPrevChild(bool)
{
    // Tab and Shift+Tab belong to the element tree.
    return false;
}

void CRGuiRoot::paintEvent(QPaintEvent* e)
{
    // A painter already set means painting is under way. The font and clip state belong to that
    // one painter, so a nested paint is refused.
    if (m_pDC)
        return;
    QPainter painter(this);
    m_pDC = &painter;
    m_nSelFont = -1;
    SelectFontIndex(0);
    const QRect r = e->rect();
    // RECT excludes its right and bottom edges while QRect::right() includes them, hence the sums:
    // left 10 and width 20 give 30.
    const RECT clip{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    FillBackground(clip);
    Paint(clip);
    DrawTrackLines(painter);
    // The painter is local, so the pointer must not outlive this function.
    m_pDC = nullptr;
    m_nSelFont = -1;
    m_nClipNesting = 0;
}

void CRGuiRoot::keyPressEvent(QKeyEvent* e)
{
    m_modifiers = e->modifiers();
    const int vk = VkFromKeyEvent(e);
    const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
    bool handled = false;
    if (IsTreeKey(vk, ctrl)) {
        CRGui* target = m_pFocus ? m_pFocus : static_cast<CRGui*>(this);
        handled = target->OnKeyDown(vk);
        // Insert and Delete that no element wanted go to the parent window and count as handled.
        if (!handled && (vk == VK_INSERT || vk == VK_DELETE)) {
            PostNotify(RGuiCode::KeyNotHandled, vk);
            handled = true;
        }
    }
    const char32_t ch = CharFromKeyEvent(e);
    // These characters come from keys that were already offered as virtual keys above, such as 9
    // for Tab, so one press does not act twice.
    const bool excluded = ch == 3 || ch == 9 || ch == 13 || ch == 22 || ch == 24 || ch == 27 || ch == 127;
    if (ch && !excluded) {
        CRGui* target = m_pFocus ? m_pFocus : static_cast<CRGui*>(this);
        // OnChar stands first so that it runs even when OnKeyDown has handled the key.
        handled = target->OnChar(ch) || handled;
    }
    if (handled)
        e->accept();
    else
        QWidget::keyPressEvent(e);
}

bool CRGuiRoot::OnKeyDown(int vk)
{
    int code = -1;
    RGuiArg arg = 0;
    switch (vk) {
    case VK_TAB: code = IsShiftDown() ? RGuiCode::FocusPrev : RGuiCode::FocusNext; break;
    case VK_RETURN: code = RGuiCode::Enter; break;
    case VK_ESCAPE: code = RGuiCode::Escape; break;
    case VK_UP: code = RGuiCode::FocusUp; break;
    case VK_DOWN: code = RGuiCode::FocusDown; break;
    case 'C': code = RGuiCode::EditCommand; arg = ID_EDIT_COPY; break;
    case 'V': code = RGuiCode::EditCommand; arg = ID_EDIT_PASTE; break;
    case 'X': code = RGuiCode::EditCommand; arg = ID_EDIT_CUT; break;
    default: return false;
    }
    // C, V and X are commands only with Ctrl; plain letters answer false here and reach the
    // element through OnChar.
    if (code == RGuiCode::EditCommand && !IsCtrlDown())
        return false;
    OnNotifyMsg(code, arg);
    return true;
}

void CRGuiRoot::MouseFromQt(int type, QMouseEvent* e)
{
    m_modifiers = e->modifiers();
    // The cursor of the current kind comes back before every move; handlers set their own.
    if (type == RGM_MOVE && !m_pMsHndlr)
        SetElementCursor(nullptr);
    const QPoint p = e->position().toPoint();
    OnMouseEvent(type, MouseKeyFlags(e->buttons(), e->modifiers()), p.x(), p.y());
}

void CRGuiRoot::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        MouseFromQt(RGM_LDOWN, e);
    else if (e->button() == Qt::RightButton)
        MouseFromQt(RGM_RDOWN, e);
    else
        QWidget::mousePressEvent(e);
}

void CRGuiRoot::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        MouseFromQt(RGM_LUP, e);
    else if (e->button() == Qt::RightButton)
        MouseFromQt(RGM_RUP, e);
    else
        QWidget::mouseReleaseEvent(e);
}

// Qt sends this event in place of the second press, so a double click reaches the tree as down,
// up, double click, up.
void CRGuiRoot::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        MouseFromQt(RGM_LDBLCLK, e);
    else if (e->button() == Qt::RightButton)
        MouseFromQt(RGM_RDBLCLK, e);
    else
        QWidget::mouseDoubleClickEvent(e);
}

void CRGuiRoot::mouseMoveEvent(QMouseEvent* e)
{
    MouseFromQt(RGM_MOVE, e);
}

void CRGuiRoot::contextMenuEvent(QContextMenuEvent* e)
{
    // While a mouse handler is set, the click belongs to it, and accepting stops Qt from offering
    // the event to the parent. Otherwise the parent may show its menu.
    if (e->reason() == QContextMenuEvent::Mouse && m_pMsHndlr)
        e->accept();
    else
        e->ignore();
}

int CRGuiRoot::WheelLines(int delta)
{
    const int setting = QApplication::wheelScrollLines();
    if (setting <= 0)
        return 0;
    // Fine wheels send parts of a notch, so the rest is carried over. With 3 lines per notch,
    // three deltas of 50 give 0, 0 and -3, and 30 remains. Division truncates toward zero, so the
    // other direction works alike.
    m_nWheelRest += delta;
    const int notches = m_nWheelRest / 120;
    m_nWheelRest -= notches * 120;
    // A wheel turned away from the user scrolls up: negative lines.
    const int perNotch = std::min(setting, 10000);
    return -notches * perNotch;
}

void CRGuiRoot::wheelEvent(QWheelEvent* e)
{
    m_modifiers = e->modifiers();
    // With scrolling switched off the event is passed on, whereas a partial notch below is
    // accepted because WheelLines has stored it.
    if (QApplication::wheelScrollLines() <= 0) {
        e->ignore();
        return;
    }
    const int lines = WheelLines(e->angleDelta().y());
    if (lines == 0) {
        e->accept();
        return;
    }
    const QPoint global = e->globalPosition().toPoint();
    // An open list under the pointer gets the wheel first; if it does not use it, the tree is
    // asked.
    if (m_pDropDown && m_pDropDown->GetOwnerElement() && m_pDropDown->isVisible()) {
        const QPoint inDrop = m_pDropDown->mapFromGlobal(global);
        if (m_pDropDown->rect().contains(inDrop) && m_pDropDown->OnWheel(inDrop.x(), inDrop.y(), lines)) {
            e->accept();
            return;
        }
    }
    const QPoint p = mapFromGlobal(global);
    if (rect().contains(p) && OnWheel(p.x(), p.y(), lines))
        e->accept();
    else
        e->ignore();
}

void CRGuiRoot::timerEvent(QTimerEvent* e)
{
    if (e->timerId() == m_timer.timerId()) {
        // A timer tick travels as a mouse event at 0, 0 with the timer id in flags, so handlers
        // have to check the type before trusting the position.
        OnMouseEvent(RGM_TIMER, TimerId, 0, 0);
        return;
    }
    QWidget::timerEvent(e);
}

void CRGuiRoot::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    if (m_pFocus && m_pActiveCtrl) {
        // An active control takes the keyboard back from the root window unless m_bKeepWndFocus
        // holds it there.
        if (!m_bKeepWndFocus)
            m_pActiveCtrl->SetKeyboardFocus();
    } else if (m_bFocusNeverSet) {
        m_bFocusNeverSet = 0;
        MoveFocus(RGuiPath::StepNext);
    }
}

void CRGuiRoot::resizeEvent(QResizeEvent* e)
{
    // Visibility is read before the layout changes, since it decides whether the focus is to be
    // kept in view afterwards.
    const bool visible = IsFocusVisible();
    QWidget::resizeEvent(e);
    Relayout();
    KeepFocusInView(visible);
}

// --- drag and drop --------------------------------------------------------------------------

void CRGuiRoot::EnableDrop()
{
    if (m_pDropTarget)
        return;
    m_pDropTarget = std::make_unique<CRGuiDropTarget>(this);
    if (m_bReady)
        setAcceptDrops(true);
}

void CRGuiRoot::dragEnterEvent(QDragEnterEvent* e)
{
    if (!m_pDropTarget) {
        e->ignore();
        return;
    }
    const QPoint p = e->position().toPoint();
    const int effect = m_pDropTarget->OnDragOver(e->mimeData(), KeyState(e->buttons(), e->modifiers()),
                                                 p.x(), p.y(), false);
    // Qt asks again on every move only after an accepted enter.
    e->setDropAction(DropAction(effect));
    e->accept();
}

void CRGuiRoot::dragMoveEvent(QDragMoveEvent* e)
{
    if (!m_pDropTarget) {
        e->ignore();
        return;
    }
    const QPoint p = e->position().toPoint();
    const int effect = m_pDropTarget->OnDragOver(e->mimeData(), KeyState(e->buttons(), e->modifiers()),
                                                 p.x(), p.y(), true);
    // Unlike on enter, a move with no effect is ignored, which shows the drop as refused at this
    // spot.
    e->setDropAction(DropAction(effect));
    if (effect)
        e->accept();
    else
        e->ignore();
}

void CRGuiRoot::dragLeaveEvent(QDragLeaveEvent* e)
{
    if (m_pDropTarget)
        m_pDropTarget->OnDragLeave();
    e->accept();
}

void CRGuiRoot::dropEvent(QDropEvent* e)
{
    if (!m_pDropTarget) {
        e->ignore();
        return;
    }
    const QPoint p = e->position().toPoint();
    const int effect = m_pDropTarget->OnDrop(e->mimeData(), DropEffects(e->proposedAction()),
                                             DropEffects(e->possibleActions()), p.x(), p.y());
    if (effect) {
        // The action set here is what the drag source gets back, so it can tell a move from a
        // copy.
        e->setDropAction(DropAction(effect));
        e->accept();
    } else {
        e->ignore();
    }
}

// --- subtree bookkeeping --------------------------------------------------------------------

void CRGuiRoot::ForgetSubtree(CRGui* subtree)
{
    // The subtree must still be intact here, because the checks ask it about its descendants.
    if (Contains(subtree, m_pPendingFocus))
        m_pPendingFocus = nullptr;
    if (Contains(subtree, m_pFocus))
        SetFocusElem(nullptr, true);
    if (m_pToolTip && Contains(subtree, m_pToolTip->GetOwner()))
        m_pToolTip->Hide();
    if (m_pDropDown && Contains(subtree, m_pDropDown->GetOwnerElement()))
        CloseDropDown();
    if (m_pDropTarget && Contains(subtree, m_pDropTarget->m_pTarget))
        m_pDropTarget->m_pTarget = nullptr;
    if (m_pEdit && Contains(subtree, m_pEdit->GetElement())) {
        // Editing ends while the control still has its element; only then is it detached.
        if (m_pActiveCtrl == m_pEdit.get())
            EndInPlaceEdit();
        m_pEdit->Detach();
    }
}

void CRGuiRoot::RefreshFocusPath()
{
    // Indexes shift when siblings come or go, so the path is computed again from the focused
    // element. If that fails, the path is the root alone while m_pFocus stays.
    if (m_pFocus && !m_path.SetPathTo(m_pFocus))
        m_path.SetPathTo(nullptr);
}
