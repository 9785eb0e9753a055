// Draws the toolkit's bitmaps at build time: the skin bitmap (cells and cursors), the skin's
// image list, the root's image list, the drawing-status image list, the colour-icon templates
// and the button icons, as bitmap files with magenta for transparency.
#include "guikit/GuiSkinCells.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QString>
#include <QtEndian>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

const QColor kKey(255, 0, 255);
const QColor kInk(40, 48, 60);
const QColor kBlue(40, 90, 170);
const QColor kFrame(96, 110, 130);

QImage Blank(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kKey);
    return image;
}

void Box(QPainter& p, const QRect& r, const QColor& border, const QColor& fill)
{
    p.fillRect(r, border);
    p.fillRect(r.adjusted(1, 1, -1, -1), fill);
}

void Check(QPainter& p, const QRect& r, const QColor& ink)
{
    const int x = r.left();
    const int y = r.top();
    const int s = r.width();
    QPolygon mark;
    mark << QPoint(x + s * 2 / 10, y + s / 2) << QPoint(x + s * 4 / 10, y + s * 7 / 10)
         << QPoint(x + s * 8 / 10, y + s * 3 / 10);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(ink, std::max(2, s / 6)));
    p.drawPolyline(mark);
    p.restore();
}

void PlusMinus(QPainter& p, const QRect& r, bool plus)
{
    const int cx = r.left() + r.width() / 2;
    const int cy = r.top() + r.height() / 2;
    const int arm = std::max(1, r.width() / 2 - 2);
    p.fillRect(cx - arm, cy, 2 * arm + 1, 1, kInk);
    if (plus)
        p.fillRect(cx, cy - arm, 1, 2 * arm + 1, kInk);
}

void Triangle(QPainter& p, const QRect& r, bool up, const QColor& ink)
{
    const int cx = r.left() + r.width() / 2;
    const int cy = r.top() + r.height() / 2;
    for (int i = 0; i < 4; ++i) {
        const int y = up ? cy - 2 + i : cy + 1 - i;
        p.fillRect(cx - i, y, 2 * i + 1, 1, ink);
    }
}

void Folder(QPainter& p, const QRect& r, bool open)
{
    const QColor body(230, 190, 90);
    const QColor edge(150, 110, 30);
    p.fillRect(r.left() + 1, r.top() + 3, 6, 2, edge);
    Box(p, QRect(r.left() + 1, r.top() + 4, r.width() - 2, r.height() - 6), edge, body);
    if (open) {
        QPolygon flap;
        flap << QPoint(r.left() + 3, r.top() + 8) << QPoint(r.right(), r.top() + 8)
             << QPoint(r.right() - 2, r.bottom() - 2) << QPoint(r.left() + 1, r.bottom() - 2);
        p.setPen(edge);
        p.setBrush(QColor(245, 215, 130));
        p.drawPolygon(flap);
    }
}

void Dot(QPainter& p, const QRect& r, const QColor& c)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(c.darker(150), 1));
    p.setBrush(c);
    p.drawEllipse(QRectF(r).adjusted(3.5, 3.5, -3.5, -3.5));
    p.restore();
}

void Cross(QPainter& p, const QRect& r, const QColor& ink)
{
    p.save();
    p.setPen(QPen(ink, 2));
    p.drawLine(r.topLeft() + QPoint(1, 1), r.bottomRight() - QPoint(1, 1));
    p.drawLine(r.topRight() + QPoint(-1, 1), r.bottomLeft() + QPoint(1, -1));
    p.restore();
}

// A magnifying glass: the pattern search's button and the mark of an area searched before.
void Magnifier(QPainter& p, const QRect& r)
{
    // Hard edges: a blended edge would take the transparent key colour in.
    p.save();
    p.setPen(QPen(kInk, 2));
    p.setBrush(QColor(200, 225, 250));
    p.drawEllipse(QRect(r.left() + 2, r.top() + 2, 9, 9));
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(QPoint(r.left() + 11, r.top() + 11), QPoint(r.left() + 13, r.top() + 13));
    p.restore();
}

void Padlock(QPainter& p, const QRect& r)
{
    const QColor metal(120, 120, 120);
    p.save();
    p.setPen(QPen(metal, 2));
    p.drawArc(QRect(r.left() + 4, r.top() + 2, r.width() - 8, 8), 0, 180 * 16);
    p.restore();
    Box(p, QRect(r.left() + 3, r.top() + 7, r.width() - 6, r.height() - 9), metal.darker(130),
        QColor(220, 180, 60));
}

