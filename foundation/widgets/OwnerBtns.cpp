// The owner-drawn buttons.
#include "foundation/widgets/OwnerBtns.h"

#include "foundation/Geometry.h"
#include "foundation/PaintFns.h"
#include "foundation/Prefs.h"
#include "foundation/ScreenFns.h"
#include "foundation/ValueList.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace {

struct RColorBtnServices {
    RCustomColorsSlot customColors{"RColorBtnServices.customColors"};
};

// The one place where colour buttons look up their custom colours: SetColorBtnPrefs fills it, and
// the short forms of ReadCustomColors and WriteCustomColors ask it.
RCustomColorsSlot& CustomColors() { return RSlotTableOf<RColorBtnServices>::Get().customColors; }

QColor ToQ(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF FromQ(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}

RECT ClientRect(const QWidget* w)
{
    return {0, 0, w->width(), w->height()};
}

}  // namespace

QEvent::Type CRCommandEvent::EventType()
{
    // Static, so the number is registered once and stays the same for every command event;
    // receivers compare against it.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// --- base -----------------------------------------------------------------------------------

CRBtn::CRBtn(QWidget* parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, [this] {
        OnClick();
        update();
    });
}

// Without a command of its own the button uses its object name as the number. A name that is no
// number gives 0, and then nothing is sent. The event is posted, so the parent handles it after
// this call has returned, and the event queue owns it.
void CRBtn::OnClick()
{
    int id = m_nCmd;
    if (id == 0)
        id = objectName().toInt();
    if (id != 0 && parentWidget())
        QCoreApplication::postEvent(parentWidget(), new CRCommandEvent(id));
}

// An always-high button looks pressed as soon as the mouse is over it, whether or not it is held
// down. Other buttons rise with focus or hover and look pressed only while down. A disabled button
// stays normal in both cases.
int CRBtn::GetLook() const
{
    if (!isEnabled())
        return LookNormal;
    if (m_bAlwaysHigh)
        return m_bHot ? LookPressed : LookHigh;
    if (hasFocus() || m_bHot)
        return isDown() ? LookPressed : LookHigh;
    return LookNormal;
}

void CRBtn::DrawFrame(QPainter& painter, RECT& rect)
{
    // The value passed in is ignored; callers go on drawing in whatever rect holds after this
    // call.
    rect = ClientRect(this);
    const int look = GetLook();
    DrawGradientFrame(painter, rect, look == LookPressed ? 4 | 1 : look == LookHigh ? 1 : 0);
}

void CRBtn::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    RECT r;
    DrawFrame(p, r);
    p.drawText(QRect(r.left, r.top, r.Width(), r.Height()), Qt::AlignCenter, text());
}

void CRBtn::enterEvent(QEnterEvent* e)
{
    QPushButton::enterEvent(e);
    // Only buttons with FlagTrack react to the mouse entering; for the others m_bHot stays unset
    // here.
    if (m_nFlags & FlagTrack) {
        m_bHot = 1;
        update();
    }
}

void CRBtn::leaveEvent(QEvent* e)
{
    QPushButton::leaveEvent(e);
    if (m_bHot) {
        m_bHot = 0;
        update();
    }
}

// --- colour ---------------------------------------------------------------------------------

void SetCustomColorsAt(RCustomColorsSlot& slot, CRPrefs* prefs, const QString& valueName)
{
    // The lambda holds its own copy of the name but only the pointer to the preferences, which
    // must outlive the slot's use. Null preferences empty the slot, and GetCustomColorsAt then
    // returns a default place.
    if (prefs)
        slot = [at = RCustomColorsAt{prefs, valueName}] { return at; };
    else
        slot.Reset();
}

RCustomColorsAt GetCustomColorsAt(const RCustomColorsSlot& slot) { return slot ? slot() : RCustomColorsAt{}; }

void SetColorBtnPrefs(CRPrefs* prefs, const QString& valueName) { SetCustomColorsAt(CustomColors(), prefs, valueName); }

