// Selectable rows: a text with a selection box; Shift extends a toggle over a range of rows.
#include "guikit/GuiLRow.h"

#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiSkin.h"
#include "guikit/GuiSkinElems.h"

namespace {

// The row sizes of selectable rows, made on the first layout and kept for the process.
RGuiRowMetrics g_selMetrics;
// Until Metrics sets this, the sizes above are all 0.
bool g_selMetricsMade = false;

}  // namespace

// Sizes derive from the skin and the row's font, with 16 and 20 standing in for text and line
// height while there is no root. The gap is a quarter of the box, rounded up. A box of 13 gives a
// gap of 4 and a step of 17; with an inset of 2, a text of 16 and a line of 20, the row is 20 high
// and the box starts 3 down.
RGuiRowMetrics MakeRowMetrics(CRGui* row)
{
    const CRGuiSkin& skin = GetGuiSkin();
    RGuiRowMetrics m;
    m.box = skin.m_metrics[4];
    m.inset = skin.m_metrics[9];
    const int text = row->m_pRoot ? row->m_pRoot->MeasureText(QStringLiteral("XXX"), row).cy : 16;
    const int line = row->m_pRoot ? row->m_pRoot->GetLineHeight() : 20;
    m.rowHeight = std::max(text + 2 * m.inset, line);
    m.gap = (m.box + 3) >> 2;
    m.boxTop = (m.rowHeight - m.box) >> 1;
    m.iconWidth = skin.m_metrics[10];
    m.step = m.box + m.gap;
    return m;
}

CRGuiLRowSel::CRGuiLRowSel(const QString& text, void* data, bool selected)
    : m_bSelected(selected), m_strText(text), m_pData(data)
{
    m_bTabStop = 1;
    auto box = std::make_unique<CRGuiBtnTrans>(CmdSelect, 0, QString());
    box->m_bPost = 0;
    // The row is the tab stop, not its box.
    box->m_bTabStop = 0;
    AddChild(std::move(box));
    UpdateBox();
}

CRGuiBtnTrans* CRGuiLRowSel::Box() const
{
    return static_cast<CRGuiBtnTrans*>(GetChild(0));
}

// Nothing is measured before a row has a root, so that the fallback sizes are never kept. The
// first row with a root then fixes the sizes for all later ones.
const RGuiRowMetrics& CRGuiLRowSel::Metrics() const
{
    if (!g_selMetricsMade && m_pRoot) {
        g_selMetrics = MakeRowMetrics(const_cast<CRGuiLRowSel*>(this));
        g_selMetricsMade = true;
    }
    return g_selMetrics;
}

void CRGuiLRowSel::SetSize(int width, int height)
{
    const RGuiRowMetrics& m = Metrics();
    m_cx = width;
    m_cy = m.rowHeight;
    PlaceChild(0, m.box, m.box, m.gap, m.boxTop);
}

void CRGuiLRowSel::Paint(const RECT& clip)
{
    if (!m_pRoot)
        return;
    const CRGuiSkin& skin = GetGuiSkin();
    const RGuiRowMetrics& m = Metrics();
    const RECT r = GetRect();
    const COLORREF back = IsFocus() ? skin.m_colors[6] : m_pRoot->m_colors[CRGuiRoot::ClrBackground];
    m_pRoot->FillRect(r, back);
    // The box has one gap on each side: with a box of 13 and a gap of 4 it covers 4 to 17 and the
    // text starts at 21.
    const RECT text{r.left + m.box + 2 * m.gap, r.top + m.inset, r.right, r.bottom - m.inset};
    m_pRoot->DrawText(text, JUSTIFY_LEFT, GetFontIndex(), skin.m_colors[7], m_strText, false);
    Box()->Paint(clip);
}

// Being locked takes precedence over being selected. Paint does not work the image out again, so
// code that changes either field directly must call this too.
void CRGuiLRowSel::UpdateBox()
{
    Box()->m_nImage = m_bLocked ? 62 : m_bSelected ? 4 : 5;
}

void CRGuiLRowSel::SetSelected(bool selected)
{
    // A locked row ends up unselected whatever is asked for, also within a Shift range.
    m_bSelected = m_bLocked ? 0 : selected;
    UpdateBox();
    if (m_pRoot && m_pRoot->IsReady())
        Invalidate();
}

