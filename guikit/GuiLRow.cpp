// Input rows: a description left of the divider, the value element right of it, and for the
// unit kind a unit text; an optional hint shown above the row.
#include "guikit/GuiLRow.h"

#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiToolTip.h"

namespace {

int Round(double v)
{
    return int(v + 0.5);
}

// Null when the row has no parent or lies in another kind of container; DescWidth then answers 0.
const CRGuiListInp* InputList(const CRGuiCont* parent)
{
    return dynamic_cast<const CRGuiListInp*>(parent);
}

}  // namespace

// With margins of 2 and 1, {10, 20, 110, 40} becomes {8, 19, 112, 41}. Without a root there are no
// margins to read and the rectangle comes back unchanged.
RECT CRGuiLRow::Grown(const RECT& rect) const
{
    if (!m_pRoot)
        return rect;
    const int mh = m_pRoot->m_nCellMarginH;
    const int mv = m_pRoot->m_nCellMarginV;
    return {rect.left - mh, rect.top - mv, rect.right + mh, rect.bottom + mv};
}

void CRGuiLRow::InvalidateGrown()
{
    if (m_pRoot)
        m_pRoot->InvalidateRect(Grown(GetRect()));
}

// Callers pass the bare rectangle; growing it beforehand would add the margins twice.
void CRGuiLRow::FrameGrown(const RECT& rect)
{
    if (!m_pRoot)
        return;
    RECT r = Grown(rect);
    m_pRoot->DrawFrame(r);
}

CRGuiLRowInp::CRGuiLRowInp(std::unique_ptr<CRGui> value)
{
    m_strType = QStringLiteral("LRowInp");
    // The value element must stay child 0: GetValue and the layout through GetItem(0) rely on it.
    // It may not be null, since SetSize and Paint use it unchecked.
    AddChild(std::move(value));
    m_bActive = 1;
}

CRGuiLRowInp::~CRGuiLRowInp()
{
    if (m_bHintShown && m_pRoot && m_pRoot->GetToolTip())
        m_pRoot->GetToolTip()->Hide();
}

int CRGuiLRowInp::DescWidth() const
{
    const CRGuiListInp* list = InputList(m_pParent);
    return list ? Round(list->m_nTextWidth * list->m_dDescShare) : 0;
}

// The value is laid out first because its resulting height decides the row's; the height passed in
// is ignored. With width 400 and a description of 160, the value is 239 wide at x 161, and the
// pixel between is the divider. For a text height of 20, a value 14 high gives a row of 20 with
// the value 3 down; one 60 high gives a row of 60 with the description 20 down.
void CRGuiLRowInp::SetSize(int width, int height)
{
    const int d = DescWidth();
    CRGui* value = GetValue();
    value->SetSize(width - d - 1, 0);
    const int textHeight = m_pRoot ? m_pRoot->GetTextHeight() : 20;
    int valueY = 0;
    if (value->m_cy < textHeight) {
        m_cy = textHeight;
        m_nTextOffset = 0;
        valueY = (textHeight - value->m_cy) >> 1;
    } else {
        m_cy = value->m_cy;
        m_nTextOffset = (value->m_cy - textHeight) >> 1;
    }
    GetItem(0).m_nX = d + 1;
    GetItem(0).m_nY = valueY;
    m_cx = width;
}

void CRGuiLRowInp::Paint(const RECT& clip)
{
    if (!m_pRoot)
        return;
    CRGuiRoot* root = m_pRoot;
    const RECT r = GetRect();
    const RECT v = GetValue()->GetRect();
    const int textHeight = root->GetTextHeight();
    const RECT desc{r.left, r.top + m_nTextOffset, v.left - root->m_nTextMargin, r.top + m_nTextOffset + textHeight};
    // The two FillAround areas leave out the column at v.left - 1, which the divider line takes.
    root->FillAround({r.left, r.top, v.left - 1, r.bottom}, desc);
    DrawText(desc, JUSTIFY_RIGHT, m_strDesc, false);
    root->DrawLine(v.left - 1, r.top, v.left - 1, r.bottom, false, false);
    root->FillAround({v.left, r.top, r.right, r.bottom}, v);
    GetValue()->Paint(clip);
}

void CRGuiLRowInp::PaintFocus()
{
    FrameGrown(GetValue()->GetRect());
}

