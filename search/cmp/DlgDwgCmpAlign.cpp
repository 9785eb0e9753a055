/*
 * Lets the user line up a new drawing laid over an old one, by moving, turning, scaling or
 * matching two pairs of points. Pad commands, arrow keys and drags end in MoveBy or TurnBy, which
 * change the overlay and then repaint the drawing window. The constructor pushes the comparison
 * tool onto the window's tool stack and links it to the dialog; Finish undoes both, whichever way
 * the dialog ends. Two-point alignment is a run of four clicks counted in m_step, with the dialog
 * hidden meanwhile. OK saves the comparison before finishing, while Cancel and closing the window
 * end it.
 */
#include "search/cmp/DlgDwgCmpAlign.h"

#include "drawing/display/DwgCmpOvl.h"
#include "drawing/hints/DlgHint.h"
#include "drawing/window/WndDwg.h"
#include "editing/tools/WndToolStack.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ScreenFns.h"
#include "drawing/imaging/WaitCursor.h"
#include "foundation/widgets/OwnerBtns.h"
#include "model/drawing/SorbelDwg.h"
#include "model/projects/SbvDwgTag.h"
#include "search/cmp/DlgDwgCmpHelp.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPolygon>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace {

// The QPointer turns null when the dialog is destroyed, so Current() cannot return a pointer to a
// deleted dialog.
QPointer<CDlgDwgCmpAlign>& CurrentSlot()
{
    static QPointer<CDlgDwgCmpAlign> current;
    return current;
}

constexpr int kPadTimer = 33237;
constexpr int kPadRepeatMs = 400;
constexpr COLORREF kPadMask = RGB(255, 0, 255);
constexpr COLORREF kPadBack = RGB(191, 219, 255);

// The pad's zones in image pixels, each ending with a point whose x is negative.
constexpr POINT kTurnPlus[] = {{10, 48}, {13, 38}, {20, 31}, {30, 28}, {40, 31}, {47, 38}, {50, 48},
                               {47, 58}, {40, 65}, {30, 68}, {20, 65}, {13, 58}, {-1, -1}};
constexpr POINT kLeft[] = {{52, 49}, {72, 27}, {96, 49}, {74, 70}, {-1, -1}};
constexpr POINT kUp[] = {{77, 24}, {99, 2}, {120, 24}, {98, 46}, {-1, -1}};
constexpr POINT kRight[] = {{101, 49}, {123, 27}, {145, 49}, {123, 70}, {-1, -1}};
constexpr POINT kDown[] = {{77, 73}, {99, 51}, {120, 73}, {98, 95}, {-1, -1}};
constexpr POINT kTurnMinus[] = {{147, 48}, {150, 38}, {157, 31}, {167, 28}, {177, 31}, {184, 38}, {187, 48},
                                {184, 58}, {177, 65}, {167, 68}, {157, 65}, {150, 58}, {-1, -1}};
// One clickable area of the pad: its outline, ended by a point with negative x, and the id that
// OnCommand receives for it.
struct RPadZone {
    const POINT* points;
    int cmd;
};
// The order counts: zone z is drawn held in image cell z + 1, and the constructor registers it
// with that same number. kLeft, at index 1, has its held picture in cell 2, starting at y = 200.
constexpr RPadZone kZones[] = {
    {kTurnPlus, CDlgDwgCmpAlign::CmdTurn}, {kLeft, CDlgDwgCmpAlign::CmdLeft},   {kUp, CDlgDwgCmpAlign::CmdUp},
    {kRight, CDlgDwgCmpAlign::CmdRight},   {kDown, CDlgDwgCmpAlign::CmdDown}, {kTurnMinus, CDlgDwgCmpAlign::CmdTurnBack},
};

// Stops at the end mark without adding it, so an outline without such a mark would be read past
// its end.
QPolygon PolygonOf(const POINT* points)
{
    QPolygon polygon;
    for (const POINT* p = points; p->x >= 0; ++p)
        polygon << QPoint(p->x, p->y);
    return polygon;
}