// With Shift down and the focus on another selectable row of the same parent, every selectable row
// between the two, both ends included, takes the new state of this row; they are not inverted one
// by one. If the focus is on row 2 and unselected row 5 is toggled, rows 2 to 5 all ask to be
// selected. In other cases just this row changes.
void CRGuiLRowSel::ToggleSelection()
{
    const bool selected = !m_bSelected;
    CRGui* focus = m_pRoot ? m_pRoot->GetFocusElem() : nullptr;
    auto* other = dynamic_cast<CRGuiLRowSel*>(focus);
    if (m_pRoot && m_pRoot->IsShiftDown() && other && other != this && other->m_pParent == m_pParent && m_pParent) {
        const int from = std::min(other->m_nIndex, m_nIndex);
        const int to = std::max(other->m_nIndex, m_nIndex);
        for (int i = from; i <= to; ++i) {
            if (auto* row = dynamic_cast<CRGuiLRowSel*>(m_pParent->GetChild(i)))
                row->SetSelected(selected);
        }
        m_pParent->Invalidate();
        return;
    }
    SetSelected(selected);
}

int CRGuiLRowSel::OnNotify(int code, RGuiArg arg)
{
    if (code == RGuiCode::Command && arg == CmdSelect) {
        // Toggling must come before the focus moves: ToggleSelection takes the focused row as the
        // other end of a Shift range, and afterwards it would find this row itself.
        ToggleSelection();
        if (m_pRoot)
            m_pRoot->SetFocusElem(this, false);
        return 1;
    }
    return CRGuiLRow::OnNotify(code, arg);
}

bool CRGuiLRowSel::OnChar(char32_t ch)
{
    if (ch == U' ') {
        ToggleSelection();
        return true;
    }
    return CRGuiLRow::OnChar(ch);
}

bool CRGuiLRowSel::OnKeyDown(int vk)
{
    if (vk == VK_RETURN) {
        ToggleSelection();
        return true;
    }
    return CRGuiLRow::OnKeyDown(vk);
}

bool CRGuiLRowSel::OnMouse(int type, int flags, int x, int y)
{
    if (type == RGM_LDBLCLK) {
        ToggleSelection();
        return true;
    }
    // The box is armed by hovering only once the row holds the focus, so that the first press
    // on the box of another row just moves the focus there.
    if (type == RGM_MOVE && m_bTabStop && !IsFocus())
        return false;
    if (type == RGM_LDOWN && m_bTabStop && !IsFocus()) {
        // The first press only moves the focus: the box does not see it.
        if (SetFocus(x, y)) {
            if (m_pParent)
                m_pParent->Invalidate();
            return true;
        }
    }
    return CRGuiLRow::OnMouse(type, flags, x, y);
}

// The focus frame lies outside the row's own rectangle, so repainting that alone would leave
// traces of it.
void CRGuiLRowSel::Invalidate()
{
    InvalidateGrown();
}

bool CRGuiLRowSel::GetToolTipText(int x, int y, QString& text)
{
    if (m_strToolTip.isEmpty())
        return false;
    text = m_strToolTip;
    return true;
}

void CRGuiLRowSel::PaintFocus()
{
    FrameGrown(GetRect());
}

// The list must already be in order, as the search from the end stops at the first row that is not
// greater. With rows A, C, C a new C goes to index 3 and a B to index 1. Rows of other kinds are
// passed over, and index 0 is used when no row qualifies. Byte order puts "a" after "Z".
CRGuiLRowSel* CRGuiLRowSel::InsertSorted(std::unique_ptr<CRGuiLRowSel> row, CRGuiCont& list)
{
    const QByteArray key = row->m_strText.toUtf8();
    int index = 0;
    for (int i = list.GetCount() - 1; i >= 0; --i) {
        const auto* other = dynamic_cast<const CRGuiLRowSel*>(list.GetChild(i));
        if (other && other->m_strText.toUtf8() <= key) {
            index = i + 1;
            break;
        }
    }
    // The pointer is taken before the move, which empties row; the list owns the row from then on.
    CRGuiLRowSel* raw = row.get();
    list.InsertChild(index, std::move(row));
    return raw;
}
