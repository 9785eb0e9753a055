// Input of the drawing windows: mouse events to the tool stack, wheel zoom at the cursor, the
// key map, the full-window crosshair lines and the doxel tooltips.
#include "drawing/window/WndDwgLt.h"

#include "drawing/display/DwgVwMap.h"
#include "foundation/DoxEdCmds.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/QtRect.h"
#include "foundation/SbvPrefs.h"
#include "model/doxels/SbvDox.h"

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>

namespace {

bool ShiftHeld() { return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier; }

}  // namespace

// Gives screen coordinates, so callers map them to the viewport. The hook stands in for the system
// cursor and is the counterpart of setCursorPos in WheelAt.
QPoint CRWndDwgLt::CursorPos() const
{
    const auto& hook = GetDwgWndHooks().cursorPos;
    return hook ? hook() : QCursor::pos();
}

void CRWndDwgLt::DispatchTool(int event, const QMouseEvent& mouse)
{
    if (!m_tools || !GetDwg())
        return;
    const QPoint at = mouse.position().toPoint();
    m_tools->Dispatch(event, MouseKeyFlags(mouse.buttons(), mouse.modifiers()), at.x(), at.y());
    // Read after the event, because handling it may have put another tool on top.
    viewport()->setCursor(m_tools->TopCursor());
}

// Tooltip events end here whether or not there is a text, so the base class does not see them. The
// doxel under the pointer is looked up afresh for each request.
bool CRWndDwgLt::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        CSorbelDwg* dwg = GetDwg();
        QString text;
        if (dwg && viewport()->rect().contains(help->pos())) {
            const POINT at = m_view->WndToDwg(help->pos().x(), help->pos().y());
            if (CSbvDox* dox = dwg->HitTestDox(at, m_view->GetSensitivityImg(), m_view.get(), QString())) {
                // The doxel hit is first mapped through the drawing's edit state; the last
                // argument of GetTipText is 1 when the result is the doxel being edited.
                const CSbvDox* shown = dwg->MapEditDox(dox);
                const POINT dwgAt = at;
                text = shown->GetTipText(m_view.get(), &dwgAt, shown == dwg->GetEditDox() ? 1 : 0);
            }
        }
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // A tip is at most four inches of the screen wide.
            QToolTip::showText(help->globalPos(), QStringLiteral("<p style='white-space:pre-wrap'>%1</p>")
                                                      .arg(text.toHtmlEscaped()),
                               viewport(), QRect(), -1);
            // Remembered so that mouseMoveEvent hides the tip once the pointer leaves this point.
            m_tipShown = true;
            m_tipPt = help->pos();
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void CRWndDwgLt::mousePressEvent(QMouseEvent* event)
{
    switch (event->button()) {
    case Qt::LeftButton:
        // Keys reach the window only while it has the focus, so a left click takes it before the
        // tool sees the press.
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
        DispatchTool(EvLButtonDown, *event);
        break;
    case Qt::MiddleButton: DispatchTool(EvMButtonDown, *event); break;
    case Qt::RightButton: DispatchTool(EvRButtonDown, *event); break;
    default: break;
    }
}

void CRWndDwgLt::mouseReleaseEvent(QMouseEvent* event)
{
    switch (event->button()) {
    case Qt::LeftButton: DispatchTool(EvLButtonUp, *event); break;
    case Qt::MiddleButton: DispatchTool(EvMButtonUp, *event); break;
    case Qt::RightButton: DispatchTool(EvRButtonUp, *event); break;
    default: break;
    }
}

void CRWndDwgLt::mouseDoubleClickEvent(QMouseEvent* event)
{
    switch (event->button()) {
    case Qt::LeftButton: DispatchTool(EvLButtonDblClk, *event); break;
    case Qt::MiddleButton:
        // Posted, so the zoom runs after this mouse event is finished. This button's double click
        // does not go to the tools.
        if (GetDwg())
            PostToSelf(CmdZoomFull);
        break;
    case Qt::RightButton: DispatchTool(EvRButtonDblClk, *event); break;
    default: break;
    }
}

void CRWndDwgLt::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // A move event that repeats the tip's own position must not hide it.
    if (m_tipShown && at != m_tipPt) {
        QToolTip::hideText();
        m_tipShown = false;
    }
    DispatchTool(EvMouseMove, *event);
    UpdateCrosshair(at.x(), at.y());
    // While the rubber shape is on, each move repaints the whole viewport.
    if (m_rubber != RubberOff)
        viewport()->update();
}

