// Bitmap cells.
#include "guikit/GuiBmpDSrc.h"

#include "foundation/CNum.h"
#include "guikit/GuiDSrc.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiSkin.h"

// Paints a cell whose data source text is the number of a skin picture. Paint fills the
// background, adds the frame of a stand-alone cell and then draws the picture over it; a press
// only moves the focus.
CRGuiBmpDSrc::CRGuiBmpDSrc(int fieldId)
{
    m_nFieldId = fieldId;
    m_bTabStop = 1;
}

std::unique_ptr<CRGui> CRGuiBmpDSrc::Clone() const
{
    auto clone = std::make_unique<CRGuiBmpDSrc>(m_nFieldId);
    CRGui::CopyTo(*clone);
    return clone;
}

void CRGuiBmpDSrc::Paint(const RECT& clip)
{
    if (!m_pRoot)
        return;
    // Stands as the colour when no parent supplies one.
    COLORREF back = m_pRoot->m_colors[CRGuiRoot::ClrBackground];
    GetBackColor(this, back);
    RECT r = GetRect();
    m_pRoot->FillRect(r, back);
    m_pRoot->FrameIfStandAlone(r, GetState());
    if (CRGuiDSrc* dsrc = GetDSrc(this)) {
        QString text;
        dsrc->GetText(this, text);
        const RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        bool ok = false;
        const int image = text.trimmed().toInt(&ok);
        // " 3 " draws picture 3, while an empty text, "abc" or "-1" leaves just the background.
        if (ok && image >= 0)
            GetGuiSkin().DrawImage(image, inner, m_pRoot);
    }
}

bool CRGuiBmpDSrc::OnMouse(int type, int flags, int x, int y)
{
    if (type == RGM_LDBLCLK)
        return OfferDblClick(this, type);
    if (type == RGM_LDOWN) {
        if (!IsFocus() && m_bTabStop)
            SetFocus(x, y);
        return true;
    }
    return CRGui::OnMouse(type, flags, x, y);
}

void CRGuiBmpDSrc::SetSize(int width, int height)
{
    m_cx = width;
    m_cy = height;
}