// A drawing's status picture by its list icon (2 to 10): a sheet, grey for a drawing from
// outside the project, dashed for one the plan room has not delivered; a blue area for a drawing
// with measurements, a star for a newer version and a red cross for one the plan room deleted.
void DwgStatus(QPainter& p, const QRect& r, int icon)
{
    const bool outside = icon == 3;
    const bool remote = icon == 4 || icon == 5;
    const bool withDox = icon == 6 || icon == 8 || icon == 10;
    const bool newer = icon == 5 || icon == 7 || icon == 8;
    const bool deleted = icon == 9 || icon == 10;
    const QRect sheet(r.left() + 3, r.top() + 1, 10, 14);
    p.save();
    if (remote) {
        p.setPen(QPen(kFrame, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(sheet.adjusted(0, 0, -1, -1));
        p.setPen(QPen(kBlue, 2));
        p.drawLine(sheet.center().x(), sheet.top() + 3, sheet.center().x(), sheet.bottom() - 4);
        p.drawLine(sheet.center().x() - 3, sheet.bottom() - 6, sheet.center().x(), sheet.bottom() - 3);
        p.drawLine(sheet.center().x() + 3, sheet.bottom() - 6, sheet.center().x(), sheet.bottom() - 3);
    } else {
        Box(p, sheet, kFrame, outside ? QColor(200, 200, 200) : Qt::white);
        for (int y = sheet.top() + 3; y < sheet.bottom() - 1; y += 3)
            p.fillRect(sheet.left() + 2, y, sheet.width() - 4, 1, QColor(170, 180, 195));
    }
    if (withDox)
        p.fillRect(sheet.left() + 2, sheet.top() + 6, sheet.width() - 4, 6, QColor(60, 130, 220));
    if (newer) {
        QPolygon star;
        star << QPoint(r.right() - 3, r.top()) << QPoint(r.right() - 2, r.top() + 3) << QPoint(r.right() + 1, r.top() + 3)
             << QPoint(r.right() - 1, r.top() + 5) << QPoint(r.right(), r.top() + 8)
             << QPoint(r.right() - 3, r.top() + 6) << QPoint(r.right() - 6, r.top() + 8)
             << QPoint(r.right() - 5, r.top() + 5) << QPoint(r.right() - 7, r.top() + 3)
             << QPoint(r.right() - 4, r.top() + 3);
        p.setPen(QColor(180, 120, 0));
        p.setBrush(QColor(255, 200, 40));
        p.drawPolygon(star);
    }
    if (deleted)
        Cross(p, QRect(r.left() + 2, r.top() + 3, 11, 11), QColor(210, 40, 40));
    p.restore();
}

// The skin's image list: 64 images of 16 x 16.
QImage ImageList()
{
    QImage image = Blank(64 * 16, 16);
    QPainter p(&image);
    auto cell = [](int i) { return QRect(i * 16, 0, 16, 16); };
    auto box = [&](int i) { return cell(i).adjusted(2, 2, -2, -2); };
    for (int i : {0, 5})
        Box(p, box(i), kFrame, Qt::white);
    Box(p, box(4), kFrame, Qt::white);
    Check(p, box(4), kBlue);
    Box(p, box(44), kFrame, Qt::white);
    p.fillRect(box(44).adjusted(3, 3, -3, -3), kBlue.lighter(140));
    Padlock(p, cell(62));
    // The control panel's buttons: remove, expand and minimize a panel, the current and other
    // rotations, a layer shown or hidden for the user, shown, hidden or as the default on the
    // drawing, and the with-measurements filter off and on.
    Cross(p, box(1).adjusted(1, 1, -1, -1), kInk);
    Triangle(p, cell(2), false, kInk);
    p.fillRect(box(3).adjusted(1, 8, -1, -2), kInk);
    Dot(p, cell(6), kBlue);
    Dot(p, cell(7), QColor(215, 220, 228));
    Dot(p, cell(19), QColor(70, 140, 220));
    Box(p, box(20).adjusted(2, 2, -2, -2), kFrame, Qt::white);
    Dot(p, cell(21), QColor(60, 170, 70));
    Dot(p, cell(22), QColor(210, 60, 50));
    Dot(p, cell(23), QColor(170, 170, 170));
    Box(p, box(42), kFrame, Qt::white);
    Box(p, box(43), kFrame, kBlue.lighter(150));
    PlusMinus(p, box(43), true);
    Triangle(p, cell(24), true, kInk);
    Triangle(p, cell(25), false, kInk);
    Box(p, cell(26).adjusted(3, 3, -4, -4), kFrame, Qt::white);
    PlusMinus(p, cell(26).adjusted(3, 3, -4, -4), true);
    Box(p, cell(27).adjusted(3, 3, -4, -4), kFrame, Qt::white);
    PlusMinus(p, cell(27).adjusted(3, 3, -4, -4), false);
    Folder(p, cell(28), false);
    Folder(p, cell(29), true);
    // The drawing lists' status images 10 to 18, by list icon.
    const int statusCells[][2] = {{2, 11}, {3, 12}, {4, 13}, {5, 14}, {6, 10}, {7, 16}, {8, 15}, {9, 18}, {10, 17}};
    for (const auto& [icon, at] : statusCells)
        DwgStatus(p, cell(at), icon);
    Dot(p, cell(30), QColor(60, 170, 70));
    Dot(p, cell(31), QColor(170, 170, 170));
    Dot(p, cell(32), QColor(210, 60, 50));
    // The batch print jobs' states: a sheet waiting, a sheet going through, done, failed.
    Box(p, box(33).adjusted(1, 0, -1, 0), kFrame, Qt::white);
    Box(p, box(34).adjusted(1, 0, -1, 0), kFrame, Qt::white);
    p.fillRect(box(34).adjusted(3, 2, -3, -6), kBlue.lighter(140));
    Check(p, box(35), QColor(40, 150, 60));
    Cross(p, box(36), QColor(210, 40, 40));
    // The pattern search: its button, then a search waiting, running, failed, ready for review
    // and without matches.
    Magnifier(p, cell(48));
    Box(p, box(49).adjusted(1, 0, -1, 0), kFrame, Qt::white);
    Dot(p, cell(50), QColor(70, 140, 220));
    Cross(p, box(51), QColor(210, 40, 40));
    Check(p, box(52), QColor(40, 150, 60));
    p.fillRect(box(53).adjusted(1, 5, -1, -5), QColor(150, 150, 150));
    // The slider's thumb.
    const QRect thumb = cell(58).adjusted(4, 1, -4, -1);
    Box(p, thumb, kFrame, QColor(225, 232, 242));
    p.fillRect(thumb.left() + 2, thumb.top() + 4, thumb.width() - 4, 1, kFrame);
    p.fillRect(thumb.left() + 2, thumb.top() + 7, thumb.width() - 4, 1, kFrame);
    return image;
}

// The drawing-status image list of the pickers and the current-drawing strip: 11 images of
// 16 x 16 by list icon, the closed and the open folder first.
QImage DwgStatusImages()
{
    QImage image = Blank(11 * 16, 16);
    QPainter p(&image);
    Folder(p, QRect(0, 0, 16, 16), false);
    Folder(p, QRect(16, 0, 16, 16), true);
    for (int icon = 2; icon <= 10; ++icon)
        DwgStatus(p, QRect(icon * 16, 0, 16, 16), icon);
    return image;
}

// The root's image list: 20 x 20 images; the check boxes sit in the middle 14 x 14 and the tree
// boxes in the middle 9 x 9, which is how much of them the elements show.
QImage RootImages()
{
    QImage image = Blank(16 * 20, 20);
    QPainter p(&image);
    auto box14 = [](int i) { return QRect(i * 20 + 3, 3, 14, 14); };
    auto box9 = [](int i) { return QRect(i * 20 + 5, 5, 9, 9); };
    Box(p, box14(8), kBlue, Qt::white);
    Check(p, box14(8).adjusted(1, 1, -1, -1), kBlue);
    Box(p, box14(9), kBlue, Qt::white);
    Box(p, box14(10), kFrame, Qt::white);
    Check(p, box14(10).adjusted(1, 1, -1, -1), kInk);
    Box(p, box14(11), kFrame, Qt::white);
    Box(p, box9(12), kFrame, Qt::white);
    PlusMinus(p, box9(12), false);
    Box(p, box9(13), kFrame, Qt::white);
    PlusMinus(p, box9(13), true);
    Box(p, box14(14), kFrame, Qt::white);
    p.fillRect(box14(14).adjusted(3, 3, -3, -3), QColor(150, 150, 150));
    return image;
}

// A cursor: an arrow whose tip is the hot spot at the top left, with a small mark of the tool.
void Cursor(QPainter& p, int x, int y, int index)
{
    QPolygon arrow;
    arrow << QPoint(x, y) << QPoint(x, y + 15) << QPoint(x + 4, y + 11) << QPoint(x + 7, y + 17)
          << QPoint(x + 9, y + 16) << QPoint(x + 6, y + 10) << QPoint(x + 11, y + 10);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);
    const QRect mark(x + 16, y + 16, 14, 14);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromHsv((index * 37) % 360, 200, 160), 2));
    switch (index % 6) {
    case 0: p.drawRect(mark.adjusted(1, 1, -1, -1)); break;
    case 1: p.drawEllipse(mark.adjusted(1, 1, -1, -1)); break;
    case 2: p.drawLine(mark.topLeft(), mark.bottomRight()); break;
    case 3: p.drawLine(mark.center().x(), mark.top(), mark.center().x(), mark.bottom());
            p.drawLine(mark.left(), mark.center().y(), mark.right(), mark.center().y()); break;
    case 4: p.drawPolyline(QPolygon({mark.bottomLeft(), mark.center(), mark.topRight()})); break;
    default: p.drawPoint(mark.center()); break;
    }
    // Each cursor differs by a row of marks counting its number in binary.
    for (int b = 0; b < 6; ++b) {
        if (index & (1 << b))
            p.fillRect(x + 16 + b * 2, y + 2, 2, 2, Qt::black);
    }
}

