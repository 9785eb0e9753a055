// The root's font table and its drawing operations: fills, frames, edges, gradients, texts
// and images. Rectangles keep the exclusive right and bottom of the element tree.
#include "guikit/GuiRoot.h"

#include "foundation/Font.h"
#include "foundation/PaintFns.h"
#include "foundation/QtRect.h"
#include "guikit/GuiSkin.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

#include <stdexcept>

namespace {

// Moves each side inwards by the given number of pixels: {0, 0, 10, 10} shrunk by 1 gives {1, 1,
// 9, 9}.
RECT Shrunk(const RECT& r, int by)
{
    return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

// Outlines in the colours given, from the outside in; the rectangle shrinks by one per line.
void Rings(CRGuiRoot& root, RECT& rect, std::initializer_list<COLORREF> colors)
{
    for (COLORREF c : colors) {
        root.DrawOutline(rect, c);
        rect = Shrunk(rect, 1);
    }
}


}  // namespace

// --- fonts ----------------------------------------------------------------------------------

int CRGuiRoot::AddFont(const CRFont& font)
{
    // Makes sure entry 0 exists before the search, so a font added to an empty table cannot land
    // in the slot kept for the default font. An equal font gives back its existing index.
    GetFont(0);
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        if (m_fonts[i]->Equal(font))
            return int(i);
    }
    auto entry = std::make_unique<CRGuiFont>();
    entry->Assign(font);
    m_fonts.push_back(std::move(entry));
    return int(m_fonts.size()) - 1;
}

const QFont& CRGuiRoot::GetFont(int index)
{
    if (m_fonts.empty()) {
        // Entry 0 is a copy: later changes of the root's own font do not reach it.
        auto first = std::make_unique<CRGuiFont>(QStringLiteral("Tahoma"), 9.0, false, false, false);
        if (m_pFont)
            first->Assign(*m_pFont);
        m_fonts.push_back(std::move(first));
    }
    // Negative indexes mean the default font, while an index at or past the end throws: with three
    // fonts, 2 is the last one accepted.
    if (index < 0)
        index = 0;
    if (index >= int(m_fonts.size()))
        throw std::invalid_argument("font index out of range");
    return *m_fonts[size_t(index)]->GetCFont(0);
}

const CRFont& CRGuiRoot::GetFontDesc(int index)
{
    // Called for its side effects: it fills the table if it is empty and throws on an index out of
    // range, so the access below is valid.
    GetFont(index);
    return *m_fonts[size_t(index < 0 ? 0 : index)];
}

void CRGuiRoot::SelectFontIndex(int index)
{
    if (index < 0)
        index = 0;
    // The shortcut holds only while there is a painter. Without one the index is merely
    // remembered, so the same index has to be selected again when painting.
    if (index == m_nSelFont && m_pDC)
        return;
    // Looked up before anything is stored, so an index that throws leaves the current selection as
    // it was.
    const QFont& font = GetFont(index);
    if (m_pDC)
        m_pDC->setFont(font);
    m_nSelFont = index;
}

SIZE CRGuiRoot::MeasureText(const QString& text, CRGui* element)
{
    // The selected font can be -1 after a reset, hence the lower bound of 0. Measuring uses font
    // metrics only and needs no painter.
    const int index = element ? element->GetFontIndex() : std::max(0, m_nSelFont);
    const QFontMetrics fm(GetFont(index));
    return {fm.horizontalAdvance(text), fm.height()};
}

