// The "Angles and Pitches" dialog: the angles worked out from the measurement's points, the
// rings and labels painted, and the right-click copy of a label's degrees or pitch.
#include "drawing/dialogs/DlgAngle.h"

#include "foundation/ClipText.h"
#include "foundation/Geometry.h"
#include "foundation/MsgBox.h"
#include "foundation/QtRect.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/drawing/SorbelDwg.h"
#include "model/records/Trace.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = CDlgAngle::kPi;
// Both colour tables are indexed like m_entries: the first segment, the second segment, then the
// angle between them.
constexpr std::array<COLORREF, 3> kArcColours{0xFFAAAA, 0xFFAAEA, 0xAAFFAA};
constexpr std::array<COLORREF, 3> kTextColours{0xFF0000, 0xCC0099, 0x008000};
constexpr int kCmdCopyAngle = 100;
constexpr int kCmdCopyPitch = 101;

int Round(double v) { return int(std::lround(v)); }

POINT OnCircle(int cx, int cy, double angle, double r)
{
    // The sine is subtracted because window Y grows downwards: from a centre of (143, 141), an
    // angle of 90 degrees and a radius of 100 give (143, 41), straight above.
    return {cx + Round(std::cos(angle) * r), cy - Round(std::sin(angle) * r)};
}

double Degrees(double radians) { return radians * 180.0 / kPi; }

QFont LabelFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10.0);
    return font;
}

// 191 x 174 dialog units of the dialog font.
QSize TemplateSize() { return {287, 283}; }

}  // namespace

// The angles are in radians from -pi to pi, as atan2 gives them. A white line would vanish on the
// white background, so it gets another colour, and the pen is at least 2 wide. Without a second
// angle 0.0 is stored, and m_twoSegments tells that it does not count.
CDlgAngle::CDlgAngle(double angle1, std::optional<double> angle2, COLORREF lineColour, int penWidth, QWidget* parent)
    : QDialog(parent),
      m_penWidth(std::max(penWidth, 2)),
      m_twoSegments(angle2.has_value()),
      m_angle1(angle1),
      m_angle2(angle2.value_or(0.0)),
      m_lineColour(lineColour == 0xFFFFFF ? 0xFF0000 : lineColour)
{
    setWindowTitle(QStringLiteral("Angles and Pitches"));
    setObjectName(QStringLiteral("DlgAngle"));
    resize(TemplateSize());
    // Has to run before Layout, which measures the texts made here.
    ComputeAngles();
    Layout();
}

CDlgAngle::~CDlgAngle() = default;

// Returns 0 without a dialog when the point is not found or stands alone; otherwise the result is
// that of exec.
int CDlgAngle::Show(const CSorbelDwg& dwg, const CSbvDoxTko& tko, int number, QWidget* parent)
{
    int index = -1;
    const int group = tko.LocatePt(number, index);
    if (group < 0)
        return 0;
    const CRTkoItem& item = tko.GetItem(group);
    if (item.GetCount() < 2) {
        RMessageBox(QStringLiteral("The selected point isn't connected to any other points"), MB_OK, {}, parent);
        return 0;
    }
    const auto image = [&](int i) {
        const POINT p = item.GetPt(i);
        return dwg.DwgToImg(p.x, p.y);
    };
    const POINT p = image(index);
    // Image Y grows downwards; the angles are as the drawing is shown.
    const auto direction = [&p](POINT to) { return std::atan2(double(p.y - to.y), double(to.x - p.x)); };
    double angle1 = 0.0;
    std::optional<double> angle2;
    // A point with a successor measures towards it first and then, if it has one, towards its
    // predecessor. The last point has only its predecessor, which exists because the group has at
    // least two points. Of three points, index 1 gives two angles and index 2 gives one.
    if (index + 1 < item.GetCount()) {
        angle1 = direction(image(index + 1));
        if (index > 0)
            angle2 = direction(image(index - 1));
    } else {
        angle1 = direction(image(index - 1));
    }
    COLORREF colour = 0;
    int width = 2;
    if (const CRTrace* trace = tko.GetTrace()) {
        colour = trace->LineColor;
        width = trace->LineWidth;
    }
    CDlgAngle dlg(angle1, angle2, colour, width, parent);
    return dlg.exec();
}