// The pictures of the issue cells 12 to 19: the statuses open (a yellow disc), resolved (a
// green check) and critical (a red disc with an exclamation mark); a paper clip for an issue
// with assignments and nothing for one without; a drawing sheet, a measurement outline and an
// annotation note for the assignment buttons.
void IssueCells(QPainter& p)
{
    auto cell = [](int i) {
        const RECT& c = kSkinCells[i];
        return QRect(c.left, c.top, c.right - c.left, c.bottom - c.top);
    };
    // The cells are copied opaque onto white grid cells and buttons; 16 (no assignment) stays
    // blank.
    for (int i = 12; i <= 19; ++i)
        p.fillRect(cell(i), Qt::white);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    Dot(p, cell(12).adjusted(-1, -1, 1, 1), QColor(240, 200, 40));
    Check(p, cell(13).adjusted(0, 0, 0, 0), QColor(40, 150, 60));
    Dot(p, cell(14).adjusted(-1, -1, 1, 1), QColor(215, 45, 40));
    const QRect bang = cell(14);
    p.fillRect(bang.left() + 7, bang.top() + 4, 2, 5, Qt::white);
    p.fillRect(bang.left() + 7, bang.top() + 10, 2, 2, Qt::white);
    const QRect clip = cell(15);
    p.setPen(QPen(kInk, 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(clip.left() + 5.5, clip.top() + 1.5, 5, 12), 2.5, 2.5);
    p.drawLine(QPointF(clip.left() + 8, clip.top() + 4), QPointF(clip.left() + 8, clip.top() + 10));
    const QRect sheet = cell(17).adjusted(3, 1, -3, -1);
    Box(p, sheet, kFrame, Qt::white);
    p.fillRect(sheet.left() + 2, sheet.top() + 3, sheet.width() - 4, 1, kBlue);
    p.fillRect(sheet.left() + 2, sheet.top() + 6, sheet.width() - 4, 1, kBlue);
    p.fillRect(sheet.left() + 2, sheet.top() + 9, sheet.width() - 6, 1, kBlue);
    p.setPen(QPen(QColor(30, 120, 200), 1.5));
    p.setBrush(QColor(120, 190, 240, 140));
    p.drawPolygon(QPolygonF({QPointF(cell(18).left() + 2.5, cell(18).top() + 11.5),
                             QPointF(cell(18).left() + 6.5, cell(18).top() + 2.5),
                             QPointF(cell(18).left() + 13.5, cell(18).top() + 5.5),
                             QPointF(cell(18).left() + 11.5, cell(18).top() + 12.5)}));
    const QRect note = cell(19).adjusted(2, 2, -2, -2);
    Box(p, note, QColor(170, 140, 30), QColor(255, 240, 150));
    p.fillRect(note.left() + 2, note.top() + 3, note.width() - 4, 1, kInk);
    p.fillRect(note.left() + 2, note.top() + 6, note.width() - 5, 1, kInk);
    p.restore();
}

// The skin bitmap: its cells (state marks, buttons, arrows, badges, bars) and its 36 cursors.
QImage SkinBitmap()
{
    QImage image = Blank(512, 432);
    QPainter p(&image);
    for (int i = 0; i < kSkinCellCount; ++i) {
        const RECT& c = kSkinCells[i];
        const QRect r(c.left, c.top, c.right - c.left, c.bottom - c.top);
        const QColor tone = QColor::fromHsv((i * 47) % 360, 110, 225);
        if (r.width() > 60) {
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, tone.lighter(115));
            g.setColorAt(1, tone.darker(115));
            p.fillRect(r, g);
            p.fillRect(r.left(), r.bottom(), r.width(), 1, tone.darker(160));
            continue;
        }
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(tone.darker(170), 1));
        p.setBrush(tone);
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -1.5, -1.5), 3, 3);
        p.restore();
    }
    IssueCells(p);
    for (int k = 0; k < kSkinCursorCount; ++k)
        Cursor(p, kSkinCursorColumns[k % 6], kSkinCursorRows[k / 6], kSkinCursorOrder[k]);
    return image;
}