// This form is asked again at each read and write, so its answer may change while the program
// runs.
void SetColorBtnPrefs(std::function<RCustomColorsAt()> at) { CustomColors() = std::move(at); }

void ReadCustomColors(CRPrefs* prefs, const QString& valueName, COLORREF colors[16])
{
    // White is filled in first, so a missing value leaves 16 white entries and a text with only
    // three colours leaves the other 13 white.
    for (int i = 0; i < 16; ++i)
        colors[i] = 0xFFFFFF;
    QString text;
    if (!prefs || valueName.isEmpty() || !prefs->ReadStr(valueName, text))
        return;
    qsizetype pos = 0;
    for (int i = 0; i < 16 && pos < text.size(); ++i)
        colors[i] = ReadListHex(text, pos);
}

void WriteCustomColors(CRPrefs* prefs, const QString& valueName, const COLORREF colors[16])
{
    if (!prefs || valueName.isEmpty())
        return;
    QString text;
    for (int i = 0; i < 16; ++i)
        AppendListHex(text, colors[i]);
    prefs->WriteStr(valueName, text);
}

void ReadCustomColors(COLORREF colors[16])
{
    const RCustomColorsAt at = GetCustomColorsAt(CustomColors());
    ReadCustomColors(at.prefs, at.valueName, colors);
}

void WriteCustomColors(const COLORREF colors[16])
{
    const RCustomColorsAt at = GetCustomColorsAt(CustomColors());
    WriteCustomColors(at.prefs, at.valueName, colors);
}

bool ChooseColorAt(COLORREF& colour, bool atCursor, QWidget* owner, bool fullOpen, COLORREF custom[16])
{
    // QColorDialog keeps one set of custom colours for the whole program, so the caller's are
    // loaded before the dialog opens and read back after it is accepted. A cancelled dialog leaves
    // both colour and custom as they were.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, ToQ(custom[i]));
    QColorDialog dlg(ToQ(colour), owner);
    dlg.setOption(QColorDialog::DontUseNativeDialog);
    if (atCursor) {
        // The dialog has not been shown yet; sizing it now gives KeepRectOnScreen the width and
        // height it works with.
        dlg.adjustSize();
        POINT at{QCursor::pos().x(), QCursor::pos().y()};
        KeepRectOnScreen(at, dlg.width(), dlg.height());
        dlg.move(at.x, at.y);
    }
    const bool ok = dlg.exec() == QDialog::Accepted;
    if (!ok)
        return false;
    for (int i = 0; i < 16; ++i)
        custom[i] = FromQ(QColorDialog::customColor(i));
    colour = FromQ(dlg.selectedColor());
    return true;
}

CRBtnColor::CRBtnColor(QWidget* parent) : CRBtn(parent)
{
    m_nFlags = FlagTrack;
}

void CRBtnColor::SetColor(COLORREF colour)
{
    m_clr = colour;
    update();
}

void CRBtnColor::OnClick()
{
    COLORREF custom[16];
    ReadCustomColors(custom);
    COLORREF chosen = m_clr;
    QWidget* owner = parentWidget() ? parentWidget() : QApplication::activeWindow();
    if (ChooseColorAt(chosen, m_bAtCursor != 0, owner, m_bFullOpen != 0, custom)) {
        // Custom colours are saved whenever the dialog is accepted, even if the button's own
        // colour stays the same.
        WriteCustomColors(custom);
        // The parent hears only of a real change. m_clr is set before the command is posted, so
        // the parent finds the new colour when it handles it.
        if (chosen != m_clr) {
            m_clr = chosen;
            CRBtn::OnClick();
        }
    }
    update();
}

