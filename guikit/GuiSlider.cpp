// Sliders: the position follows the pointer while pressed and is stored on release.
#include "guikit/GuiSlider.h"

#include "foundation/CNum.h"
#include "guikit/GuiDSrc.h"
#include "guikit/GuiRoot.h"

// Turns a drag along a track into a position that is stored once, on release. A press on a focused
// slider that is not read-only installs a handler on the root; its moves write m_nPos directly for
// display, and its release sends Released, which goes through SetPos. The bound kind writes to the
// data source there and takes the position only if the write succeeds.
CRGuiSlider::CRGuiSlider()
{
    m_strType = QStringLiteral("Slider");
    m_bTabStop = 1;
}

void CRGuiSlider::Paint(const RECT& clip)
{
    if (m_pRoot)
        m_pRoot->DrawSlider(this);
}

int CRGuiSlider::PosAt(int x, int trackLeft, int trackRight) const
{
    // The two end tests cover every x when the track is empty, so the division below never sees a
    // zero width.
    if (x < trackLeft)
        return m_nMin;
    if (x >= trackRight)
        return m_nMax;
    return m_nMin + int(double(m_nMax - m_nMin + 1) * (x - trackLeft) / (trackRight - trackLeft) + 0.5);
}

bool CRGuiSlider::RevertValue()
{
    if (m_nPos == m_nFocusPos)
        return false;
    SetPos(m_nFocusPos);
    m_bMulti = 0;
    Invalidate();
    return true;
}

int CRGuiSlider::OnNotify(int code, RGuiArg arg)
{
    if (code == RGuiCode::Released) {
        SetPos(int(arg));
        Invalidate();
        return 1;
    }
    return CRGui::OnNotify(code, arg);
}

void CRGuiSlider::OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath)
{
    if (IsFocus()) {
        if (m_pRoot)
            m_pRoot->FocusWindow();
        // The position RevertValue goes back to is the one held when the focus arrived.
        m_nFocusPos = m_nPos;
    }
    Invalidate();
}

bool CRGuiSlider::OnMouse(int type, int flags, int x, int y)
{
    if (!m_pRoot || type != RGM_LDOWN)
        return CRGui::OnMouse(type, flags, x, y);
    // When the focus is refused, the press is still consumed but no drag starts.
    if (!IsFocus() && !SetFocus(x, y))
        return true;
    if (!m_bReadOnly && !m_pRoot->GetMouseHandler())
        m_pRoot->SetMouseHandler(std::make_unique<CRGuiMsHndlrSlider>(this));
    return true;
}

bool CRGuiSlider::Reload(int flags)
{
    return LoadPos(0);
}

void CRGuiSlider::SetSize(int width, int height)
{
    m_cx = width;
    m_cy = FieldHeight();
}

// --- bound kind -----------------------------------------------------------------------------

CRGuiSliderDSrc::CRGuiSliderDSrc(int fieldId)
{
    m_nFieldId = fieldId;
}

std::unique_ptr<CRGui> CRGuiSliderDSrc::Clone() const
{
    auto clone = std::make_unique<CRGuiSliderDSrc>();
    CRGui::CopyTo(*clone);
    // The range lives in the slider, so the base copy does not carry it.
    clone->m_nMax = m_nMax;
    clone->m_nMin = m_nMin;
    return clone;
}

bool CRGuiSliderDSrc::OnMouse(int type, int flags, int x, int y)
{
    if (OfferDblClick(this, type))
        return true;
    return CRGuiSlider::OnMouse(type, flags, x, y);
}

bool CRGuiSliderDSrc::SetPos(int position)
{
    // An unchanged position counts as stored without touching the data source.
    if (position == m_nPos)
        return true;
    if (!PutBoundText(this, QString::number(position)))
        return false;
    m_nPos = position;
    return true;
}

bool CRGuiSliderDSrc::LoadPos(int flags)
{
    bool multiChanged = false;
    const std::optional<QString> text = ReadBoundText(this, multiChanged);
    // With no text to read, the old position stays and no change is reported.
    if (!text)
        return false;
    const int pos = RAtoL(text->toLatin1().constData());
    const bool changed = pos != m_nPos || multiChanged;
    m_nPos = pos;
    return changed;
}

// --- handler --------------------------------------------------------------------------------

CRGuiMsHndlrSlider::CRGuiMsHndlrSlider(CRGuiSlider* slider)
    : CRGuiMsHndlr(slider->m_pRoot), m_nPressPos(slider->m_nPos), m_rect(slider->GetRect()), m_pSlider(slider)
{
    m_pRoot->GetSliderTrack(slider, m_nTrackLeft, m_nTrackRight);
}

int CRGuiMsHndlrSlider::OnMouse(int type, int flags, int x, int y)
{
    switch (type) {
    case RGM_LDOWN:
        m_pRoot->PostStart();
        return Handled;
    case RGM_MOVE:
    case RGM_LUP: {
        // Outside the slider the press position comes back, so letting go there stores nothing.
        const int pos = m_rect.Contains(POINT{x, y}) ? m_pSlider->PosAt(x, m_nTrackLeft, m_nTrackRight)
                                                     : m_nPressPos;
        if (type == RGM_MOVE) {
            m_pSlider->m_nPos = pos;
            m_pSlider->Invalidate();
            return Handled;
        }
        // The stored position moves only when the data source takes the new one.
        m_pSlider->m_nPos = m_nPressPos;
        // SetPos compares with m_nPos, which moves had overwritten. After a drag from 20 to 35 it
        // now sees 35 against 20 and stores; without the reset it would see 35 against 35 and skip
        // the store.
        m_pSlider->OnNotify(RGuiCode::Released, pos);
        return HandledEnd;
    }
    default:
        return Handled;
    }
}