// Zooms one step per 120 units and carries the remainder to the next call, so fine-grained wheels
// add up. With a rest of 50, a delta of 200 makes 250: two steps in and a rest of 10. Returns
// whether the zoom changed.
bool CRWndDwgLt::WheelAt(int delta, POINT client)
{
    const QSize size = ClientSize();
    // Taken before zooming, as the same window position stands for another image point afterwards.
    const POINT noted = m_view->WndToImg(client.x, client.y);
    int rest = m_wheelRest + delta;
    bool changed = false;
    for (; rest >= 120; rest -= 120)
        changed |= m_view->ZoomIn(size.width(), size.height(), &client);
    for (; rest <= -120; rest += 120)
        changed |= m_view->ZoomOut(size.width(), size.height(), &client);
    m_wheelRest = short(rest);
    // When no step had an effect, the cursor must not be moved; the remainder has been stored all
    // the same.
    if (!changed)
        return false;
    UpdateScroll();
    viewport()->update();
    // The image point that was under the cursor stays under it.
    const POINT now = m_view->ImgToWnd(noted.x, noted.y);
    const QPoint screen = viewport()->mapToGlobal(QPoint(now.x, now.y));
    if (const auto& hook = GetDwgWndHooks().setCursorPos)
        hook(screen);
    else
        QCursor::setPos(screen);
    return true;
}

void CRWndDwgLt::wheelEvent(QWheelEvent* event)
{
    // Accepted first, so the wheel never scrolls a parent, even without a drawing. The base class
    // is not called either, which keeps its own scrolling out.
    event->accept();
    if (!GetDwg())
        return;
    // Taken from CursorPos() and not from the event, so that it agrees with the hooks that read
    // and move the cursor.
    const QPoint at = viewport()->mapFromGlobal(CursorPos());
    if (!viewport()->rect().contains(at))
        return;
    WheelAt(event->angleDelta().y(), POINT{at.x(), at.y()});
}

void CRWndDwgLt::timerEvent(QTimerEvent* event)
{
    // The timer's id travels in the argument that holds x for mouse events.
    if (m_tools)
        m_tools->Dispatch(EvTimer, 0, event->timerId(), 0);
}

// Turns a Qt key into the codes MapKey switches on; 0 means no code, and keyPressEvent then leaves
// the key to the parent. The number pad matters: the separate Up arrow gives 0x26 + kExtended,
// which steps a page, while the one on the pad gives plain 0x26, which the map below does not
// hold.
int CRWndDwgLt::KeyCode(const QKeyEvent& event)
{
    const int key = event.key();
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    // Keys that have a number-pad twin are extended when they are not on the number pad.
    auto twin = [keypad](int vk) { return keypad ? vk : vk + kExtended; };
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return: return 13;
    case Qt::Key_Enter: return keypad ? 13 + kExtended : 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return twin(0x21);
    case Qt::Key_PageDown: return twin(0x22);
    case Qt::Key_End: return twin(0x23);
    case Qt::Key_Home: return twin(0x24);
    case Qt::Key_Left: return twin(0x25);
    case Qt::Key_Up: return twin(0x26);
    case Qt::Key_Right: return twin(0x27);
    case Qt::Key_Down: return twin(0x28);
    case Qt::Key_Insert: return twin(0x2D);
    case Qt::Key_Delete: return twin(0x2E);
    case Qt::Key_Plus: return keypad ? 107 : 187;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Equal: return 187;
    // Off the number pad the asterisk shares the code of the digit 8, just as plus shares that of
    // the equals sign.
    case Qt::Key_Asterisk: return keypad ? 106 : 0x38;
    default: break;
    }
    // Function keys run on from 112, so F5 gives 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    // Digits on the pad start at 0x60, so a 5 there gives 0x65; elsewhere Qt's value is already
    // the character code.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? 0x60 + (key - Qt::Key_0) : key;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key;
    return 0;
}