// The pad's picture: the zones drawn on the mask colour, then once more for each zone held,
// that zone darker; images 100 pixels high, one below the other.
QImage PadImage()
{
    const int n = int(std::size(kZones));
    // Six zones give seven cells, so the image is 200 by 700 pixels.
    QImage image(200, 100 * (n + 1), QImage::Format_RGB32);
    image.fill(QColor(GetRValue(kPadMask), GetGValue(kPadMask), GetBValue(kPadMask)));
    // No smoothing: only pixels of the mask colour itself become the background.
    QPainter dc(&image);
    for (int cell = 0; cell <= n; ++cell) {
        dc.save();
        dc.translate(0, cell * 100);
        for (int z = 0; z < n; ++z) {
            // In cell 0 this is false for all zones, as z + 1 starts at 1; that cell is the pad at
            // rest.
            const bool held = cell == z + 1;
            dc.setPen(QPen(QColor(40, 60, 110), 1));
            dc.setBrush(held ? QColor(60, 90, 170) : QColor(235, 240, 250));
            dc.drawPolygon(PolygonOf(kZones[z].points));
            // An arrow head in each move zone, a turn mark in the round ones.
            const QRect box = PolygonOf(kZones[z].points).boundingRect();
            dc.setPen(QPen(held ? Qt::white : QColor(40, 60, 110), 2));
            const QPoint c = box.center();
            switch (kZones[z].cmd) {
            case CDlgDwgCmpAlign::CmdLeft: dc.drawLine(c + QPoint(5, -6), c + QPoint(-5, 0)), dc.drawLine(c + QPoint(-5, 0), c + QPoint(5, 6)); break;
            case CDlgDwgCmpAlign::CmdRight: dc.drawLine(c + QPoint(-5, -6), c + QPoint(5, 0)), dc.drawLine(c + QPoint(5, 0), c + QPoint(-5, 6)); break;
            case CDlgDwgCmpAlign::CmdUp: dc.drawLine(c + QPoint(-6, 5), c + QPoint(0, -5)), dc.drawLine(c + QPoint(0, -5), c + QPoint(6, 5)); break;
            case CDlgDwgCmpAlign::CmdDown: dc.drawLine(c + QPoint(-6, -5), c + QPoint(0, 5)), dc.drawLine(c + QPoint(0, 5), c + QPoint(6, -5)); break;
            default:
                // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three
                // o'clock: from 30 degrees over 300, which leaves a gap of 60 degrees on the
                // right.
                dc.drawArc(QRect(c - QPoint(9, 9), QSize(18, 18)), 30 * 16, 300 * 16);
                dc.drawText(box, Qt::AlignCenter, kZones[z].cmd == CDlgDwgCmpAlign::CmdTurn ? QStringLiteral("+") : QStringLiteral("-"));
                break;
            }
        }
        dc.restore();
    }
    return image;
}

// The result lies between -90 and 90 degrees, in radians, with y growing downwards. Points
// opposite each other across the centre give the same angle: (10, 10) and (-10, -10) from it are
// both 45 degrees. The caller rules out p on the centre.
double AngleFromCentre(POINT centre, POINT p)
{
    const double dx = p.x - centre.x;
    const double dy = p.y - centre.y;
    // The arc tangent of dy/dx, not a full-circle angle: straight above or below is 90 degrees.
    if (dx == 0)
        return dy < 0 ? -M_PI / 2 : M_PI / 2;
    return std::atan(dy / dx);
}

}  // namespace

CDlgDwgCmpAlign* CDlgDwgCmpAlign::Current() { return CurrentSlot().data(); }

// Returns null when the window has no drawing or the drawing's overlay is not a comparison.
// CurrentSlot follows a single dialog, so one that is already open is cancelled.
CDlgDwgCmpAlign* CDlgDwgCmpAlign::Open(CRWndDwg& wnd)
{
    CSorbelDwg* dwg = wnd.GetDwg();
    auto* overlay = dwg ? dynamic_cast<CRDwgCmpOvl*>(dwg->GetOverlay()) : nullptr;
    if (!overlay)
        return nullptr;
    if (CDlgDwgCmpAlign* open = Current())
        open->OnCancel();
    CDlgDwgCmpHelp::RunUnlessSkipped(&wnd);
    auto* dlg = new CDlgDwgCmpAlign(wnd, *overlay);
    dlg->show();
    dlg->FocusDwgWnd();
    return dlg;
}