void CRBtnColor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    RECT r;
    DrawFrame(p, r);
    r = {r.left + 5, r.top + 3, r.right - 5, r.bottom - 3};
    if (m_bFrame) {
        // A full black block; the later drawing, one pixel further in, leaves its edge visible as
        // the frame.
        p.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), Qt::black);
        r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    if (m_pImages) {
        // Three pictures in a row belong to one button. With m_nImage 6, picture 6 is the base, 7
        // is drawn over it in the chosen colour, and 8 stands for the disabled state.
        if (isEnabled()) {
            ImageListDrawCentered(p, *m_pImages, m_nImage, r);
            ImageListDrawTinted(p, *m_pImages, m_nImage + 1, r, m_clr);
        } else {
            ImageListDrawCentered(p, *m_pImages, m_nImage + 2, r);
        }
        return;
    }
    p.fillRect(QRect(r.left, r.top, r.Width(), r.Height()),
               isEnabled() ? ToQ(m_clr) : palette().color(QPalette::Button));
}

CRBtnIcon::CRBtnIcon(const QIcon& icon, int size, QWidget* parent) : CRBtn(parent), m_nSize(size), m_icon(icon)
{
    m_nFlags = FlagTrack;
}

void CRBtnIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    RECT r;
    DrawFrame(p, r);
    const int x = (r.Width() - m_nSize) >> 1;
    const int y = (r.Height() - m_nSize) >> 1;
    m_icon.paint(&p, QRect(r.left + x, r.top + y, m_nSize, m_nSize));
}

// --- zones ----------------------------------------------------------------------------------

CRBtnZone::CRBtnZone(QWidget* parent) : QPushButton(parent), m_clrBack(FromQ(palette().color(QPalette::Button)))
{
}

void CRBtnZone::SetBitmap(const QImage& bitmap, int cellSize, COLORREF replace, COLORREF with)
{
    m_cells = bitmap.convertToFormat(QImage::Format_RGB32);
    // The sign of cellSize gives the layout. 20 with a 60 by 18 bitmap means three cells of 20 by
    // 18 side by side; -18 with a 20 by 54 bitmap means three of the same size stacked.
    if (cellSize > 0) {
        m_bSideBySide = 1;
        m_nCellW = cellSize;
        m_nCellH = m_cells.height();
    } else {
        m_bSideBySide = 0;
        m_nCellW = m_cells.width();
        m_nCellH = -cellSize;
    }
    // Passing the same colour twice means no replacement, and the background then stays as it was.
    if (replace != with) {
        ReplaceBitmapColor(m_cells, replace, with);
        m_clrBack = with;
    }
}

void CRBtnZone::SetRepeat(int timerId, int interval)
{
    m_nTimerId = timerId;
    m_nInterval = interval;
}

void CRBtnZone::AddZone(const POINT* points, int cmd, int cell)
{
    CRBtnZoneInfo zone;
    zone.cmd = cmd;
    zone.cell = cell;
    // The array must end with a point whose x is negative, as no length is passed. Coordinates are
    // relative to the cell's top left corner, since ZoneAt subtracts the cell's offset.
    for (const POINT* p = points; p->x >= 0; ++p)
        zone.points.push_back(*p);
    m_zones.push_back(std::move(zone));
}

void CRBtnZone::paintEvent(QPaintEvent*)
{
    m_nOffX = (width() - m_nCellW) >> 1;
    m_nOffY = (height() - m_nCellH) >> 1;
    QPainter p(this);
    p.fillRect(rect(), ToQ(m_clrBack));
    // Cell 0 is the picture at rest; a pressed zone shows its own cell. Side by side with a width
    // of 20, cell 2 is taken from x 40 to 60.
    const int cell = m_nPressed >= 0 ? m_zones[size_t(m_nPressed)].cell : 0;
    const RECT source = m_bSideBySide ? RECT{cell * m_nCellW, 0, (cell + 1) * m_nCellW, m_nCellH}
                                      : RECT{0, cell * m_nCellH, m_nCellW, (cell + 1) * m_nCellH};
    DrawBitmapCentered(p, m_cells, ClientRect(this), &source);
}

int CRBtnZone::ZoneAt(const QPoint& p) const
{
    // Where zones overlap, the one added first wins.
    for (size_t i = 0; i < m_zones.size(); ++i) {
        if (PointInPolygon(p.x() - m_nOffX, p.y() - m_nOffY, m_zones[i].points))
            return int(i);
    }
    return -1;
}

