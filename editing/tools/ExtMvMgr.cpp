/*
 * Moves or rotates an extension instance with the mouse, changing only a copy until the user
 * presses OK. While the manager lives, a tool on the window's stack holds a pointer to it, and a
 * bar of four buttons lies over the visible part of the measurement. A left press either arms a
 * button, which acts on release, or starts a drag that shifts or turns the copy according to the
 * chosen mode. OK and Cancel are only posted to the window. Points arrive in drawing pixels, while
 * buttons and rotation work in window pixels, and each change is followed by a new layout and
 * redraw.
 */
#include "editing/tools/ExtMvMgr.h"

#include "drawing/display/DwgVwMap.h"
#include "drawing/imaging/GdipMgr.h"
#include "drawing/window/WndDwgLt.h"
#include "editing/editor/DoxEdExtHooks.h"
#include "editing/editor/DwgDoxEd.h"
#include "editing/editor/SbvDoxEd.h"
#include "editing/tools/MsMgr.h"
#include "editing/tools/WndToolStack.h"
#include "foundation/Geometry.h"
#include "model/extensions/ExtInstKinds.h"

#include <QGuiApplication>
#include <QMenu>

#include <cmath>

namespace {

// Used both to and from radians. As it is a little under pi, a half turn from atan2 comes out as
// about 180.00015 degrees.
constexpr double kDegPi = 3.14159;
constexpr double kSnapDegrees = 7.5;

// The right and bottom edges are outside, so neighbouring buttons that share an edge are never
// both hit, and an empty rectangle is never hit.
bool In(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Corrects by one turn at most: -90 becomes 270 and 360 becomes 0, but -400 would only become -40.
// Callers pass sums and differences of angles that are each within a turn.
double Wrap(double degrees)
{
    if (degrees < 0.0)
        degrees += 360.0;
    else if (degrees >= 360.0)
        degrees -= 360.0;
    return degrees;
}

// Asks for the keys held at this moment, as the mouse handlers are given no modifiers.
bool ShiftHeld() { return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier; }

}  // namespace

// The instance and the window are held by reference and must outlive the manager; the copy is its
// own. If the window has no tool stack of the expected kind, m_tool stays null.
CSbvExtMvMgr::CSbvExtMvMgr(CSbvExtInstMvRt& inst, CRWndDwgLt& wnd) : m_inst(inst), m_wnd(wnd), m_copy(inst.Copy())
{
    if (auto* stack = dynamic_cast<CSbvWndToolStack*>(m_wnd.GetToolStack())) {
        m_tool = dynamic_cast<CSbvMsMgrXExtMove*>(PushMsMgrTo(CSbvMsMgr::TypeXExtMove, stack->GetStack()));
        if (m_tool)
            m_tool->SetMoveMgr(this);
    }
    // The destructor makes the same call with false, and the number must match.
    m_wnd.SetDlgOpen(true, 256);
    Layout();
    RedrawArea();
}

CSbvExtMvMgr::~CSbvExtMvMgr()
{
    if (auto* stack = dynamic_cast<CSbvWndToolStack*>(m_wnd.GetToolStack()); stack && m_tool) {
        // The tool lets go of the manager before it is unlinked, so no mouse event can reach a
        // manager that is being destroyed.
        m_tool->SetMoveMgr(nullptr);
        UnlinkMsMgr(stack->GetStack(), m_tool);
    }
    m_wnd.SetDlgOpen(false, 256);
}

// The cast relies on the instance's Copy() giving an object of the instance's own kind. Null when
// there is no copy.
CSbvExtInstMvRt* CSbvExtMvMgr::Copy() const { return static_cast<CSbvExtInstMvRt*>(m_copy.get()); }

// Angles are stored relative to the drawing, but the user sees the image rotated. With an image
// rotation of 90, a stored 30 gives -60, shown as 300; FromView turns 300 into 390 and back into
// 30.
double CSbvExtMvMgr::ToView(double degrees) const { return Wrap(degrees - m_wnd.GetVwMgr().GetImgRotation()); }

double CSbvExtMvMgr::FromView(double degrees) const { return Wrap(degrees + m_wnd.GetVwMgr().GetImgRotation()); }

void CSbvExtMvMgr::Layout()
{
    // Cleared first, so that each early return leaves a bar that is neither drawn nor hit.
    for (RECT& r : m_buttons)
        r = {};
    m_bar = {};
    const RExtMeas* meas = m_inst.GetMeas();
    if (!meas)
        return;
    const RDoxViewMap& map = m_wnd.GetVwMgr();
    const RECT bounds = map.DwgToWndRect(meas->ExtBounds());
    const QRect client = m_wnd.viewport()->rect();
    // QRect's right() and bottom() are the last pixels inside, while a RECT ends one past them,
    // hence the 1.
    const RECT view{client.left(), client.top(), client.right() + 1, client.bottom() + 1};
    // The bar is centred on the visible part of the measurement, so it stays within reach when the
    // rest is scrolled away.
    RECT shown{std::max(bounds.left, view.left), std::max(bounds.top, view.top), std::min(bounds.right, view.right),
               std::min(bounds.bottom, view.bottom)};
    if (shown.left >= shown.right || shown.top >= shown.bottom)
        return;
    const RECT& cell = GetGdipMgr()->GetCell(25);
    const int w = cell.right - cell.left;
    const int h = cell.bottom - cell.top;
    const int cx = (shown.left + shown.right) / 2;
    const int cy = (shown.top + shown.bottom) / 2;
    // The bar's top lies a quarter of a button above the centre. Sideways two buttons go on each
    // side: with cx 200 and w 40 they start at 120, 160, 200 and 240, and the bar ends at 280.
    const int top = cy - h / 4;
    // Left to right: move, rotate, cancel, OK.
    for (int i = 0; i < 4; ++i)
        m_buttons[i] = {cx + (i - 2) * w, top, cx + (i - 1) * w, top + h};
    m_bar = {m_buttons[0].left, top, m_buttons[3].right, top + h};
}

int CSbvExtMvMgr::HitButton(POINT wnd) const
{
    // Same order as the buttons in Layout; both must change together.
    static constexpr int kPressed[4] = {MoveBtn, RotateBtn, CancelBtn, OkBtn};
    for (int i = 0; i < 4; ++i)
        if (In(m_buttons[i], wnd))
            return kPressed[i];
    return None;
}

// Covers what is shown at the time of the call. A change therefore needs one call before it, for
// the old place, and one after, for the new.
void CSbvExtMvMgr::RedrawArea()
{
    RECT area{};
    if (GetMarkRect(m_wnd.GetVwMgr(), area))
        m_wnd.InvalidateDwgRect(area);
    m_wnd.viewport()->update();
}

RExtMoveView CSbvExtMvMgr::GetView() const
{
    RExtMoveView view;
    view.BarShown = m_bar.right > m_bar.left && !m_dragging;
    for (int i = 0; i < 4; ++i)
        view.Buttons[i] = m_buttons[i];
    // A button held down is the one highlighted; otherwise it is the current mode's button, so the
    // user can see what a drag will do.
    const int pressedIndex = m_pressed == MoveBtn     ? RExtMoveView::Move
                             : m_pressed == RotateBtn ? RExtMoveView::Rotate
                             : m_pressed == CancelBtn ? RExtMoveView::Cancel
                             : m_pressed == OkBtn     ? RExtMoveView::Ok
                                                      : -1;
    if (pressedIndex >= 0)
        view.Active[pressedIndex] = 1;
    else
        view.Active[m_rotate ? RExtMoveView::Rotate : RExtMoveView::Move] = 1;
    view.Dragging = m_dragging;
    view.Rotating = m_dragging && m_rotate;
    view.Centre = m_centre;
    view.Cur = m_curPt;
    view.DpiX = m_wnd.GetVwMgr().GetDeviceDpiX();
    return view;
}

// Joins the copy's marks, the original measurement and the bar, in drawing pixels; false when that
// leaves no width.
bool CSbvExtMvMgr::GetMarkRect(const RDoxViewMap& view, RECT& rect) const
{
    rect = {};
    if (m_copy)
        m_copy->GetMarkRect(view, rect, 0);
    if (const RExtMeas* meas = m_inst.GetMeas())
        rect = UniteRects(rect, meas->ExtBounds());
    if (m_bar.right > m_bar.left)
        rect = UniteRects(rect, view.WndToDwgRect(m_bar));
    return rect.right > rect.left;
}

bool CSbvExtMvMgr::OnLButtonDown(POINT dwg, int& result, int& noMagnifier)
{
    const POINT wnd = m_wnd.GetVwMgr().DwgToWnd(dwg);
    result = MsHandled;
    // A press on a button only arms it. OnLButtonUp does the work, if the mouse is still on the
    // same button.
    if (const int hit = HitButton(wnd); hit != None) {
        m_pressed = hit;
        noMagnifier = 1;
        RedrawArea();
        return true;
    }
    if (!m_copy)
        return true;
    noMagnifier = 0;
    m_dragging = 1;
    // Rotation turns about a helper point three inches from the press, placed so that the line
    // from it to the mouse already has the current angle and nothing jumps. At 96 dpi and angle 0,
    // a press at 400, 300 puts it at 112, 300; at 90 degrees it is at 400, 588, below the press,
    // as window y grows downwards.
    if (m_rotate) {
        m_startAngle = Copy()->GetAngle();
        const double t = ToView(m_startAngle) * kDegPi / 180.0;
        const double d = 3.0 * m_wnd.GetVwMgr().GetDeviceDpiX();
        m_curPt = m_prevPt = wnd;
        m_centre = {wnd.x - int(std::cos(t) * d + 0.5), wnd.y + int(d * std::sin(t) + 0.5)};
    } else {
        // The starting base is what Cancel restores; m_lastPt is the point the next step is
        // measured from.
        m_startBase = Copy()->GetBase();
        m_lastPt = dwg;
    }
    RedrawArea();
    return true;
}

void CSbvExtMvMgr::Drag(POINT dwg)
{
    CSbvExtInstMvRt* copy = Copy();
    if (!copy)
        return;
    RedrawArea();
    if (m_rotate) {
        const POINT wnd = m_wnd.GetVwMgr().DwgToWnd(dwg);
        m_curPt.x += wnd.x - m_prevPt.x;
        m_curPt.y += wnd.y - m_prevPt.y;
        // The y difference is reversed because window y grows downwards while angles grow
        // anticlockwise: centre 112, 300 and mouse 112, 12 give 90. Results below zero are wrapped
        // afterwards.
        double a = std::atan2(double(m_centre.y - m_curPt.y), double(m_curPt.x - m_centre.x)) * 180.0 / kDegPi;
        // Shift rounds to the nearest step of 7.5 degrees: 50 / 7.5 is 6.67, rounded to 7, which
        // gives 52.5. This is done on the angle as seen, before the image rotation is added.
        if (ShiftHeld())
            a = std::floor(a / kSnapDegrees + 0.5) * kSnapDegrees;
        copy->SetAngle(FromView(Wrap(a)));
        m_prevPt = wnd;
    } else {
        // Each step moves by the distance since the last one, so m_lastPt has to follow every
        // time.
        copy->MoveBase(dwg.x - m_lastPt.x, dwg.y - m_lastPt.y);
        m_lastPt = dwg;
    }
    Layout();
    RedrawArea();
}

bool CSbvExtMvMgr::OnMouseMove(POINT dwg, int& result)
{
    result = MsPass;
    if (m_dragging) {
        Drag(dwg);
        result = MsHandled;
        return false;
    }
    // Leaving the pressed button drops the press for good; coming back with the mouse still down
    // does not arm it again.
    if (m_pressed != None && HitButton(m_wnd.GetVwMgr().DwgToWnd(dwg)) != m_pressed) {
        m_pressed = None;
        RedrawArea();
    }
    return true;
}

bool CSbvExtMvMgr::OnLButtonUp(POINT dwg, int& result)
{
    result = MsHandled;
    if (m_pressed != None) {
        const int released = HitButton(m_wnd.GetVwMgr().DwgToWnd(dwg));
        // The press is cleared before it is acted on, and a release on another button or beside
        // the bar does nothing more. The commands are posted because this method still redraws
        // after the switch and needs the manager alive.
        const int pressed = std::exchange(m_pressed, None);
        if (released == pressed) {
            switch (pressed) {
            // The instance ends the tool, and this manager with it.
            case CancelBtn: m_wnd.PostToSelf(RExtCmd::MoveCancel); break;
            case OkBtn: m_wnd.PostToSelf(RExtCmd::MoveOk); break;
            case MoveBtn: m_rotate = 0; break;
            case RotateBtn: m_rotate = 1; break;
            default: break;
            }
        }
        RedrawArea();
        return false;
    }
    if (m_dragging) {
        // The release point counts as a last step, so the copy ends exactly where the mouse was
        // let go.
        Drag(dwg);
        m_dragging = 0;
        RedrawArea();
        return false;
    }
    RedrawArea();
    result = MsPass;
    return false;
}

// Undoes a drag in progress and keeps the tool running; without a drag it does nothing. The copy
// returns to the angle or base saved at the press, and after a move it is also recalculated.
void CSbvExtMvMgr::Cancel()
{
    if (!m_dragging)
        return;
    if (CSbvExtInstMvRt* copy = Copy()) {
        if (m_rotate)
            copy->SetAngle(m_startAngle);
        else
            copy->SetBase(m_startBase.x, m_startBase.y);
        if (!m_rotate)
            copy->Recalc();
    }
    m_dragging = 0;
    m_pressed = None;
    Layout();
    RedrawArea();
}

bool CSbvExtMvMgr::OnRButtonDown(POINT dwg, int& result)
{
    // Only the rotate button takes a right press, which opens its menu on release. Elsewhere the
    // true return and the -1 leave the click to others.
    if (HitButton(m_wnd.GetVwMgr().DwgToWnd(dwg)) == RotateBtn) {
        m_pressed = RotateBtn;
        result = MsHandled;
        return false;
    }
    m_pressed = None;
    result = -1;
    return true;
}

bool CSbvExtMvMgr::OnRButtonUp(POINT dwg, int& result)
{
    const POINT wnd = m_wnd.GetVwMgr().DwgToWnd(dwg);
    // Both the press and the release must be on the rotate button.
    const bool onRotate = std::exchange(m_pressed, None) == RotateBtn && HitButton(wnd) == RotateBtn;
    if (!onRotate || !Copy()) {
        result = -1;
        return true;
    }
    QMenu menu(&m_wnd);
    // Rounded to whole degrees, so that a tiny error from the conversions does not cost an entry
    // its check mark: 44.9998 still checks 45.
    const int shown = int(ToView(Copy()->GetAngle()) + 0.5);
    for (int degrees : {0, 45, 90, 135}) {
        QAction* action = menu.addAction(QString::asprintf("Rotate %d degrees", degrees));
        // The 100 added here is taken off again when the choice is read. The entries are angles as
        // seen: 45 on an image rotated by 90 stores 135.
        action->setData(100 + degrees);
        action->setCheckable(true);
        action->setChecked(degrees == shown);
    }
    const QAction* chosen = menu.exec(m_wnd.viewport()->mapToGlobal(QPoint(wnd.x, wnd.y)));
    if (chosen) {
        RedrawArea();
        Copy()->SetAngle(FromView(double(chosen->data().toInt() - 100)));
        Layout();
        RedrawArea();
    }
    result = MsHandled;
    return false;
}

bool CSbvExtMvMgrJoist::OnRButtonUp(POINT dwg, int& result)
{
    // The base goes first. False means it has dealt with a click on the rotate button; true leaves
    // the click free for the joist menu.
    if (!CSbvExtMvMgr::OnRButtonUp(dwg, result))
        return false;
    auto* joist = dynamic_cast<CSbvExtInstJoist*>(EditedCopy());
    auto* editor = dynamic_cast<CSbvDwgDoxEd*>(Wnd().GetDoxEd());
    // Without a joist or an editor the base's answer stands, with its result of -1.
    if (!joist || !editor)
        return true;
    RExtMenu items;
    std::vector<CRJoistSel> sels;
    // The menu and sels are filled together for this point, and ApplyEditCmd has to get the same
    // point and sels to understand the chosen command.
    joist->BuildEditMenu(dwg, editor->GetEditor().GetPickTol(), items, sels);
    QMenu menu(&Wnd());
    menu.setObjectName(QStringLiteral("JoistEditMenu"));
    AddExtMenuRows(menu, items);
    const POINT wnd = Wnd().GetVwMgr().DwgToWnd(dwg);
    const QAction* chosen = menu.exec(Wnd().viewport()->mapToGlobal(QPoint(wnd.x, wnd.y)));
    // The click is used up even when the menu is closed without a choice.
    result = MsHandled;
    RDoxEdExtHost host(*editor);
    if (chosen && joist->ApplyEditCmd(chosen->data().toUInt(), dwg, sels, host))
        RedrawArea();
    return false;
}

bool CSbvExtMvMgr::GetTipText(QString& text) const
{
    if (!m_dragging || !m_copy)
        return false;
    if (m_rotate) {
        // The stored angle, without the image rotation, so on a rotated image it differs from the
        // angle seen. Character 176 is the degree sign.
        text = QString::asprintf(" Angle = %4.2lf", Copy()->GetAngle()) + QChar(176) + QLatin1Char(' ');
        return true;
    }
    return m_copy->GetSummary(text);
}