void CRGuiLRowInp::ShowHint()
{
    if (m_strHint.isEmpty() || !m_pRoot || !m_pRoot->GetToolTip())
        return;
    m_pRoot->GetToolTip()->ShowAboveRow(this, m_strHint);
    m_bHintShown = 1;
}

// The root's tip is shared, so it is hidden only while this row still owns it. The flag is cleared
// in either case.
void CRGuiLRowInp::HideHint()
{
    if (m_bHintShown && m_pRoot && m_pRoot->GetToolTip() && m_pRoot->GetToolTip()->GetOwner() == this)
        m_pRoot->GetToolTip()->Hide();
    m_bHintShown = 0;
}

void CRGuiLRowInp::OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath)
{
    CRGuiLRow::OnFocusChange(oldPath, newPath);
    if (m_bHintMode) {
        // A row keeps its hint for as long as it holds the focus.
        if (m_bHasFocus) {
            // Focus moving between elements inside the row must not show the hint a second time.
            if (!m_bHintShown)
                ShowHint();
        } else {
            HideHint();
        }
    }
    if (m_pRoot)
        m_pRoot->InvalidateRect(Grown(GetValue()->GetRect()));
}

void CRGuiLRowInp::SetHintMode(bool on)
{
    m_bHintMode = on;
    if (on) {
        if (m_bHasFocus && !m_strHint.isEmpty() && !m_bHintShown)
            ShowHint();
    } else {
        HideHint();
    }
}

void CRGuiLRowInp::ScrollIntoView(const RECT* rect)
{
    // The hint was placed for the row's old position, so it is taken down and shown again after
    // scrolling. The state is saved first because HideHint clears the flag.
    const bool shown = m_bHintShown != 0;
    if (shown)
        HideHint();
    CRGuiLRow::ScrollIntoView(rect);
    if (shown)
        ShowHint();
}

bool CRGuiLRowInp::GetToolTipText(int x, int y, QString& text)
{
    // In hint mode the hint itself uses the root's tip, so hovering offers no text. Otherwise the
    // base class answers first and the hint is the fallback.
    if (m_bHintMode)
        return false;
    if (CRGuiLRow::GetToolTipText(x, y, text))
        return true;
    if (m_strHint.isEmpty())
        return false;
    text = m_strHint;
    return true;
}

bool CRGuiLRowInp::ShowToolTip(int screenX, int screenY, CRGuiToolTip& tip)
{
    return m_bHintMode ? false : CRGuiLRow::ShowToolTip(screenX, screenY, tip);
}

// --- with a unit ----------------------------------------------------------------------------

CRGuiLRowInpUom::CRGuiLRowInpUom(std::unique_ptr<CRGui> value) : CRGuiLRowInp(std::move(value)) {}

// The base layout sets the place and the row height; then the value is narrowed to make room for
// the unit. With a text width of 400, a unit share of 0.2 and a description of 160, the value gets
// 320 - 160 - 2 = 158. Starting at x 161 it ends at 319, and Paint draws the second divider at
// 320.
void CRGuiLRowInpUom::SetSize(int width, int height)
{
    CRGuiLRowInp::SetSize(width, height);
    const auto* list = dynamic_cast<const CRGuiListInpUom*>(m_pParent);
    if (!list)
        return;
    const int d = DescWidth();
    CRGui* value = GetValue();
    const int valueY = GetItem(0).m_nY;
    value->SetSize(Round(list->m_nTextWidth * (1.0 - list->m_dUnitShare)) - d - 2, 0);
    GetItem(0).m_nY = valueY;
}

void CRGuiLRowInpUom::Paint(const RECT& clip)
{
    if (!m_pRoot)
        return;
    CRGuiRoot* root = m_pRoot;
    const RECT r = GetRect();
    const RECT v = GetValue()->GetRect();
    const int margin = root->m_nTextMargin;
    // The whole row is filled at once here, so this must come before the texts, lines and value.
    root->FillBackground(r);
    const RECT desc{r.left, r.top + m_nTextOffset, v.left - margin - 1, r.top + m_nTextOffset + root->GetTextHeight()};
    DrawText(desc, JUSTIFY_RIGHT, m_strDesc, false);
    root->DrawLine(v.left - 1, r.top, v.left - 1, r.bottom, false, false);
    root->DrawLine(v.right + 1, r.top, v.right + 1, r.bottom, false, false);
    DrawText({v.right + 1 + margin, desc.top, r.right, desc.bottom}, JUSTIFY_LEFT, m_strUnit, false);
    GetValue()->Paint(clip);
}