void CRBtnZone::PostCommand(int cmd)
{
    if (parentWidget())
        QCoreApplication::postEvent(parentWidget(), new CRCommandEvent(cmd));
}

// The mouse handlers do not call the base class, so mouse presses bypass QPushButton's own down
// state and clicked signal; commands go out through PostCommand instead.
void CRBtnZone::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // Worked out again here, so that the hit test fits the button's present size even if it has
    // not been painted since a resize.
    m_nOffX = (width() - m_nCellW) >> 1;
    m_nOffY = (height() - m_nCellH) >> 1;
    const int zone = ZoneAt(e->position().toPoint());
    if (zone < 0)
        return;
    m_nPressed = zone;
    // m_nTimerId only switches repeating on; the running timer has an ID of its own, which
    // timerEvent compares.
    if (m_nTimerId) {
        m_bFired = 0;
        m_timer.start(m_nInterval, this);
    }
    // Keeps move and release events coming when the mouse leaves the button; EndPress gives the
    // mouse back.
    grabMouse();
    update();
}

void CRBtnZone::EndPress()
{
    m_timer.stop();
    m_bFired = 0;
    releaseMouse();
    m_nPressed = -1;
    update();
}

void CRBtnZone::mouseMoveEvent(QMouseEvent* e)
{
    if (m_nPressed < 0)
        return;
    const auto& zone = m_zones[size_t(m_nPressed)];
    const QPoint p = e->position().toPoint();
    // Leaving the zone ends the press for good: no command follows, and moving back in does not
    // resume it.
    if (!PointInPolygon(p.x() - m_nOffX, p.y() - m_nOffY, zone.points))
        EndPress();
}

void CRBtnZone::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_nPressed < 0 || e->button() != Qt::LeftButton)
        return;
    // The command and the fired state are read before EndPress, which resets both m_nPressed and
    // m_bFired.
    const int cmd = m_zones[size_t(m_nPressed)].cmd;
    // A repeating button posts on release only if no tick came first. At an interval of 200 ms, a
    // press of 100 ms gives one command on release, while one of 500 ms gives two from the timer
    // and none on release.
    const bool post = !m_nTimerId || !m_bFired;
    EndPress();
    if (post)
        PostCommand(cmd);
}

void CRBtnZone::timerEvent(QTimerEvent* e)
{
    // Other timers of the button belong to the base class.
    if (e->timerId() != m_timer.timerId() || m_nPressed < 0) {
        QPushButton::timerEvent(e);
        return;
    }
    PostCommand(m_zones[size_t(m_nPressed)].cmd);
    m_bFired = 1;
}

// --- gray strip -----------------------------------------------------------------------------

CRBtnGrayCvt::CRBtnGrayCvt(QWidget* parent) : QPushButton(parent) {}

void CRBtnGrayCvt::SetLevel(int level)
{
    m_nLevel = std::clamp(level, 0, 15);
    update();
}

void CRBtnGrayCvt::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QRect r = rect().adjusted(1, 1, -1, -1);
    const double step = r.width() / 16.0;
    // Each edge is rounded from the exact position, so the remainder is spread over the bands: at
    // a width of 100 the step is 6.25 and the edges fall at 0, 6, 13, 19.
    auto at = [&](double v) { return r.left() + int(v + 0.5); };
    if (!m_bThreshold) {
        for (int i = 0; i < 16; ++i) {
            const int left = at(i * step);
            // The last band ends exactly at the inner edge, whatever the rounding.
            const int right = i == 15 ? r.left() + r.width() : at((i + 1) * step);
            p.fillRect(QRect(left, r.top(), right - left, r.height()), QColor(i * 17, i * 17, i * 17));
        }
        return;
    }
    // Levels up to and including m_nLevel stay black from the background, and the rest turns
    // white. At a width of 160, level 7 starts the white at 80; level 15 leaves no white at all.
    const int left = at((m_nLevel + 1) * step);
    p.fillRect(QRect(left, r.top(), r.left() + r.width() - left, r.height()), Qt::white);
}
