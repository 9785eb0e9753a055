// The skin: metrics by screen resolution, colours by look, cells and cursors cut from the skin
// bitmap, the image list, and its drawing operations.
#include "guikit/GuiSkin.h"

#include "foundation/Bitmap.h"
#include "foundation/Font.h"
#include "foundation/PaintFns.h"
#include "foundation/QtRect.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ScreenFns.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiSkinCells.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

namespace {

const QString kModule = QStringLiteral("Veltrano");

// Rounds halves up for the non-negative values used here: 0.125 * 100 dpi is 12.5 and gives 13.
int Round(double v)
{
    return int(v + 0.5);
}

COLORREF FromQColor(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}

// The static is built on the first call, and GetGuiSkin and FreeGuiSkin share it. After a reset
// the next GetGuiSkin builds a new skin, and references to the old one are dead.
std::unique_ptr<CRGuiSkin>& SkinSlot()
{
    static std::unique_ptr<CRGuiSkin> skin;
    return skin;
}

}  // namespace

void CRGuiSkinCursor::Init(const QImage* skin, int x, int y, int width, int height, int hotX, int hotY)
{
    // Just the address is kept and no pixel is read, so the image may be loaded later. Dropping
    // the cached cursor makes the next GetCursor cut a new one.
    m_skin = skin;
    m_rect = {x, y, x + width, y + height};
    m_nHotX = hotX;
    m_nHotY = hotY;
    m_cursor.reset();
}

const QCursor& CRGuiSkinCursor::GetCursor() const
{
    if (m_cursor)
        return *m_cursor;
    // The default cursor is cached as well, so loading the bitmap after this point changes nothing
    // until Init is called again.
    if (!m_skin || m_skin->isNull())
        return m_cursor.emplace();
    // copy gives separate pixels, leaving the shared skin bitmap untouched, and the conversion
    // guarantees the 32-bit layout that the QRgb access below relies on.
    QImage square = m_skin->copy(ToQRect(m_rect)).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < square.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(square.scanLine(y));
        for (int x = 0; x < square.width(); ++x) {
            // Alpha is masked out of the comparison, so magenta matches whatever its alpha;
            // writing 0 makes the pixel fully transparent.
            if ((line[x] & 0xFFFFFF) == 0xFF00FF)
                line[x] = 0;
        }
    }
    return m_cursor.emplace(QPixmap::fromImage(square), m_nHotX, m_nHotY);
}

CRGuiSkin::CRGuiSkin(int look, int dpiX, int dpiY)
{
    // Order is the index into m_metrics. Entries built from dpiX or dpiY grow with the resolution
    // and the rest are fixed pixels: at 96 dpi the fifth and sixth are 18 and 24, at 144 dpi 30
    // and 36. An entry left out would silently become 0, since the array's size is fixed.
    const int metrics[MetricCount] = {
        8, 4, 4, 1, Round(0.25 * dpiY) - 6, Round(0.25 * dpiY), 5, Round(2.0 * dpiY), Round(2.5 * dpiX), 2, 16,
        Round(0.125 * dpiY), Round(0.125 * dpiX), Round(1.25 * dpiY), Round(0.25 * dpiX),
    };
    std::copy(std::begin(metrics), std::end(metrics), m_metrics);
    // The palette is read once here, so the application object must exist already, and a later
    // palette change does not reach m_colors.
    const QPalette palette = QGuiApplication::palette();
    // Looks 0 and 3 share the blue, 2 and 5 the grey; 1, 4 and values out of range get black.
    const COLORREF byLook = (look == 0 || look == 3)   ? RGB(21, 74, 147)
                            : (look == 2 || look == 5) ? RGB(76, 83, 92)
                                                       : RGB(0, 0, 0);
    const COLORREF colors[ColorCount] = {
        RGB(255, 200, 200), RGB(191, 219, 255), RGB(0, 0, 0), RGB(125, 125, 125), RGB(0, 0, 0), RGB(0, 0, 0),
        FromQColor(palette.color(QPalette::Button)), FromQColor(palette.color(QPalette::ButtonText)), byLook,
        FromQColor(palette.color(QPalette::Highlight)), FromQColor(palette.color(QPalette::HighlightedText)),
        RGB(235, 112, 20), RGB(225, 224, 108), RGB(0, 0, 255), RGB(47, 54, 153),
    };
    std::copy(std::begin(colors), std::end(colors), m_colors);
    // std::copy does not check the target, so kSkinCells must not hold more than CellCount
    // entries.
    std::copy(std::begin(kSkinCells), std::end(kSkinCells), m_cells);
    for (int k = 0; k < CursorCount; ++k) {
        // k walks the bitmap's cursor grid six to a row, and the order table names the slot each
        // square fills: k = 8 is column 2, row 1.
        const int slot = kSkinCursorOrder[k];
        // m_bitmap is still empty here, which is fine because Init stores its address. The skin
        // cannot be copied, so that address stays valid.
        m_cursors[slot].Init(&m_bitmap, kSkinCursorColumns[k % 6], kSkinCursorRows[k / 6], 32, 32, 0, 0);
    }
    m_bitmap = LoadBitmapResource(QStringLiteral(":/%1/BITMAP/%2").arg(kModule).arg(int(BitmapId)));
    ImageListAddBitmap(&m_images, kModule, ImageListId, RGB(255, 0, 255), 0);
}

// Defaulted here and not in the header, where CRBitmap is just declared: destroying m_pDib needs
// the complete type.
CRGuiSkin::~CRGuiSkin() = default;