// The template of a colour icon: an ink picture over magenta with a yellow bar along the
// bottom that shows the current colour; a bucket for the background colour, an "A" over a
// stroke for the text and line colour.
QImage ColorTemplate(int size, bool background)
{
    QImage image = Blank(size, size);
    QPainter p(&image);
    const int bar = size / 4;
    p.fillRect(1, size - bar, size - 2, bar - 1, QColor(255, 255, 0));
    p.setPen(QPen(kInk, std::max(1, size / 12)));
    const int top = 1, bottom = size - bar - 2;
    if (background) {
        QPolygon bucket;
        bucket << QPoint(size / 4, top + 2) << QPoint(size * 3 / 4, top + 2) << QPoint(size * 2 / 3, bottom)
               << QPoint(size / 3, bottom);
        p.drawPolygon(bucket);
    } else {
        p.drawLine(size / 4, bottom, size / 2, top);
        p.drawLine(size / 2, top, size * 3 / 4, bottom);
        p.drawLine(size * 3 / 8, (top + bottom) / 2 + 1, size * 5 / 8, (top + bottom) / 2 + 1);
    }
    return image;
}

// Button icons over magenta: 380 a font ("A" and a small "a"), 381 a check mark for OK.
QImage ButtonIcon(bool font)
{
    QImage image = Blank(32, 32);
    QPainter p(&image);
    if (font) {
        p.setPen(QPen(kInk, 3));
        p.drawLine(4, 28, 12, 4);
        p.drawLine(12, 4, 20, 28);
        p.drawLine(8, 18, 16, 18);
        p.setPen(QPen(kBlue, 2));
        p.drawEllipse(QRect(20, 18, 8, 10));
    } else {
        Check(p, QRect(2, 2, 28, 28), QColor(20, 130, 40));
    }
    return image;
}