CDlgDwgCmpAlign::CDlgDwgCmpAlign(CRWndDwg& wnd, CRDwgCmpOvl& overlay)
    : QDialog(&wnd, Qt::Tool), m_wnd(wnd), m_dwg(wnd.GetDwg()), m_ovl(overlay)
{
    // The close() in Finish therefore also deletes the dialog, and a pointer to it must not be
    // kept beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("DlgDwgCmpAlign"));
    setWindowTitle(QStringLiteral("Drawing Comparison Alignment"));
    CurrentSlot() = this;
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("New Drawing Page :"), this), 0, 0);
    m_page = new QComboBox(this);
    grid->addWidget(m_page, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("New Drawing Rotation :"), this), 1, 0);
    m_rotation = new QComboBox(this);
    // The degrees are also stored as item data, which OnRotationChosen and the findData call below
    // work with instead of the text.
    for (const int degrees : {0, 90, 180, 270})
        m_rotation->addItem(QString::number(degrees), degrees);
    grid->addWidget(m_rotation, 1, 1);
    m_pad = new CRBtnZone(this);
    m_pad->SetBitmap(PadImage(), -100, kPadMask, kPadBack);
    for (size_t z = 0; z < std::size(kZones); ++z)
        m_pad->AddZone(kZones[z].points, kZones[z].cmd, int(z) + 1);
    m_pad->SetRepeat(kPadTimer, kPadRepeatMs);
    m_pad->setFixedSize(204, 104);
    m_pad->setToolTip(QStringLiteral("Move or turn the new drawing (Ctrl, Shift and Alt make larger steps)"));
    grid->addWidget(m_pad, 2, 0, 1, 2, Qt::AlignCenter);
    auto* buttons = new QHBoxLayout;
    m_twoPoint = new QPushButton(QStringLiteral("2 Point Align..."), this);
    m_autoScale = new QPushButton(QStringLiteral("Auto-Scale"), this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_ok->setDefault(true);
    for (QPushButton* b : {m_twoPoint, m_autoScale, m_ok, m_cancel})
        buttons->addWidget(b);
    grid->addLayout(buttons, 3, 0, 1, 2);
    // Without auto-default, Enter still goes to OK when another of these buttons has the focus.
    for (QPushButton* b : {m_twoPoint, m_autoScale, m_ok, m_cancel})
        b->setAutoDefault(false);
    m_ok->setDefault(true);

    connect(m_twoPoint, &QPushButton::clicked, this, &CDlgDwgCmpAlign::StartTwoPoint);
    connect(m_autoScale, &QPushButton::clicked, this, &CDlgDwgCmpAlign::OnAutoScale);
    connect(m_ok, &QPushButton::clicked, this, &CDlgDwgCmpAlign::OnOk);
    connect(m_cancel, &QPushButton::clicked, this, &CDlgDwgCmpAlign::OnCancel);
    // The activated signal comes from the user's choice only, so filling the combo boxes and
    // setting their index below does not run these handlers.
    connect(m_page, qOverload<int>(&QComboBox::activated), this, [this](int) { OnPageChosen(); });
    connect(m_rotation, qOverload<int>(&QComboBox::activated), this, [this](int) { OnRotationChosen(); });

    // Finish clears this again with the same second argument; the two calls must stay paired.
    if (auto* tools = dynamic_cast<CSbvWndToolStack*>(wnd.GetToolStack()))
        tools->SetDlgOpen(true, 1);
    m_ovl.FillPageCombo(*m_page);
    const int total = m_ovl.GetRecord().GetTotalRotation();
    // findData gives -1 for a rotation that is not in the list; the box then shows its first
    // entry, 0.
    m_rotation->setCurrentIndex(std::max(m_rotation->findData(total), 0));
    // The push has to come first, because the tool is then picked up from the top of the stack. If
    // the top is of another type, m_tool stays null, which is why its uses are guarded.
    wnd.PushMsMgr(CRWndDwgLt::ToolDwgCmp);
    if (auto* tools = dynamic_cast<CSbvWndToolStack*>(wnd.GetToolStack()))
        m_tool = dynamic_cast<CSbvMsMgrXDwgCmp*>(tools->GetStack().Top());
    if (m_tool)
        m_tool->SetDialog(this);
    adjustSize();
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadWndPos(QString(RPref::DwgCmp_AlignLfTp), this);
    // A ratio of 0 means there is nothing to scale by. OnPageChosen repeats this test for the page
    // picked there.
    m_autoScale->setEnabled(m_ovl.GetScaleRatio() != 0);
    m_ok->setFocus();
}

