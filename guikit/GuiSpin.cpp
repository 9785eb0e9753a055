// Spin fields and the handler that steps them while their button is held.
#include "guikit/GuiSpin.h"

#include "foundation/CNum.h"
#include "guikit/GuiCtrlEdit.h"
#include "guikit/GuiDSrc.h"
#include "guikit/GuiRoot.h"

// Steps a whole number while an arrow button is used. OnMouse opens the editor and installs a
// handler, which times the hold and reports to the spin; OnNotify turns Repeat and Released into a
// Step. Step starts from the editor's text, or from m_strText when no editor is open, and stores
// the result through StoreText. The handler's m_nHalf ties it together: it is nonzero while a
// press is under way and the root's timer belongs to it.
CRGuiSpin::CRGuiSpin()
{
    m_bButton = 1;
}

void CRGuiSpin::Paint(const RECT& clip)
{
    if (m_pRoot)
        m_pRoot->DrawSpin(this);
}

int CRGuiSpin::GetAccelStep(qint64 elapsedMs) const
{
    int step = 1;
    for (const auto& [ms, s] : m_accel) {
        // The search stops at the first pair not yet reached, hence the need for increasing times.
        // With (0, 1), (1000, 5) and (3000, 10), 1500 ms gives 5. A negative time ends the list.
        if (ms < 0 || ms > elapsedMs)
            break;
        step = s;
    }
    return step;
}

void CRGuiSpin::Step(int step)
{
    if (step == 0)
        return;
    CRGuiCtrlEdit* edit = GetOpenEditor();
    const QString current = edit ? edit->GetText() : m_strText;
    long long value = RAtoL(current.toLatin1().constData());
    if (step > 0) {
        // Step 5 takes 12 to (2 + 1) * 5 = 15, and 10 also to 15.
        value = (value / step + 1) * step;
    } else {
        const long long d = -step;
        // Rounds up before going one multiple down: step -5 takes 12 to (16 / 5 - 1) * 5 = 10, and
        // 10 to 5.
        value = ((value + d - 1) / d - 1) * d;
    }
    // The limits come after the rounding, so the result need not be a multiple: step -5 takes 3 to
    // 0, which a minimum of 1 turns into 1.
    if (value < m_nMin)
        value = m_nMin;
    else if (value > m_nMax)
        value = m_nMax;
    const QString text = QString::number(value);
    if (edit)
        edit->SetText(text, true);
    QString message;
    StoreText(text, message);
    Invalidate();
}

int CRGuiSpin::OnNotify(int code, RGuiArg arg)
{
    switch (code) {
    case RGuiCode::Released:
    case RGuiCode::Repeat:
        Step(int(arg));
        return 1;
    case RGuiCode::Pressed:
    case RGuiCode::Cancelled:
        if (m_pRoot) {
            const RECT b = m_pRoot->GetButtonRect(this);
            m_pRoot->InvalidateRect(b);
        }
        return 1;
    default:
        return CRGuiEdit::OnNotify(code, arg);
    }
}

bool CRGuiSpin::OnMouse(int type, int flags, int x, int y)
{
    if (!m_pRoot)
        return false;
    if (type == RGM_RDOWN)
        return CRGui::OnMouse(type, flags, x, y);
    if (type != RGM_LDOWN && type != RGM_MOVE)
        return false;
    // A press without the focus only asks for it and does not step.
    if (!IsFocus()) {
        if (type == RGM_LDOWN)
            SetFocus(x, y);
        return type == RGM_LDOWN;
    }
    const RECT b = m_pRoot->GetButtonRect(this);
    if (m_bReadOnly || !b.Contains(POINT{x, y}) || m_pRoot->GetMouseHandler())
        return type == RGM_LDOWN;
    if (!GetOpenEditor())
        OpenEditor();
    // The event that makes the handler is not given to it: the pointer's arrival prepares it.
    m_pRoot->SetMouseHandler(std::make_unique<CRGuiMsHndlrSpin>(this, b));
    m_pRoot->InvalidateRect(b);
    if (type == RGM_LDOWN)
        m_pRoot->PostStart();
    return true;
}