// Reduces a direction to its angle from the horizontal, 0 to 90 degrees, and picks the arc to
// paint, which runs counterclockwise from arcStart. Quadrants count counterclockwise from the
// upper right. For example, 150 degrees gives quadrant 1, an arc from 150 to 180 and 30 shown;
// -150 gives quadrant 2, an arc from 180 on to 210 and also 30.
double CDlgAngle::SetAngle(REntry& entry, double a)
{
    double shown = 0.0;
    if (a >= 0.0 && a <= kPi / 2) {
        entry.quadrant = 0;
        entry.arcStart = 0.0;
        entry.arcEnd = a;
        shown = a;
    } else if (a > kPi / 2) {
        entry.quadrant = 1;
        entry.arcStart = a;
        entry.arcEnd = kPi;
        shown = kPi - a;
    } else if (a >= -kPi / 2) {
        entry.quadrant = 3;
        entry.arcStart = a;
        entry.arcEnd = 0.0;
        shown = -a;
    } else {
        entry.quadrant = 2;
        entry.arcStart = kPi;
        entry.arcEnd = a;
        shown = kPi + a;
    }
    entry.direction = a;
    entry.span = std::fabs(shown);
    return shown;
}

void CDlgAngle::FormatTexts(REntry& entry, double a)
{
    entry.degrees = QString::asprintf("%4.2f", std::fabs(Degrees(a)));
    entry.display = entry.degrees + QChar(0x00B0);
    entry.pitch.clear();
    // The limit is 81 degrees; at or above it the pitch stays empty, which CopyLabel takes as
    // having none to offer. Below it the pitch is the rise over a run of 12: 30 degrees gives
    // 6.93.
    if (a < 0.45 * kPi) {
        entry.pitch = QString::asprintf("%4.2f", std::fabs(std::sin(a) / std::cos(a) * 12.0));
        entry.display += QStringLiteral("  %1/12.00").arg(entry.pitch);
    }
}

void CDlgAngle::ComputeAngles()
{
    FormatTexts(m_entries[0], SetAngle(m_entries[0], m_angle1));
    if (!m_twoSegments)
        return;
    FormatTexts(m_entries[1], SetAngle(m_entries[1], m_angle2));
    REntry& included = m_entries[2];
    // Both directions are brought to the range from 0 to a full turn, so that their difference can
    // be compared with half a turn.
    const double d = m_angle1 < 0.0 ? m_angle1 + 2 * kPi : m_angle1;
    const double f = m_angle2 < 0.0 ? m_angle2 + 2 * kPi : m_angle2;
    double diff = std::fabs(f - d);
    bool forward = f >= d;
    const bool wrapped = diff > kPi;
    // The smaller of the two angles is wanted. For 10 and -20 degrees, d is 10 and f is 340, so
    // the difference of 330 becomes 30 and the arc starts at the second angle, -20, and ends at
    // 10.
    if (wrapped) {
        diff = 2 * kPi - diff;
        forward = !forward;
    }
    // Arcs run counterclockwise.
    included.arcStart = forward ? m_angle1 : m_angle2;
    included.arcEnd = forward ? m_angle2 : m_angle1;
    included.span = diff;
    // The mean of the two directions halves the angle, but when the difference wrapped it points
    // the opposite way and is turned by half a turn: 10 and 340 average to 175, which becomes 355,
    // midway between -20 and 10.
    double h = (d + f) / 2;
    if (wrapped)
        h = h < kPi ? h + kPi : h - kPi;
    included.direction = h;
    included.quadrant = h <= kPi / 2 ? 0 : h <= kPi ? 1 : h <= 3 * kPi / 2 ? 2 : 3;
    FormatTexts(included, diff);
}

void CDlgAngle::Layout()
{
    const int w = width();
    const int h = height();
    m_cx = w / 2;
    m_cy = h / 2;
    m_radius = std::min(w, h) / 2;
    // The lines reach the window's edge.
    m_end1 = OnCircle(m_cx, m_cy, m_angle1, w);
    m_end2 = OnCircle(m_cx, m_cy, m_angle2, w);
    PlaceLabels();
}

// Gives the outer radius of a ring. Each ring is a sixth of the radius wide and the next begins
// where it ends: a radius of 141 gives a width of 23 and outer radii of 130, 107 and 84. The
// painting uses the same width, so the two must change together.
int CDlgAngle::RingRadius(int index) const
{
    const int b = m_radius / 6;
    return m_radius - b / 2 - index * b;
}

void CDlgAngle::PlaceLabels()
{
    const QFontMetrics metrics(LabelFont());
    RECT bounds{0, 0, width(), height()};
    bounds.left += 4;
    bounds.top += 4;
    bounds.right -= 4;
    bounds.bottom -= 4;
    for (int i = 0; i < EntryCount(); ++i) {
        REntry& entry = m_entries[size_t(i)];
        double direction = entry.direction;
        int quadrant = entry.quadrant;
        // The included angle's label lies on the far side of the centre from its arc.
        if (i == 2) {
            direction -= kPi;
            // Turned with the direction, since the quadrant decides below whether the label goes
            // above its point: quadrant 3 becomes 1.
            quadrant = (2 + quadrant) % 4;
        }
        POINT at = OnCircle(m_cx, m_cy, direction, RingRadius(i));
        const QSize extent = metrics.size(Qt::TextSingleLine, entry.display);
        // The point is the text's top left corner, so in the upper half the box is raised by its
        // height to stand above the point.
        if (quadrant == 0 || quadrant == 1)
            at.y -= extent.height();
        ClampBoxInRect(at, extent.width(), extent.height(), bounds);
        entry.textRect = {at.x, at.y, at.x + extent.width(), at.y + extent.height()};
    }
}