// The drawing window may be going (the dialog is its child): only the hint is let go here; the
// tool and the open-dialog bit end with Finish.
CDlgDwgCmpAlign::~CDlgDwgCmpAlign() { CloseHint(); }

// Each modifier held multiplies the step by four: none gives 1, Ctrl gives 4, Ctrl with Shift
// gives 16, and all three give 64.
int CDlgDwgCmpAlign::StepSize(Qt::KeyboardModifiers modifiers)
{
    int step = 1;
    for (const Qt::KeyboardModifier m : {Qt::ControlModifier, Qt::ShiftModifier, Qt::AltModifier}) {
        if (modifiers & m)
            step *= 4;
    }
    return step;
}

// Expresses a turn as the distance, in image pixels, that a point halfWidth away from the centre
// moves across its radius.
int CDlgDwgCmpAlign::DragTurn(POINT centre, POINT last, POINT now, int halfWidth)
{
    // A point on the centre has no angle.
    if ((last.x == centre.x && last.y == centre.y) || (now.x == centre.x && now.y == centre.y))
        return 0;
    // With centre (100, 100), last (200, 100), now (200, 110) and halfWidth 100, the angles differ
    // by about 0.0997; the sine times 100 is 9.95, plus 0.5 is 10.45, and the result is 10.
    const double turn = std::sin(AngleFromCentre(centre, now) - AngleFromCentre(centre, last)) * halfWidth + 0.5;
    return int(turn);  // truncated toward zero
}

void CDlgDwgCmpAlign::Repaint() { m_wnd.Repaint(); }

void CDlgDwgCmpAlign::FocusDwgWnd()
{
    m_wnd.activateWindow();
    m_wnd.setFocus();
}

void CDlgDwgCmpAlign::MoveBy(int dx, int dy)
{
    m_ovl.MoveBy(dx, dy);
    Repaint();
}

void CDlgDwgCmpAlign::TurnBy(int steps)
{
    m_ovl.SetFineRotation(steps);
    Repaint();
}

void CDlgDwgCmpAlign::Drag(POINT last, POINT now, bool rotate)
{
    if (!rotate) {
        if (now.x != last.x || now.y != last.y)
            MoveBy(now.x - last.x, now.y - last.y);
        return;
    }
    const RECT page = m_dwg->GetImgRect();
    const POINT centre{(page.left + page.right) / 2, (page.top + page.bottom) / 2};
    // Turns about the middle of the page image; half its width as radius makes the result match
    // the pointer's travel at the page's left or right edge.
    const int turn = DragTurn(centre, last, now, page.Width() / 2);
    if (turn != 0)
        TurnBy(turn);
}

void CDlgDwgCmpAlign::OnCommand(int id)
{
    // The command event is used for its id alone, so the modifier keys are read from the keyboard
    // at this moment.
    const int step = StepSize(QGuiApplication::queryKeyboardModifiers());
    switch (id) {
    case CmdTurn: TurnBy(step); break;
    case CmdTurnBack: TurnBy(-step); break;
    case CmdLeft: MoveBy(-step, 0); break;
    case CmdRight: MoveBy(step, 0); break;
    case CmdUp: MoveBy(0, -step); break;
    case CmdDown: MoveBy(0, step); break;
    case CmdEndTwoPoint: CancelTwoPoint(); break;
    default: break;
    }
}

// Takes the posted commands, among them the CmdEndTwoPoint that a cancelled hint sends, and keeps
// them from the base class.
bool CDlgDwgCmpAlign::event(QEvent* event)
{
    if (event->type() == CRCommandEvent::EventType()) {
        OnCommand(static_cast<CRCommandEvent*>(event)->m_nId);
        return true;
    }
    if (event->type() == QEvent::WindowActivate)
        m_ok->setFocus();
    return QDialog::event(event);
}

// Escape is handled here because QDialog would reject the dialog by itself, without going through
// OnCancel. Keys not listed go to the base class and return before accept().
void CDlgDwgCmpAlign::keyPressEvent(QKeyEvent* event)
{
    const int step = StepSize(event->modifiers());
    switch (event->key()) {
    case Qt::Key_Left: MoveBy(-step, 0); break;
    case Qt::Key_Up: MoveBy(0, -step); break;
    case Qt::Key_Right: MoveBy(step, 0); break;
    case Qt::Key_Down: MoveBy(0, step); break;
    case Qt::Key_Escape: OnCancel(); break;
    default: QDialog::keyPressEvent(event); return;
    }
    event->accept();
}

