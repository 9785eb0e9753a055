// The multi-column list: columns that start at shares of the text width, their dividers, cells
// and saved shares.
#include "guikit/GuiList.h"

#include "foundation/ValueList.h"
#include "guikit/GuiCnfg.h"
#include "guikit/GuiDrag.h"
#include "guikit/GuiRoot.h"

namespace {

int Round(double v)
{
    return int(v + (v < 0 ? -0.5 : 0.5));
}

// Stands in for a number too wide for its column, since a clipped number could be read as a
// different value.
const QString kBigWarn = QStringLiteral("##############");

}  // namespace

// There is at least one column. m_nColumns must stay declared before m_columns in the class,
// because members are initialised in declaration order and the vector takes its size from it.
CRGuiListMC::CRGuiListMC(int columns) : m_nColumns(std::max(1, columns)), m_columns(size_t(m_nColumns)) {}

// The first column starts at the left edge whatever share is passed. A new share reaches the pixel
// offsets at the next SetSize.
void CRGuiListMC::SetColumn(int index, int justify, double share, const QString& heading, bool numeric)
{
    if (index < 0 || index >= m_nColumns)
        return;
    Column& c = m_columns[size_t(index)];
    c.justify = justify;
    c.share = index == 0 ? 0.0 : share;
    c.heading = heading;
    c.numeric = numeric;
}

// The offsets are worked out before the base call, which sizes the rows, so rows asking for a
// column span there get current values. Column 0 keeps its offset of 0.
void CRGuiListMC::SetSize(int width, int height)
{
    SetTextWidth(width);
    for (int i = 1; i < m_nColumns; ++i)
        m_columns[size_t(i)].left = Round(m_nTextWidth * m_columns[size_t(i)].share);
    CRGuiList::SetSize(width, height);
}

// The index must be a valid column, as it isn't checked here. With m_x 10, margin 4 and the next
// column at offset 60, column 0 spans 14 to 66.
void CRGuiListMC::GetColumnSpan(int index, int& left, int& right) const
{
    const int margin = m_pRoot ? m_pRoot->m_nTextMargin : 4;
    const int bar = m_pRoot ? m_pRoot->m_nVScrollWidth : 16;
    left = m_x + m_columns[size_t(index)].left + margin;
    if (index + 1 < m_nColumns)
        right = m_x + m_columns[size_t(index) + 1].left - margin;
    else
        right = m_x + m_nTextWidth - 2 - bar - margin;
}

// A column's line stands at the start of the next one, so the last column has none.
void CRGuiListMC::DrawColumnLine(int index, const RECT& row)
{
    if (!m_pRoot || index + 1 >= m_nColumns)
        return;
    const int x = m_x + m_columns[size_t(index) + 1].left;
    m_pRoot->DrawLine(x, row.top, x, row.bottom, true, false);
}

void CRGuiListMC::DrawCell(int index, const RECT& row, const QString& text)
{
    DrawCellText(index, row, text, true);
}

void CRGuiListMC::DrawCellText(int index, const RECT& row, const QString& text, bool numericCheck)
{
    if (!m_pRoot || index < 0 || index >= m_nColumns)
        return;
    const int margin = m_pRoot->m_nTextMargin;
    const Column& c = m_columns[size_t(index)];
    const int left = m_x + c.left + margin;
    int right;
    if (index + 1 < m_nColumns) {
        const int divider = m_x + m_columns[size_t(index) + 1].left;
        m_pRoot->DrawLine(divider, row.top, divider, row.bottom, true, false);
        right = divider - margin;
    } else {
        right = m_x + m_nTextWidth - margin;
    }
    QString shown = text;
    // The text is measured in the list's own font against the space between the margins. Headings
    // skip this test, so a long heading over a numeric column is still shown as text.
    if (numericCheck && c.numeric && m_pRoot->MeasureText(text, this).cx > right - left)
        shown = kBigWarn;
    m_pRoot->DrawText({left, row.top, right, row.bottom}, c.justify, GetFontIndex(), m_clrText, shown, false);
}

void CRGuiListMC::PaintHeading()
{
    if (!m_pRoot)
        return;
    m_pRoot->FillBackground(m_rcHeading);
    for (int i = 0; i < m_nColumns; ++i)
        DrawCellText(i, m_rcHeading, m_columns[size_t(i)].heading, false);
}

// The zone reaches one margin to each side of the divider: offset 60 with margin 4 covers 56 to
// 64. m_nDragCol tells OnNotify which column the coming drop belongs to.
bool CRGuiListMC::OnHeadingMouse(int type, int flags, int x, int y)
{
    if (type != RGM_MOVE || !m_pRoot || m_pRoot->GetMouseHandler())
        return false;
    const int margin = m_pRoot->m_nTextMargin;
    for (int j = 1; j < m_nColumns; ++j) {
        const int left = m_x + m_columns[size_t(j)].left - margin;
        const RECT zone{left, m_rcHeading.top, left + 2 * margin, m_rcHeading.bottom};
        if (!zone.Contains(POINT{x, y}))
            continue;
        auto drag = std::make_unique<CRGuiMsHndlrHDrag>(this, zone, RGuiCode::DividerDropped);
        drag->m_bZoneLine = true;
        m_pRoot->SetMouseHandler(std::move(drag));
        m_nDragCol = j;
        return true;
    }
    return false;
}

int CRGuiListMC::OnNotify(int code, RGuiArg arg)
{
    if (code != RGuiCode::DividerDropped || m_nDragCol <= 0)
        return CRGuiList::OnNotify(code, arg);
    const int e = m_nDragCol;
    // A divider stays 0.05 away from its neighbours, or from the ends of the text. With shares 0,
    // 0.3 and 0.6, column 1 may go from 0.05 to 0.55, so a drop at 0.7 ends at 0.55.
    const double lower = (e >= 2 ? m_columns[size_t(e) - 1].share : 0.0) + 0.05;
    const double upper = (e + 1 < m_nColumns ? m_columns[size_t(e) + 1].share : 1.0) - 0.05;
    if (m_nTextWidth > 0) {
        const double wanted = double(int(arg) - m_x) / m_nTextWidth;
        // When the neighbours are closer than 0.1, lower exceeds upper. This nesting then yields
        // upper, whereas std::clamp has no defined result for such bounds.
        m_columns[size_t(e)].share = std::min(upper, std::max(lower, wanted));
        RelayoutKeepingFocus();
    }
    m_nDragCol = -1;
    return 1;
}

// Column 0 isn't stored, as its share is fixed at 0. Shares of 0.3 and 0.6 are kept as 300 and
// 600. A stored list that is too short leaves the remaining columns at their current shares.
void CRGuiListMC::ExchangeState(const QString& key, CRGuiCnfg& cnfg, bool save)
{
    QString k = key;
    AppendKeyPart(k, QStringLiteral("ColPcnt"));
    if (save) {
        QString list;
        for (int i = 1; i < m_nColumns; ++i)
            AppendListInt(list, Round(m_columns[size_t(i)].share * 1000.0));
        cnfg.WriteStr(k, list);
        return;
    }
    QString text;
    if (!cnfg.ReadStr(k, text))
        return;
    qsizetype pos = 0;
    for (int i = 1; i < m_nColumns && pos < text.size(); ++i)
        m_columns[size_t(i)].share = ReadListInt(text, pos) / 1000.0;
}
