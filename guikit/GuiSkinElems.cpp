// The skin-drawn elements.
#include "guikit/GuiSkinElems.h"

#include "guikit/GuiDSrc.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiSkin.h"

// Draws elements from pictures in the skin and picks the picture at paint time. The bound picture
// reads its field's text on each draw and takes it as a cell number, so it keeps no copy that
// could go stale. The two-picture button chooses by focus, and the flat button shows a frame only
// while hot or pressed. All of them need a root to draw on and draw nothing without one.
CRGuiBmpSbv::CRGuiBmpSbv(int fieldId)
{
    m_nFieldId = fieldId;
}

void CRGuiBmpSbv::DrawContent(const RECT& rect)
{
    CRGuiDSrc* dsrc = GetDSrc(this);
    if (!dsrc || !m_pRoot)
        return;
    QString text;
    dsrc->GetText(this, text);
    bool ok = false;
    // Empty or non-numeric text leaves ok false and so draws no picture, as does a negative
    // number; " 3 " gives cell 3.
    const int cell = text.trimmed().toInt(&ok);
    if (ok && cell >= 0)
        GetGuiSkin().DrawCellInRoot(cell, GetRect(), m_pRoot);
}

std::unique_ptr<CRGui> CRGuiBmpSbv::Clone() const
{
    auto clone = std::make_unique<CRGuiBmpSbv>(0);
    CopyTo(*clone);
    return clone;
}

void CRGuiBmpSbv::Paint(const RECT& clip)
{
    if (m_pRoot)
        m_pRoot->DrawFramedCell(this);
}

bool CRGuiBmpSbv::OnMouse(int type, int flags, int x, int y)
{
    if (OfferDblClick(this, type))
        return true;
    return CRGui::OnMouse(type, flags, x, y);
}

void CRGuiBmpSbv::SetSize(int width, int height)
{
    m_cx = width;
    m_cy = height;
}

// --- two-picture button ---------------------------------------------------------------------

CRGuiBtnSbv2Img::CRGuiBtnSbv2Img(int command, int focusedCell, int otherCell)
    : CRGuiBtn(command), m_nFocusedCell(focusedCell), m_nOtherCell(otherCell)
{
}

void CRGuiBtnSbv2Img::Paint(const RECT& clip)
{
    if (!m_pRoot)
        return;
    const int state = GetState();
    // A read-only button shows the other picture even while it has the focus.
    const bool focused = (state & GS_FOCUS) && !(state & GS_READONLY);
    const RECT r = GetRect();
    m_pRoot->DrawSunken(r, m_bPressed != 0, state);
    GetGuiSkin().DrawCellInRoot(focused ? m_nFocusedCell : m_nOtherCell, r, m_pRoot);
}

void CRGuiBtnSbv2Img::SetSize(int width, int height)
{
    // Only the focused cell sets the limit, so a 16 x 16 cell allows at most 20 x 20; a smaller
    // requested size is kept.
    const RECT cell = GetGuiSkin().m_cells[std::clamp(int(m_nFocusedCell), 0, CRGuiSkin::CellCount - 1)];
    m_cx = std::min(width, int(cell.right - cell.left) + 4);
    m_cy = std::min(height, int(cell.bottom - cell.top) + 4);
}

// --- flat icon button -----------------------------------------------------------------------

CRGuiBtnTrans::CRGuiBtnTrans(int command, int image, const QString& label)
    : CRGuiBtn(command), m_nImage(image), m_strLabel(label)
{
}

void CRGuiBtnTrans::Paint(const RECT& clip)
{
    if (!m_pRoot)
        return;
    const RECT r = GetRect();
    if (m_bPressed || m_bHot) {
        m_pRoot->DrawButtonFrame(r, m_bPressed != 0, m_bHot ? GS_FOCUS : 0);
        // Inset by one pixel so that the gradient does not cover the frame just drawn.
        m_pRoot->DrawGradient({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, m_bPressed != 0,
                              m_bHot ? GS_FOCUS : 0);
    }
    CRGuiSkin& skin = GetGuiSkin();
    if (m_strLabel.isEmpty()) {
        skin.DrawImage(m_nImage, r, m_pRoot);
        return;
    }
    // The picture gets a square as wide as the button is high: a 100 x 20 button leaves 80 for the
    // label.
    const int side = r.bottom - r.top;
    skin.DrawImage(m_nImage, {r.left, r.top, r.left + side, r.bottom}, m_pRoot);
    m_pRoot->DrawText({r.left + side, r.top, r.right, r.bottom}, JUSTIFY_LEFT, GetFontIndex(), skin.m_colors[7],
                      m_strLabel, false);
}

void CRGuiBtnTrans::Click()
{
    if (!m_bEnabled)
        return;
    // Without a root there is nothing to post to, so the click goes up the tree even when m_bPost
    // is set.
    if (m_bPost && m_pRoot)
        m_pRoot->PostNotify(m_nCommand, 0);
    else
        CRGuiBtn::Click();
}

bool CRGuiBtnTrans::GetToolTipText(int x, int y, QString& text)
{
    if (m_strToolTip.isEmpty())
        return false;
    text = m_strToolTip;
    return true;
}
