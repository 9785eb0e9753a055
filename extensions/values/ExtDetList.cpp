// The detail lists' headings, cells and rows.
#include "extensions/values/ExtDetList.h"

#include "guikit/GuiRoot.h"

// Headings and rows are both painted through DrawCells, which is what keeps their columns aligned.
// A row finds its list through its parent, passes it the texts from Cells, and the list places
// them and draws the lines. The text height is measured at the first draw and reused afterwards.
RExtDetList::RExtDetList(QStringList headings) : m_headings(std::move(headings)) {}

void RExtDetList::DrawCells(const RECT& row, const QStringList& cells)
{
    if (!m_pRoot || m_headings.isEmpty())
        return;
    if (m_nNumHeight == 0)
        m_nNumHeight = m_pRoot->MeasureText(QStringLiteral("9999999999.99"), this).cy;
    const int margin = m_pRoot->m_nTextMargin;
    const int columns = int(m_headings.size());
    const int width = std::max(0, m_nTextWidth > 0 ? int(m_nTextWidth) : int(row.right - row.left));
    const int top = row.top + std::max(0, int(row.bottom - row.top - m_nNumHeight) / 2);
    for (int i = 0; i < columns; ++i) {
        // Each edge is computed from the full width, so rounding never adds up: 100 pixels in 3
        // columns give edges at 0, 33, 66 and 100.
        const int left = m_x + width * i / columns;
        const int right = m_x + width * (i + 1) / columns;
        if (i < cells.size() && !cells[i].isEmpty())
            m_pRoot->DrawText({left + margin, top, right - margin, top + m_nNumHeight}, JUSTIFY_RIGHT, GetFontIndex(),
                              m_clrText, cells[i], false);
        m_pRoot->DrawLine(right - 1, row.top, right - 1, row.bottom, true, false);
    }
}

void RExtDetList::PaintHeading()
{
    if (!m_pRoot)
        return;
    m_pRoot->FillBackground(m_rcHeading);
    DrawCells(m_rcHeading, m_headings);
}

void RExtDetRow::Paint(const RECT&)
{
    auto* list = dynamic_cast<RExtDetList*>(m_pParent);
    if (!m_pRoot || !list)
        return;
    const RECT r = GetRect();
    m_pRoot->FillRect(r, m_pRoot->m_colors[CRGuiRoot::ClrBackground]);
    list->DrawCells(r, Cells());
}

void RExtDetRow::SetSize(int width, int)
{
    m_cx = width;
    m_cy = FieldHeight();
}

QStringList CRGuiLRowJoistDet::Cells() const { return {QString::asprintf("%d", int(m_nCount)), m_strLabel}; }

QStringList CRGuiLRowRollDet::Cells() const
{
    // Row and segment are held from zero and shown from one. Start 4, count 3 gives "5", "3", "1"
    // on segment 0, but two empty cells and "2" on segment 1.
    const bool first = m_nSegment == 0;
    return {first ? QString::asprintf("%d", int(m_nRowStart) + 1) : QString(),
            first ? QString::asprintf("%d", int(m_nRowCount)) : QString(), QString::asprintf("%d", int(m_nSegment) + 1),
            QString::asprintf("%4.2lf", m_dLength)};
}