void CDlgAngle::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Layout();
}

void CDlgAngle::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    dc.setFont(LabelFont());
    dc.fillRect(rect(), Qt::white);
    PlaceLabels();
    const int b = m_radius / 6;
    for (int i = 0; i < EntryCount(); ++i) {
        const REntry& entry = m_entries[size_t(i)];
        // A ring this narrow is left out, but its label is still painted below.
        if (Degrees(entry.span) < 2.0)
            continue;
        const int outer = RingRadius(i);
        // Qt counts pie angles in sixteenths of a degree, counterclockwise from three o'clock: a
        // start of -30 degrees is -480.
        const int startSixteenths = Round(Degrees(entry.arcStart) * 16);
        const int spanSixteenths = Round(Degrees(entry.span) * 16);
        const QColor colour = ToQColor(kArcColours[size_t(i)]);
        dc.setPen(colour);
        dc.setBrush(colour);
        dc.drawPie(QRect(m_cx - outer, m_cy - outer, 2 * outer, 2 * outer), startSixteenths, spanSixteenths);
        // The white pie cuts the coloured one down to a band. It also wipes out what lies further
        // in, so the rings have to be painted from the outermost inwards.
        const int inner = outer - b;
        dc.setPen(Qt::white);
        dc.setBrush(Qt::white);
        dc.drawPie(QRect(m_cx - inner, m_cy - inner, 2 * inner, 2 * inner), startSixteenths, spanSixteenths);
    }
    // The axes and the measured lines come after the rings, whose white pies would cover them, and
    // the labels come last.
    dc.setBrush(Qt::NoBrush);
    dc.setPen(QPen(Qt::black, 1));
    dc.drawLine(m_cx, 0, m_cx, height());
    dc.drawLine(0, m_cy, width(), m_cy);
    dc.setPen(QPen(ToQColor(m_lineColour), m_penWidth));
    dc.drawLine(m_cx, m_cy, m_end1.x, m_end1.y);
    if (m_twoSegments)
        dc.drawLine(m_cx, m_cy, m_end2.x, m_end2.y);
    dc.setBackgroundMode(Qt::OpaqueMode);
    dc.setBackground(Qt::white);
    for (int i = EntryCount() - 1; i >= 0; --i) {
        const REntry& entry = m_entries[size_t(i)];
        dc.setPen(ToQColor(kTextColours[size_t(i)]));
        const QRect box = ToQRect(entry.textRect);
        dc.fillRect(box, Qt::white);
        dc.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, entry.display);
    }
}

// Tests the rectangles as PlaceLabels last set them; -1 when the point is in none of them.
int CDlgAngle::LabelAt(QPoint point) const
{
    for (int i = EntryCount() - 1; i >= 0; --i)
        if (m_entries[size_t(i)].textRect.Contains(POINT{point.x(), point.y()}))
            return i;
    return -1;
}

void CDlgAngle::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton) {
        QDialog::mouseReleaseEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    const int index = LabelAt(at);
    if (index < 0) {
        RMessageBox(QStringLiteral("To copy an angle to the clipboard,right-click on the text"), MB_OK, {}, this);
        return;
    }
    CopyLabel(index, at);
}

void CDlgAngle::CopyLabel(int index, QPoint at)
{
    // The copied text is the bare number, without the degree sign or the "/12.00" of the painted
    // label.
    const REntry& entry = m_entries[size_t(index)];
    QMenu menu(this);
    menu.addAction(QStringLiteral("Copy Angle (%1)").arg(entry.degrees))->setData(kCmdCopyAngle);
    if (!entry.pitch.isEmpty())
        menu.addAction(QStringLiteral("Copy Pitch (%1)").arg(entry.pitch))->setData(kCmdCopyPitch);
    const QAction* chosen = menu.exec(mapToGlobal(at));
    // A menu closed without a choice gives 0, which matches neither command and leaves the
    // clipboard alone.
    const int command = chosen ? chosen->data().toInt() : 0;
    if (command == kCmdCopyAngle)
        SetClipboardText(entry.degrees);
    else if (command == kCmdCopyPitch)
        SetClipboardText(entry.pitch);
}