// A bitmap file of 32 bits per pixel, top row first, its pixels on a word boundary: the program
// shows it straight from its resource without converting it.
bool Save(const QImage& image, const QString& path)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    constexpr int kPixelsAt = 64;
    const qint64 rowBytes = qint64(pixels.width()) * 4;
    QByteArray bytes(kPixelsAt, '\0');
    auto put = [&bytes](int at, auto value) {
        const auto le = qToLittleEndian(value);
        std::memcpy(bytes.data() + at, &le, sizeof(le));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, std::uint32_t(kPixelsAt + rowBytes * pixels.height()));
    put(10, std::uint32_t(kPixelsAt));
    put(14, std::uint32_t(40));
    put(18, std::int32_t(pixels.width()));
    put(22, std::int32_t(-pixels.height()));
    put(26, std::uint16_t(1));
    put(28, std::uint16_t(32));
    put(34, std::uint32_t(rowBytes * pixels.height()));
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const std::uint32_t bgra = qToLittleEndian(std::uint32_t(0xFF000000u | (line[x] & 0xFFFFFFu)));
            bytes.append(reinterpret_cast<const char*>(&bgra), 4);
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "skinart: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: skinart <output folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const bool ok = Save(SkinBitmap(), dir + "/257.bmp") && Save(ImageList(), dir + "/280.bmp") &&
                    Save(RootImages(), dir + "/600.bmp") && Save(DwgStatusImages(), dir + "/162.bmp") && Save(ColorTemplate(16, true), dir + "/307.bmp") &&
                    Save(ColorTemplate(16, false), dir + "/308.bmp") &&
                    Save(ColorTemplate(24, true), dir + "/368.bmp") &&
                    Save(ColorTemplate(24, false), dir + "/369.bmp") && Save(ButtonIcon(true), dir + "/380.bmp") &&
                    Save(ButtonIcon(false), dir + "/381.bmp");
    return ok ? 0 : 1;
}