int CRGuiRoot::MeasureWrapped(const QString& text, int width, CRGui* element, int* widthUsed)
{
    const int index = element ? element->GetFontIndex() : std::max(0, m_nSelFont);
    const QFontMetrics fm(GetFont(index));
    // The lower bound of 1 keeps the wrap width positive when the column has collapsed to nothing.
    const QRect r = fm.boundingRect(QRect(0, 0, std::max(1, width), 1000),
                                    Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    if (widthUsed)
        *widthUsed = r.width();
    return r.height();
}

int CRGuiRoot::GetDpiX() const
{
    return logicalDpiX();
}

void CRGuiRoot::InvalidateRect(const RECT& rect)
{
    if (!rect.IsEmpty())
        update(ToQRect(rect));
}

// --- clip -----------------------------------------------------------------------------------

void CRGuiRoot::PushClip(const RECT& rect, ClipState& saved)
{
    saved.font = m_nSelFont;
    // Remembers whether a painter state was really saved, so PopClip does not restore one that was
    // never pushed.
    saved.saved = m_pDC != nullptr;
    if (!m_pDC)
        return;
    m_pDC->save();
    // Intersecting means that a nested clip can only narrow the area allowed by the outer one.
    m_pDC->setClipRect(ToQRect(rect), Qt::IntersectClip);
    ++m_nClipNesting;
}

void CRGuiRoot::PopClip(const ClipState& saved)
{
    if (!m_pDC || !saved.saved)
        return;
    m_pDC->restore();
    --m_nClipNesting;
    // The restore has changed the painter's font behind the index. Setting -1 defeats the shortcut
    // in SelectFontIndex, so the font is really set again.
    m_nSelFont = -1;
    SelectFontIndex(saved.font);
}

// --- fills and frames -----------------------------------------------------------------------

void CRGuiRoot::FillRect(const RECT& rect, COLORREF color)
{
    if (m_pDC && !rect.IsEmpty())
        m_pDC->fillRect(ToQRect(rect), ToQColor(color));
}

void CRGuiRoot::FillElementBack(CRGui* element)
{
    // The root's background is the starting value, used when the element does not supply a colour
    // of its own.
    COLORREF back = m_colors[ClrBackground];
    element->GetBackColor(element, back);
    FillRect(element->GetRect(), back);
}

void CRGuiRoot::FillAround(const RECT& outer, const RECT& inner)
{
    if (m_pDC)
        FillAroundRect(*m_pDC, outer, inner, QBrush(ToQColor(m_colors[ClrBackground])));
}

// Draws four strips of one pixel, all inside the rectangle. For {0, 0, 10, 5} the bottom strip is
// row 4 and the right one is column 9, as right and bottom are exclusive.
void CRGuiRoot::DrawOutline(const RECT& r, COLORREF color)
{
    if (r.IsEmpty())
        return;
    FillRect({r.left, r.top, r.right, r.top + 1}, color);
    FillRect({r.left, r.bottom - 1, r.right, r.bottom}, color);
    FillRect({r.left, r.top, r.left + 1, r.bottom}, color);
    FillRect({r.right - 1, r.top, r.right, r.bottom}, color);
}

void CRGuiRoot::DrawEdge(const RECT& r, int kind)
{
    static const int pens[4][2] = {{0, 1}, {0, 2}, {1, 0}, {2, 0}};  // 0 black, 1 light edge, 2 white
    const COLORREF colors[3] = {RGB(0, 0, 0), m_colors[ClrLightEdge], RGB(255, 255, 255)};
    if (kind < 0 || kind > 3 || r.IsEmpty())
        return;
    // The names tell the side, not the brightness: the first colour goes to the top and left, the
    // second to the bottom and right. Kind 0 has black at the top and left, kind 2 has it at the
    // bottom and right. The second colour is drawn last and so owns the two corners where the
    // sides meet.
    const COLORREF light = colors[pens[kind][0]];
    const COLORREF dark = colors[pens[kind][1]];
    FillRect({r.left, r.top, r.right, r.top + 1}, light);
    FillRect({r.left, r.top, r.left + 1, r.bottom}, light);
    FillRect({r.left, r.bottom - 1, r.right, r.bottom}, dark);
    FillRect({r.right - 1, r.top, r.right, r.bottom}, dark);
}

// Takes three pixels from each side and hands the rest back in rect: {0, 0, 100, 20} becomes {3,
// 3, 97, 17}.
void CRGuiRoot::DrawFrame(RECT& rect)
{
    Rings(*this, rect, {m_colors[ClrBackground], m_colors[ClrText], m_colors[ClrFieldBack]});
}

void CRGuiRoot::FrameIfStandAlone(RECT& rect, int state)
{
    if (state & GS_STANDALONE)
        DrawFrame(rect);
}

void CRGuiRoot::DrawFramedCell(CRGui* element)
{
    COLORREF back = m_colors[ClrBackground];
    element->GetBackColor(element, back);
    RECT r = element->GetRect();
    FillRect(r, back);
    FrameIfStandAlone(r, element->GetState());
    // The content lies one pixel inside what the frame leaves, so four pixels inside a stand-alone
    // element and one pixel inside any other.
    element->DrawContent(Shrunk(r, 1));
}

// Both branches draw three lines and the last outline adds a fourth, so the content keeps its
// place when the focus comes or goes: {0, 0, 100, 50} always leaves {4, 4, 96, 46}. The frame
// width is only tested for zero, which draws nothing and leaves rect alone.
void CRGuiRoot::DrawContainerFrame(RECT& rect, int state)
{
    if (m_nFrameWidth == 0)
        return;
    if (state & GS_FOCUS) {
        DrawEdge(rect, 2);
        rect = Shrunk(rect, 1);
        DrawOutline(rect, m_colors[ClrShadow]);
        rect = Shrunk(rect, 1);
        DrawEdge(rect, 0);
        rect = Shrunk(rect, 1);
    } else {
        Rings(*this, rect, {m_colors[ClrBackground], m_colors[ClrFrameGrey], m_colors[ClrBackground]});
    }
    DrawOutline(rect, m_colors[ClrBackground]);
    rect = Shrunk(rect, 1);
}

void CRGuiRoot::DrawSunken(const RECT& rect, bool pressed, int state)
{
    // A read-only element is drawn like one without the focus, and pressed has no effect there.
    // Both looks use a border of two pixels.
    if ((state & GS_FOCUS) && !(state & GS_READONLY)) {
        DrawEdge(rect, pressed ? 0 : 2);
        const RECT inner = Shrunk(rect, 1);
        DrawEdge(inner, pressed ? 1 : 3);
        FillRect(Shrunk(inner, 1), m_colors[ClrFace]);
    } else {
        DrawOutline(rect, m_colors[ClrFrameGrey]);
        const RECT inner = Shrunk(rect, 1);
        DrawOutline(inner, m_colors[ClrFieldBack]);
        FillRect(Shrunk(inner, 1), m_colors[ClrFieldBack]);
    }
}

void CRGuiRoot::DrawEmptyScrollArea(const RECT& rect, bool framed, int state)
{
    if (!m_pDC)
        return;
    if (!(state & GS_FOCUS)) {
        RECT inner = rect;
        if (framed) {
            DrawOutline(rect, m_colors[ClrFrameGrey]);
            inner = Shrunk(rect, 1);
        }
        FillRect(inner, m_colors[ClrBackground]);
    } else if (framed) {
        DrawEdge(rect, 2);
        DrawEdge(Shrunk(rect, 1), 3);
        FillRect(Shrunk(rect, 2), m_colors[ClrFace]);
    } else {
        // The solid colour must come first, because the pattern brush paints only some of the
        // pixels and lets the others show through.
        FillRect(rect, m_colors[ClrLightEdge]);
        QBrush hatch(ToQColor(m_colors[ClrFace]), Qt::Dense4Pattern);
        m_pDC->fillRect(ToQRect(rect), hatch);
    }
}

void CRGuiRoot::DrawDoubleOutline(const RECT& rect)
{
    DrawOutline(rect, RGB(0, 128, 0));
    DrawOutline(Shrunk(rect, 1), RGB(0, 128, 0));
}

void CRGuiRoot::DrawBlueOutline(const RECT& rect)
{
    DrawOutline(rect, RGB(0, 0, 255));
}

void CRGuiRoot::InvertRect(const RECT& rect, COLORREF color)
{
    if (!m_pDC || rect.IsEmpty())
        return;
    m_pDC->save();
    m_pDC->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // XOR with the complement turns white pixels into the given colour and black ones into its
    // opposite: for a channel of 0x30 the source is 0xCF, which makes 0xFF into 0x30 and 0x00 into
    // 0xCF. The mask drops the top byte that the complement sets. Drawing the same rectangle again
    // brings the old pixels back.
    m_pDC->fillRect(ToQRect(rect), ToQColor(~color & 0x00FFFFFF));
    m_pDC->restore();
}

void CRGuiRoot::DrawGradient(const RECT& rect, bool pressed, int state)
{
    // Pressed wins over focus, and DrawButtonFrame uses the same order, so fill and frame agree.
    if (pressed)
        DrawGradientColors(rect, m_colors[ClrPressedTop], m_colors[ClrPressedBottom]);
    else if (state & GS_FOCUS)
        DrawGradientColors(rect, m_colors[ClrHotTop], m_colors[ClrHotBottom]);
    else
        DrawGradientColors(rect, m_colors[ClrNormalTop], m_colors[ClrNormalBottom]);
}

void CRGuiRoot::DrawGradientColors(const RECT& rect, COLORREF first, COLORREF second)
{
    if (!m_pDC || rect.IsEmpty())
        return;
    QLinearGradient g(0, rect.top, 0, rect.bottom);
    g.setColorAt(0, ToQColor(first));
    g.setColorAt(1, ToQColor(second));
    m_pDC->fillRect(ToQRect(rect), g);
}

void CRGuiRoot::DrawButtonFrame(const RECT& rect, bool pressed, int state)
{
    if (pressed)
        DrawOutline(rect, m_colors[ClrPressedBottom]);
    else if (state & GS_FOCUS)
        DrawOutline(rect, m_colors[ClrHighlight2]);
    else
        DrawOutline(rect, m_colors[ClrHighlight1]);
}

void CRGuiRoot::DrawLine(int x1, int y1, int x2, int y2, bool highlight, bool second)
{
    const COLORREF c = !highlight ? m_colors[ClrGridLine]
                       : second   ? m_colors[ClrHighlight2]
                                  : m_colors[ClrHighlight1];
    DrawColorLine(x1, y1, x2, y2, c);
}

void CRGuiRoot::DrawColorLine(int x1, int y1, int x2, int y2, COLORREF color)
{
    if (!m_pDC)
        return;
    if (y1 == y2) {
        // The start point is drawn and the end point is not, in either direction: from 2 to 6
        // fills columns 2 to 5, from 6 to 2 fills columns 3 to 6. Equal points give one pixel.
        FillRect({std::min(x1, x2 + 1), y1, std::max(x1 + 1, x2), y1 + 1}, color);
    } else if (x1 == x2) {
        FillRect({x1, std::min(y1, y2 + 1), x1 + 1, std::max(y1 + 1, y2)}, color);
    } else {
        m_pDC->save();
        m_pDC->setPen(QPen(ToQColor(color), 1));
        m_pDC->drawLine(x1, y1, x2, y2);
        m_pDC->restore();
    }
}

// Much of this lies outside rect: one pixel at the top and left, and without plain two more at the
// right and bottom. A clip set to rect itself would cut these parts off.
void CRGuiRoot::DrawShadowBox(const RECT& rect, bool plain, bool extendLeft, bool extendTop)
{
    DrawOutline(rect, m_colors[ClrBoxEdge]);
    // The second outline lies one pixel outside, at the top and left only.
    const COLORREF shadow = m_colors[ClrBoxShadow];
    FillRect({rect.left - 1, rect.top - 1, rect.right, rect.top}, shadow);
    FillRect({rect.left - 1, rect.top - 1, rect.left, rect.bottom}, shadow);
    if (plain)
        return;
    const COLORREF dark = m_colors[ClrShadow];
    // Unless extended, each strip starts two pixels in, so the shadow looks offset from the box.
    // For {10, 10, 50, 30} the strips are {50, 12, 52, 30} and {12, 30, 51, 32}; the second ends
    // one pixel short of the first one's right side, which notches the corner.
    FillRect({rect.right, extendTop ? rect.top : rect.top + 2, rect.right + 2, rect.bottom}, dark);
    FillRect({extendLeft ? rect.left : rect.left + 2, rect.bottom, rect.right + 1, rect.bottom + 2}, dark);
}

// --- texts ----------------------------------------------------------------------------------

void CRGuiRoot::FillAndDrawText(const RECT& rect, int justify, int font, COLORREF text, COLORREF back,
                                const QString& str, bool wordBreak)
{
    // Filled before the test for empty text, so a cell without text still covers what was there
    // before.
    FillRect(rect, back);
    if (str.isEmpty() || !m_pDC)
        return;
    // The font is chosen before the save. Inside it, the restore would undo the font while
    // m_nSelFont still named it, and later texts could come out in the wrong font.
    SelectFontIndex(font);
    m_pDC->save();
    m_pDC->setPen(ToQColor(text));
    const Qt::Alignment v = wordBreak ? Qt::AlignTop : Qt::AlignVCenter;
    m_pDC->drawText(ToQRect(rect), int(AlignmentOf(justify) | v | (wordBreak ? Qt::TextWordWrap : Qt::TextSingleLine)), str);
    m_pDC->restore();
}

void CRGuiRoot::DrawText(const RECT& rect, int justify, int font, COLORREF text, const QString& str,
                         bool wordBreak)
{
    if (str.isEmpty() || !m_pDC)
        return;
    SelectFontIndex(font);
    m_pDC->save();
    m_pDC->setPen(ToQColor(text));
    // Wrapped text is given the centred alignment here too, whereas FillAndDrawText starts it at
    // the top.
    m_pDC->drawText(ToQRect(rect), int(AlignmentOf(justify) | Qt::AlignVCenter |
                                  (wordBreak ? Qt::TextWordWrap : Qt::TextSingleLine)),
                    str);
    m_pDC->restore();
}

void CRGuiRoot::DrawCellText(const RECT& rect, int justify, int font, COLORREF text, const QString& str,
                             bool wordBreak)
{
    FillAndDrawText(rect, justify, font, text, m_colors[ClrBackground], str, wordBreak);
}

void CRGuiRoot::DrawHeadingCell(const RECT& rect, const QString& text, int font, bool plain, bool hot)
{
    if (plain) {
        FillAndDrawText(rect, JUSTIFY_CENTER, font, m_colors[ClrHeadingText], m_colors[ClrMarkedHeading],
                        text, false);
        return;
    }
    // The focus state is borrowed to get the hot colours; the heading need not have the focus.
    DrawGradient(rect, false, hot ? GS_FOCUS : 0);
    DrawText(rect, JUSTIFY_CENTER, font, m_colors[ClrHeadingText], text, false);
}

void CRGuiRoot::DrawHeadMark(bool descending, const QString& text, const RECT& rect)
{
    if (text.isEmpty())
        return;
    DrawText(rect, JUSTIFY_RIGHT, 0, m_colors[ClrText], text, false);
    // Measured after the drawing, which has selected font 0, so the width belongs to the font just
    // used. With a right side of 200 and a text 12 wide, the image gets columns 177 to 187,
    // directly left of the text.
    const int w = MeasureText(text, nullptr).cx;
    const RECT box{rect.right - w - 11, rect.top, rect.right - w, rect.bottom};
    GetGuiSkin().DrawImage(descending ? 25 : 24, box, this);
}

// --- images ---------------------------------------------------------------------------------

void CRGuiRoot::DrawImage(const RECT& rect, int index)
{
    if (m_pDC)
        ImageListDrawCentered(*m_pDC, m_images, index, rect);
}

void CRGuiRoot::DrawListImage(const RImageList& list, int index, const RECT& rect)
{
    if (m_pDC)
        ImageListDrawCentered(*m_pDC, list, index, rect);
}

void CRGuiRoot::CopyBitmap(const QImage& bitmap, const RECT& source, const RECT& target)
{
    if (m_pDC)
        DrawBitmapCentered(*m_pDC, bitmap, target, &source);
}

void CRGuiRoot::DrawDropButton(const RECT& rect, bool pressed, int state)
{
    if (!m_pDC || rect.IsEmpty())
        return;
    FillRect({rect.left, rect.top, rect.left + 1, rect.bottom}, m_colors[ClrDropSeparator]);
    DrawGradient({rect.left + 1, rect.top, rect.right, rect.bottom}, pressed, state);
    const int x = (rect.left + rect.right) / 2;
    const int y = (rect.top + rect.bottom) / 2;
    const COLORREF arrow = m_colors[ClrDropArrow];
    // The arrow is built from rows of 5, 3 and 1 pixels around the middle column and points down;
    // the last strip also covers a pixel of the row above it.
    FillRect({x - 2, y - 1, x + 3, y}, arrow);
    FillRect({x - 1, y, x + 2, y + 1}, arrow);
    FillRect({x, y, x + 1, y + 2}, arrow);
}

void CRGuiRoot::DrawSpinArrows(const RECT& rect)
{
    const int height = rect.bottom - rect.top;
    int half = height / 2;
    int upTop = rect.top;
    int downBottom = rect.bottom;
    // Each half gets an odd height. A height of 20 gives halves of 10, so one row is given up at
    // the top and bottom and both buttons become 9 high, at rows 1 to 9 and 10 to 18. A height of
    // 18 already gives 9 and is left alone.
    if (half % 2 == 0) {
        ++upTop;
        --downBottom;
        --half;
    }
    int left = rect.left;
    // An odd width gives the buttons a true middle column for the arrows.
    if ((rect.right - rect.left) % 2 == 0)
        ++left;
    const RECT up{left, upTop, rect.right, upTop + half};
    const RECT down{left, downBottom - half, rect.right, downBottom};
    for (const RECT& r : {up, down}) {
        FillRect(r, RGB(232, 232, 232));
        const COLORREF edge = RGB(188, 188, 188);
        // The four edge strips stop short of the corners, which keep the fill colour and make the
        // buttons look slightly rounded.
        FillRect({r.left + 1, r.top, r.right - 1, r.top + 1}, edge);
        FillRect({r.left + 1, r.bottom - 1, r.right - 1, r.bottom}, edge);
        FillRect({r.left, r.top + 1, r.left + 1, r.bottom - 1}, edge);
        FillRect({r.right - 1, r.top + 1, r.right, r.bottom - 1}, edge);
    }
    const int cx = (left + rect.right) / 2;
    const int upRow = rect.top + 1 + (height - 5) / 2;
    const int downRow = rect.bottom - 2 - (height - 5) / 2;
    for (int i = 0; i < 3; ++i) {
        FillRect({cx - i, upRow + i, cx + i + 1, upRow + i + 1}, RGB(0, 0, 0));
        FillRect({cx - i, downRow - i, cx + i + 1, downRow - i + 1}, RGB(0, 0, 0));
    }
}

RECT CRGuiRoot::GetCheckRect(const CRGui* element) const
{
    const RECT r = element->GetRect();
    const bool standAlone = (element->GetState() & GS_STANDALONE) != 0;
    int left;
    switch (element->m_nJustify) {
    case JUSTIFY_CENTER: left = (r.left + r.right) / 2 - 7; break;
    case JUSTIFY_RIGHT: left = r.right - 14 - (standAlone ? 2 * m_nCellMarginH : 0); break;
    default: left = r.left + (standAlone ? m_nCellMarginH : 0); break;
    }
    // Centres the box of 14 pixels: an element 20 high leaves 3 above it. In one only 10 high the
    // box stands out by 2 at the top and bottom.
    const int top = r.top + (r.bottom - r.top - 14) / 2;
    return {left, top, left + 14, top + 14};
}

RECT CRGuiRoot::GetButtonRect(const CRGui* element) const
{
    RECT r = element->GetRect();
    if (element->GetState() & GS_STANDALONE) {
        r.top += m_nCellMarginV;
        r.bottom -= m_nCellMarginV;
        r.right -= m_nCellMarginH;
    }
    // Taken from the right side after the margin is off. The in-place editor opened with button
    // room leaves the same width free and ends one pixel before this edge.
    r.left = r.right - m_nDropBtnWidth;
    return r;
}

// --- tracking lines -------------------------------------------------------------------------

void CRGuiRoot::DrawHTrackLine(int y, int penWidth, int left, int right)
{
    if (y < 0 || y > height() - 1)
        y = -1;
    // Only the position is compared, so a new pen width or new ends at the same y have no effect.
    if (y == m_nHTrackY)
        return;
    // The old line has to be invalidated with its own pen width, before the fields are
    // overwritten.
    if (m_nHTrackY >= 0)
        InvalidateHTrack(m_nHTrackY, m_nHTrackPen);
    m_nHTrackY = y;
    m_nHTrackPen = std::max(1, penWidth);
    m_nHTrackLeft = left;
    m_nHTrackRight = right;
    if (y >= 0)
        InvalidateHTrack(y, m_nHTrackPen);
}

void CRGuiRoot::DrawVTrackLine(int x, int top, int bottom)
{
    if (x < 0 || x > width() - 1)
        x = -1;
    if (x == m_nVTrackX)
        return;
    if (m_nVTrackX >= 0)
        InvalidateVTrack(m_nVTrackX);
    m_nVTrackX = x;
    m_nVTrackTop = top;
    m_nVTrackBottom = bottom;
    if (x >= 0)
        InvalidateVTrack(x);
}

void CRGuiRoot::InvalidateHTrack(int y, int penWidth)
{
    // Covers more than the line itself: at y 100 with a pen of 3 the line fills rows 99 to 101,
    // and rows 97 to 103 are repainted.
    update(0, y - penWidth, width(), 2 * penWidth + 1);
}

void CRGuiRoot::InvalidateVTrack(int x)
{
    update(x - 1, 0, 3, height());
}

void CRGuiRoot::DrawTrackLines(QPainter& painter)
{
    // Tracking lines invert what lies under them, so they show on any background.
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    if (m_nHTrackY >= 0) {
        // A negative end stands for the edge of the window, so -1 on both sides draws the line
        // across its full width.
        const int left = m_nHTrackLeft < 0 ? 0 : m_nHTrackLeft;
        const int right = m_nHTrackRight < 0 ? width() : m_nHTrackRight;
        const int top = m_nHTrackY - m_nHTrackPen / 2;
        painter.fillRect(QRect(left, top, right - left, m_nHTrackPen), Qt::white);
    }
    if (m_nVTrackX >= 0) {
        const int top = m_nVTrackTop < 0 ? 0 : m_nVTrackTop;
        const int bottom = m_nVTrackBottom < 0 ? height() : m_nVTrackBottom;
        painter.fillRect(QRect(m_nVTrackX, top, 1, bottom - top), Qt::white);
    }
    painter.restore();
}

// --- scroll bars ----------------------------------------------------------------------------

void CRGuiRoot::PaintScrollBar(const ScrollBarPaint& data)
{
    if (!m_pDC || data.bar.IsEmpty())
        return;
    FillRect(data.bar, RGB(240, 240, 240));
    // The hover codes follow the bar from back to front: 1 back arrow, 2 back page, 3 thumb, 4
    // forward page, 5 forward arrow. A part looks pressed only while the pointer is also on it.
    const bool backPressed = data.pressed && data.hover == 2;
    const bool fwdPressed = data.pressed && data.hover == 4;
    if (backPressed)
        FillRect(data.backPage, RGB(200, 200, 200));
    if (fwdPressed)
        FillRect(data.fwdPage, RGB(200, 200, 200));
    auto button = [&](const RECT& r, bool pressed) {
        if (r.IsEmpty())
            return;
        DrawGradient(r, pressed, 0);
        DrawOutline(r, m_colors[pressed ? ClrPressedBottom : ClrHighlight1]);
    };
    // Arrows and thumb are drawn after the bar and the page areas, so they stay on top of both.
    button(data.backArrow, data.pressed && data.hover == 1);
    button(data.fwdArrow, data.pressed && data.hover == 5);
    button(data.thumb, data.pressed && data.hover == 3);
    // Arrow marks: a small triangle pointing away from the thumb.
    auto arrow = [&](const RECT& r, bool backward) {
        if (r.IsEmpty())
            return;
        const int cx = (r.left + r.right) / 2;
        const int cy = (r.top + r.bottom) / 2;
        const COLORREF c = m_colors[ClrDropArrow];
        for (int i = 0; i < 3; ++i) {
            // Half the width of each of the three steps. Backward it runs 0, 1, 2, so the steps
            // are 1, 3 and 5 pixels wide and the tip comes first; forward it runs 2, 1, 0 and the
            // tip comes last.
            const int k = backward ? i : 2 - i;
            if (data.horizontal)
                FillRect({cx - 1 + i, cy - k, cx + i, cy + k + 1}, c);
            else
                FillRect({cx - k, cy - 1 + i, cx + k + 1, cy + i}, c);
        }
    };
    arrow(data.backArrow, true);
    arrow(data.fwdArrow, false);
}