// True means the key is used, even with both commands 0: the modifier keys and Delete act right
// here. Otherwise the caller runs whichever command was set.
bool CRWndDwgLt::MapKey(int key, int& edCmd, int& wndCmd)
{
    // Cleared first, so an unmapped key leaves no command from an earlier call.
    edCmd = 0;
    wndCmd = 0;
    switch (key) {
    case 8: edCmd = CmdEdUndo; return true;
    case 13:
    case 'S':
    case 13 + kExtended: edCmd = CmdEdSelect; return true;
    case 16:
    case 17: SetModifierKey(true); return true;
    case 27:
        // Escape ends a waiting zoom rectangle as the command given again does.
        if (IsZoomRectTool())
            wndCmd = CmdZoomRect;
        else
            edCmd = RDoxEdCmd::Cancel;
        return true;
    case 'D': edCmd = RDoxEdCmd::EditDesc; return true;
    case 'F': wndCmd = CmdZoomFull; return true;
    case 'G': edCmd = RDoxEdCmd::AddDisconnectedPt; return true;
    case 'H': wndCmd = CmdXHair; return true;
    // A quarter turn from the view's present angle, backwards with Shift, brought back into 0 to
    // 270: 270 + 90 becomes 0, and 0 - 90 becomes 270, which is CmdRotate0 + 3.
    case 'O': {
        int angle = m_view->GetImgRotation() + (ShiftHeld() ? -90 : 90);
        if (angle >= 360)
            angle -= 360;
        if (angle < 0)
            angle += 360;
        wndCmd = CmdRotate0 + angle / 90;
        return true;
    }
    case 'R': wndCmd = CmdZoomRect; return true;
    case 0x21 + kExtended: wndCmd = CmdPrevDwg; return true;
    case 0x22 + kExtended: wndCmd = CmdNextDwg; return true;
    case 0x26 + kExtended: wndCmd = CmdPrevPage; return true;
    case 0x28 + kExtended: wndCmd = CmdNextPage; return true;
    case 0x2E + kExtended: OnDeleteKey(); return true;
    default: return false;
    }
}

void CRWndDwgLt::RunKeyCommands(int edCmd, int wndCmd)
{
    // A key never creates the editor.
    if (edCmd && m_editor && m_editor->UpdateCmd(edCmd).enabled)
        m_editor->OnCmd(edCmd, -1, 0);
    // Window commands go through the virtual PostWndCommand, so a derived window can handle them
    // in its own way.
    if (wndCmd)
        PostWndCommand(UINT(wndCmd));
}

// The qualified call keeps to this class's key map even when the window is a CRWndDwg, which
// overrides MapKey. A mapped key counts as handled even if the editor has its command disabled.
bool CRWndDwgLt::HandleKey(int key)
{
    int edCmd = 0, wndCmd = 0;
    if (!CRWndDwgLt::MapKey(key, edCmd, wndCmd))
        return false;
    RunKeyCommands(edCmd, wndCmd);
    return true;
}

void CRWndDwgLt::keyPressEvent(QKeyEvent* event)
{
    const int key = KeyCode(*event);
    // Unmapped keys go to the parent: the scroll area's own arrow-key scrolling would move the
    // view past the view manager.
    if (key && HandleKey(key))
        event->accept();
    else
        event->ignore();
}

void CRWndDwgLt::keyReleaseEvent(QKeyEvent* event)
{
    // Ends the state that MapKey set when the key went down; Shift and Control share it.
    if (event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control)
        SetModifierKey(false);
    QAbstractScrollArea::keyReleaseEvent(event);
}

void CRWndDwgLt::focusOutEvent(QFocusEvent* event)
{
    // The editor is told which widget now has the focus; this is null when none in the program has
    // it.
    if (m_editor)
        m_editor->OnKillFocus(QApplication::focusWidget());
    QAbstractScrollArea::focusOutEvent(event);
}

void CRWndDwgLt::SetModifierKey(bool down)
{
    if (m_editor)
        m_editor->SetModifierKey(down);
}

// Crosshair lines. Qt paints only inside paint events, so "drawing" the XOR lines marks them
// drawn and repaints their strips; the paint then lays them over the picture.

void CRWndDwgLt::ReadCrosshairSettings()
{
    CSbvPrefs* prefs = GetAppPrefs();
    // This runs on every mouse move, so the values are read again only when the stamp reports a
    // change.
    if (!m_xhairStamp.Moved(prefs))
        return;
    const RXHairLinePrefs lines = ReadXHairLinePrefs();
    m_xhairWidth = lines.width;
    m_xhairUse = lines.use;
    m_xhairColor = lines.colour;
    m_xhairCursor = 1;
    prefs->ReadInt(RPref::DwgView_XHairCursor, m_xhairCursor);
}