void CRGuiSpin::CopyTo(CRGuiSpin& other) const
{
    CRGuiEdit::CopyTo(other);
    other.m_nMax = m_nMax;
    other.m_nMin = m_nMin;
    other.m_accel = m_accel;
}

// --- bound kind -----------------------------------------------------------------------------

CRGuiSpinDSrc::CRGuiSpinDSrc(int fieldId)
{
    m_nFieldId = fieldId;
}

std::unique_ptr<CRGui> CRGuiSpinDSrc::Clone() const
{
    auto clone = std::make_unique<CRGuiSpinDSrc>();
    CopyTo(*clone);
    return clone;
}

bool CRGuiSpinDSrc::StoreText(const QString& text, QString& message)
{
    // Unlike a text field, an unchanged text is never stored again, whatever m_bMulti says.
    if (text == m_strText)
        return true;
    return StoreBoundText(this, text, message, m_strText);
}

// --- handler --------------------------------------------------------------------------------

CRGuiMsHndlrSpin::CRGuiMsHndlrSpin(CRGuiSpin* spin, const RECT& button)
    : CRGuiMsHndlr(spin->m_pRoot), m_pSpin(spin), m_rect(button)
{
}

CRGuiMsHndlrSpin::~CRGuiMsHndlrSpin()
{
    if (m_nHalf)
        m_pRoot->KillTimer();
}

int CRGuiMsHndlrSpin::HalfAt(int y) const
{
    // The upper half gets the smaller share of an odd height: with top 10 and height 21, y = 19 is
    // up and y = 20 is down.
    return y < m_rect.top + (m_rect.bottom - m_rect.top) / 2 ? 1 : 2;
}

void CRGuiMsHndlrSpin::CancelPress()
{
    if (!m_nHalf)
        return;
    m_pRoot->KillTimer();
    m_nHalf = 0;
    m_bTicked = false;
    m_pSpin->OnNotify(RGuiCode::Cancelled, 0);
}

int CRGuiMsHndlrSpin::OnMouse(int type, int flags, int x, int y)
{
    // Tested before the position, because a timer message is not judged by where the pointer is.
    if (type == RGM_TIMER) {
        if (!m_nHalf || flags != CRGuiRoot::TimerId)
            return Handled;
        // The timer is stopped during the step and set again afterwards, so a slow store cannot
        // pile up ticks.
        m_pRoot->KillTimer();
        // The step depends on the whole time held, not on the number of ticks.
        const int step = m_pSpin->GetAccelStep(m_pressed.elapsed());
        m_bTicked = true;
        m_pSpin->OnNotify(RGuiCode::Repeat, m_nHalf == 1 ? step : -step);
        m_pRoot->SetTimer(RepeatMs);
        return Handled;
    }
    if (!m_rect.Contains(POINT{x, y})) {
        CancelPress();
        return NotHandledEnd;
    }
    switch (type) {
    case RGM_LDOWN:
        m_nHalf = HalfAt(y);
        m_bTicked = false;
        m_pSpin->OnNotify(RGuiCode::Pressed, m_nHalf);
        m_pressed.start();
        m_pRoot->SetTimer(RepeatMs);
        m_pRoot->PostStart();
        return Handled;
    case RGM_LUP:
        if (m_nHalf) {
            m_pRoot->KillTimer();
            const int half = m_nHalf;
            m_nHalf = 0;
            // After a repeat the value has already moved, so the release only redraws the button.
            // A short click steps by 1, whatever m_accel holds.
            if (m_bTicked)
                m_pSpin->OnNotify(RGuiCode::Cancelled, 0);
            else
                m_pSpin->OnNotify(RGuiCode::Released, half == 1 ? 1 : -1);
        }
        return HandledEnd;
    case RGM_MOVE:
        // Sliding to the other arrow ends the press instead of reversing it; a new press is
        // needed.
        if (m_nHalf && HalfAt(y) != m_nHalf)
            CancelPress();
        return Handled;
    case RGM_RDOWN:
    case RGM_RUP:
        CancelPress();
        return Handled;
    default:
        return Handled;
    }
}