// Finish calls close() and so leads back here; m_finished is set by then, and the event just
// passes on to QDialog.
void CDlgDwgCmpAlign::closeEvent(QCloseEvent* event)
{
    if (!m_finished) {
        // Closing the window is Cancel.
        m_finished = true;
        m_dwg->EndDwgCmp();
        Repaint();
        Finish();
    }
    QDialog::closeEvent(event);
}

void CDlgDwgCmpAlign::ShowHintOf(int templateId)
{
    // Read before CloseHint clears m_hint, so that the second hint can be placed from where the
    // user left the first.
    const QPoint at = m_hint ? m_hint->frameGeometry().topRight() : QPoint();
    const bool placed = m_hint != nullptr;
    CloseHint();
    // With hints switched off, the clicks are still counted in m_step; just the instructions are
    // missing.
    if (!CDlgHint::IsOn(QString(RPref::HintUse_DwgCmp2Pt)))
        return;
    // The hint may report after the dialog has been deleted, so the callback holds a guarded
    // pointer and not a plain this.
    QPointer<CDlgDwgCmpAlign> self(this);
    // A cancelled hint forgets itself, then ends the step once it has gone.
    const RHintOwner owner = [self](UINT, UINT command) {
        if (!self)
            return;
        self->ForgetHint();
        // Posted, not called, so CancelTwoPoint runs after the hint's own handler has returned. As
        // m_hint is null by then, CloseHint leaves that hint alone.
        QCoreApplication::postEvent(self, new CRCommandEvent(int(command)));
    };
    m_hint = ShowHint(owner, templateId, QString(RPref::HintUse_DwgCmp2Pt), &m_wnd, CDlgHint::MsgCommand,
                      CmdEndTwoPoint, CDlgHint::CmdButton, true);
    if (placed) {
        POINT pos{at.x(), at.y()};
        KeepRectOnScreen(pos, m_hint->frameGeometry().width(), m_hint->frameGeometry().height());
        m_hint->move(pos.x, pos.y);
    }
}

// Drops the pointer only, for a hint that is already closing itself; CloseHint is for one that has
// to be taken down.
void CDlgDwgCmpAlign::ForgetHint() { m_hint = nullptr; }

// The owner is emptied before hiding, so taking the hint down from here cannot be reported as a
// cancel by the user. deleteLater puts off the destruction until control is back in the event
// loop.
void CDlgDwgCmpAlign::CloseHint()
{
    if (CDlgHint* hint = m_hint) {
        m_hint = nullptr;
        hint->SetOwner({});
        hint->deleteLater();
        hint->hide();
    }
}

// The dialog stays hidden while the points are clicked in the drawing window; the fourth click or
// CancelTwoPoint shows it again.
void CDlgDwgCmpAlign::StartTwoPoint()
{
    m_step = 1;
    if (m_ovl.ResetFineRotation())
        Repaint();
    hide();
    ShowHintOf(HintFirst);
    FocusDwgWnd();
}

// Steps 1 and 3 take a point on the old drawing, steps 2 and 4 the matching point on the new one.
// With m_step at 0 no alignment is running and the click is ignored.
void CDlgDwgCmpAlign::TwoPointClick(POINT img)
{
    switch (m_step) {
    case 1:
    case 3: {
        (m_step == 1 ? m_old1 : m_old2) = img;
        if (m_tool)
            m_tool->SetAnchor(&img);
        ++m_step;
        return;
    }
    case 2:
    case 4: {
        // A copy, so the page size filled in below does not reach the overlay's own record.
        CSbvDwgCmp record = m_ovl.GetRecord();
        // The transform counts its vertical offset from the old page's bottom edge.
        const RECT page = m_dwg->GetImgRect();
        record.OldWidth = page.Width();
        record.OldHeight = page.Height();
        const CSbvDwgCmpXfm xfm(record);
        (m_step == 2 ? m_shown1 : m_shown2) = xfm.MapPtUnrotated(img.x, img.y);
        (m_step == 2 ? m_new1 : m_new2) = xfm.MapPt(img.x, img.y);
        if (m_tool)
            m_tool->SetAnchor(nullptr);
        if (m_step == 2) {
            ShowHintOf(HintSecond);
            // Joins the first old point to the spot just clicked for its partner, and stays until
            // the fourth click or a cancel hides it.
            m_ovl.SetAlignLine(m_old1.x, m_old1.y, img.x, img.y);
            Repaint();
            m_step = 3;
            return;
        }
        CloseHint();
        m_ovl.HideAlignLine();
        Repaint();
        m_step = 0;
        // When the overlay cannot align by these points, the controls stay enabled and the user
        // can start again.
        if (m_ovl.AlignByTwoPoints(m_old1, m_old2, m_shown1, m_shown2, m_new1, m_new2)) {
            Repaint();
            LockAlignment();
        }
        show();
        return;
    }
    default: return;
    }
}