// Without preferences the struct's own defaults are returned.
RXHairLinePrefs ReadXHairLinePrefs()
{
    RXHairLinePrefs lines;
    CSbvPrefs* prefs = GetAppPrefs();
    if (!prefs)
        return lines;
    DWORD color = 0xFF0000;
    prefs->ReadInt(RPref::DwgView_XHairWidth, lines.width);
    prefs->ReadBool(RPref::DwgView_XHairUse, lines.use);
    prefs->ReadHex(RPref::DwgView_XHairColor, color);
    // The complement is kept because the lines are painted with XOR: over white, a channel of 200
    // is stored as 55, and 255 XOR 55 gives 200 again. Over other backgrounds the colour differs.
    lines.colour = RGB(255 - GetRValue(color), 255 - GetGValue(color), 255 - GetBValue(color));
    return lines;
}

// Marks only the two strips around the lines, with a margin: width 1 gives w = 3 and strips of 6
// pixels. It works from m_xhairPt, so to remove lines it must run before the point changes.
void CRWndDwgLt::InvalidateCrosshair()
{
    const int w = std::max(m_xhairWidth, 1) + 2;
    const QRect client = viewport()->rect();
    viewport()->update(QRect(0, m_xhairPt.y - w, client.width(), 2 * w));
    viewport()->update(QRect(m_xhairPt.x - w, 0, 2 * w, client.height()));
}

void CRWndDwgLt::UpdateCrosshair(int x, int y)
{
    ReadCrosshairSettings();
    // The old lines go first, while m_xhairPt still holds their place; otherwise they would stay
    // on the screen.
    if (m_xhairDrawn) {
        InvalidateCrosshair();
        m_xhairDrawn = false;
        m_xhairTimer->stop();
    }
    // Needs the preference, a token from SetCrosshairWanted and a point inside the viewport.
    if (m_xhairUse && m_xhairWanted && viewport()->rect().contains(x, y)) {
        m_xhairPt = {x, y};
        m_xhairDrawn = true;
        InvalidateCrosshair();
        m_xhairTimer->start();
    }
}

void CRWndDwgLt::PaintCrosshair(QPainter& dc) const
{
    if (!m_xhairDrawn)
        return;
    const QRect client = viewport()->rect();
    // Saved and restored so that the XOR mode and the pen do not affect later painting.
    dc.save();
    dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    dc.setPen(QPen(QColor(GetRValue(m_xhairColor), GetGValue(m_xhairColor), GetBValue(m_xhairColor)),
                   std::max(m_xhairWidth, 1), Qt::SolidLine, Qt::FlatCap));
    dc.drawLine(0, m_xhairPt.y, client.width(), m_xhairPt.y);
    dc.drawLine(m_xhairPt.x, 0, m_xhairPt.x, client.height());
    dc.restore();
}

// The token says who wants the lines; null means nobody. A new token draws them at the cursor at
// once, without waiting for a move. The result is true only when the lines are on, wanted and the
// cursor setting is 0.
bool CRWndDwgLt::SetCrosshairWanted(const void* token)
{
    if (token != m_xhairWanted) {
        m_xhairWanted = token;
        if (!token) {
            EraseCrosshair();
        } else {
            const QPoint at = viewport()->mapFromGlobal(CursorPos());
            UpdateCrosshair(at.x(), at.y());
        }
    }
    // Read here too, since neither an unchanged token nor the erasing branch has refreshed the
    // settings.
    ReadCrosshairSettings();
    return m_xhairUse && m_xhairWanted && m_xhairCursor == 0;
}

bool CRWndDwgLt::ToggleCrosshair(POINT& client)
{
    CSbvPrefs* prefs = GetAppPrefs();
    if (!prefs)
        return false;
    ReadCrosshairSettings();
    // Only the preference is written; the UpdateCrosshair call below reads it back and then draws
    // or removes the lines.
    prefs->WriteInt(RPref::DwgView_XHairUse, m_xhairUse ? 0 : 1);
    const QPoint at = viewport()->mapFromGlobal(CursorPos());
    UpdateCrosshair(at.x(), at.y());
    client = {at.x(), at.y()};
    return true;
}

// Also hides the tool's feedback, even when no lines were drawn.
void CRWndDwgLt::EraseCrosshair()
{
    if (m_xhairDrawn) {
        InvalidateCrosshair();
        m_xhairDrawn = false;
        m_xhairTimer->stop();
    }
    if (m_tools && m_tools->IsFeedbackShown())
        m_tools->HideFeedback();
}