void CRGuiSkin::DrawSprite(int cell, QPainter& painter, int x, int y) const
{
    if (cell < 0 || cell >= CellCount)
        return;
    painter.drawImage(QPoint(x, y), m_bitmap, ToQRect(m_cells[cell]));
}

// Each direction is handled by itself. A 16 by 16 cell in a rectangle 41 wide and 10 high gets
// left 12 and right 28, the odd pixel falling to the right, while top and bottom stay as they
// were. A cell number out of range returns the rectangle unchanged.
RECT CRGuiSkin::CentreCell(int cell, const RECT& rect) const
{
    RECT out = rect;
    if (cell < 0 || cell >= CellCount)
        return out;
    const int w = m_cells[cell].right - m_cells[cell].left;
    const int h = m_cells[cell].bottom - m_cells[cell].top;
    if (w < rect.right - rect.left) {
        out.left = rect.left + (rect.right - rect.left - w) / 2;
        out.right = out.left + w;
    }
    if (h < rect.bottom - rect.top) {
        out.top = rect.top + (rect.bottom - rect.top - h) / 2;
        out.bottom = out.top + h;
    }
    return out;
}

void CRGuiSkin::DrawCellCentred(int cell, const RECT& rect, QPainter& painter) const
{
    if (cell < 0 || cell >= CellCount)
        return;
    const RECT r = CentreCell(cell, rect);
    painter.save();
    // A cell larger than the rectangle is drawn from its top left corner and cut off here. The
    // save and restore around it give the caller's own clip back.
    painter.setClipRect(ToQRect(rect));
    painter.drawImage(QPoint(r.left, r.top), m_bitmap, ToQRect(m_cells[cell]));
    painter.restore();
}

void CRGuiSkin::DrawCellInRoot(int cell, const RECT& rect, CRGuiRoot* root) const
{
    if (cell >= 0 && cell < CellCount && root)
        root->CopyBitmap(m_bitmap, m_cells[cell], rect);
}

void CRGuiSkin::DrawCellDib(int cell, const RECT& rect, QPainter& painter)
{
    if (cell < 0 || cell >= CellCount)
        return;
    // The CRBitmap is separate from m_bitmap, loaded on the first call with a valid cell and then
    // kept, which is why this method is not const.
    if (!m_pDib) {
        auto dib = std::make_unique<CRBitmap>();
        // A copy that cannot be loaded is not kept: the next call tries again.
        if (!dib->LoadResource(BitmapId, nullptr))
            return;
        m_pDib = std::move(dib);
    }
    m_pDib->Draw(painter, rect, &m_cells[cell]);
}

void CRGuiSkin::DrawImage(int image, const RECT& rect, CRGuiRoot* root) const
{
    if (root)
        root->DrawListImage(m_images, image, rect);
}

void CRGuiSkin::DrawImageCentred(int image, const RECT& rect, QPainter& painter) const
{
    ImageListDrawCentered(painter, m_images, image, rect);
}

void CRGuiSkin::DrawStateImage(QPainter& painter, int x, int y, int kind) const
{
    const int image = kind == 1 ? 30 : kind == 2 ? 32 : 31;
    // The list may hold fewer pictures than the index needs; then nothing is drawn.
    if (image < m_images.size())
        painter.drawPixmap(x, y, m_images[image]);
}

void CRGuiSkin::DrawCountBadge(QPainter& painter, const RECT& rect, int count, int kind) const
{
    if (count <= 0)
        return;
    // The badge is a square as wide as the rectangle is high, and the number starts half a side
    // after it. In a rectangle 100 by 16 the square ends at 16 and the text runs from 24, 76 wide.
    const int side = rect.bottom - rect.top;
    const RECT square{rect.left, rect.top, rect.left + side, rect.bottom};
    DrawCellCentred(kind == 1 ? 12 : kind == 2 ? 14 : 13, square, painter);
    const QRect text(square.right + side / 2, rect.top, rect.right - square.right - side / 2, side);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::number(count));
}

CRGuiSkin& GetGuiSkin()
{
    std::unique_ptr<CRGuiSkin>& skin = SkinSlot();
    if (!skin) {
        int dpiX = 96;
        int dpiY = 96;
        GetScreenDpi(&dpiX, &dpiY);
        CSbvPrefs* prefs = GetAppPrefs();
        // Look and resolution are taken when the skin is made; a change shows after FreeGuiSkin
        // and a new call. Without preferences look 3 is used.
        skin = std::make_unique<CRGuiSkin>(prefs ? prefs->GetPaintMgr() : 3, dpiX, dpiY);
    }
    return *skin;
}

void FreeGuiSkin()
{
    SkinSlot().reset();
}

void DrawStampText(QPainter& painter, const RECT& rect, const QString& text)
{
    static CRFont stamp(QStringLiteral("Tahoma"), 9.0, true, true, false);
    const int dpiY = painter.device() ? painter.device()->logicalDpiY() : 96;
    // Nine points are an eighth of an inch, so 96 dpi asks for 12 pixels and 144 dpi for 18. If no
    // font comes back, the text is drawn in the painter's current one.
    const QFont* font = stamp.GetCFont(Round(dpiY / 8.0));
    painter.save();
    if (font)
        painter.setFont(*font);
    painter.setPen(ToQColor(RGB(200, 0, 0)));
    painter.drawText(ToQRect(rect), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter.restore();
}