// Does nothing at step 0, so Finish can call it unconditionally and a CmdEndTwoPoint that arrives
// late does not show the dialog again.
void CDlgDwgCmpAlign::CancelTwoPoint()
{
    if (m_step == 0)
        return;
    CloseHint();
    m_step = 0;
    if (m_tool)
        m_tool->SetAnchor(nullptr);
    m_ovl.HideAlignLine();
    Repaint();
    show();
}

// Lasts for the rest of the dialog's life. OnPageChosen could enable Auto-Scale again, but its
// combo box is disabled here too. The pad, OK and Cancel keep working.
void CDlgDwgCmpAlign::LockAlignment()
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_page, m_rotation, m_twoPoint, m_autoScale})
        w->setEnabled(false);
}

void CDlgDwgCmpAlign::OnAutoScale()
{
    if (m_ovl.ApplyScaleRatio()) {
        Repaint();
        LockAlignment();
    }
    show();
}

void CDlgDwgCmpAlign::OnPageChosen()
{
    {
        // The inner block ends the wait cursor before the repaint and the change of focus.
        CRWaitCursor wait;
        m_ovl.OnPageSelected(*m_page);
    }
    Repaint();
    FocusDwgWnd();
    m_autoScale->setEnabled(m_ovl.GetScaleRatio() != 0);
}

void CDlgDwgCmpAlign::OnRotationChosen()
{
    m_ovl.SetNewRotation(m_rotation->currentData().toInt());
    Repaint();
    FocusDwgWnd();
}

// Undoes the constructor's set-up. m_finished comes first so that closeEvent does not cancel the
// comparison, and CancelTwoPoint runs while m_tool is still there to drop its anchor.
void CDlgDwgCmpAlign::Finish()
{
    m_finished = true;
    CancelTwoPoint();
    if (m_tool) {
        // Unlinked before the pop, so the tool no longer refers to this dialog whatever becomes of
        // it. The pop is made only with the comparison tool on top, since otherwise it would
        // remove a different one.
        m_tool->SetDialog(nullptr);
        m_tool = nullptr;
        if (m_wnd.GetToolStack() && m_wnd.GetToolStack()->TopType() == CRWndDwgLt::ToolDwgCmp)
            m_wnd.PopMsMgr();
    }
    if (auto* tools = dynamic_cast<CSbvWndToolStack*>(m_wnd.GetToolStack()))
        tools->SetDlgOpen(false, 1);
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteWndPos(QString(RPref::DwgCmp_AlignLfTp), this);
    // Deletion comes later than close(), so without this Current() could still return the dialog
    // that is ending.
    if (CurrentSlot() == this)
        CurrentSlot() = nullptr;
    close();
}

// Unlike Cancel, this does not call EndDwgCmp. The work images are released only after a
// successful save, because a refused one leaves the user aligning with them.
void CDlgDwgCmpAlign::OnOk()
{
    // A comparison the database refused stays open here, aligned as it is.
    if (!m_ovl.Save())
        return;
    m_ovl.ReleaseWorkImages();
    Repaint();
    Finish();
}

void CDlgDwgCmpAlign::OnCancel()
{
    if (m_finished)
        return;
    // Set before the comparison ends, so a further cancel or close event arriving meanwhile does
    // not end it twice.
    m_finished = true;
    m_dwg->EndDwgCmp();
    Repaint();
    Finish();
}
