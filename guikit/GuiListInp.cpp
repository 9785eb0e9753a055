// The input lists: a description column, a value column and optionally a unit column, with
// dividers the user drags and shares the settings keep.
#include "guikit/GuiList.h"

#include "foundation/ValueList.h"
#include "guikit/GuiCnfg.h"
#include "guikit/GuiDrag.h"
#include "guikit/GuiRoot.h"

namespace {

// Halves go away from zero, because the cast cuts toward zero: 2.5 becomes 3 and -2.5 becomes -3.
int Round(double v)
{
    return int(v + (v < 0 ? -0.5 : 0.5));
}

// A share kept as thousandths; restoring keeps the current share when nothing is stored.
void ExchangeShare(CRGuiCnfg& cnfg, const QString& key, const QString& part, double& share, bool save)
{
    QString k = key;
    AppendKeyPart(k, part);
    if (save) {
        // Three decimals survive the round trip: 0.75 is written as 750, and 0.3333 comes back as
        // 0.333.
        cnfg.WriteStr(k, QString::number(Round(share * 1000.0)));
        return;
    }
    QString text;
    if (!cnfg.ReadStr(k, text))
        return;
    qsizetype pos = 0;
    share = ReadListInt(text, pos) / 1000.0;
}

}  // namespace

CRGuiListInp::CRGuiListInp()
{
    m_strType = QStringLiteral("ListInp");
}

// Needs the text width from SetSize and the heading rectangle from Paint. With a text width of 181
// and a share of 0.75, the divider stands 136 pixels from the heading's left.
int CRGuiListInp::GetSplitX() const
{
    return m_rcHeading.left + Round(m_nTextWidth * m_dDescShare);
}

void CRGuiListInp::PaintHeading()
{
    if (!m_pRoot)
        return;
    CRGuiRoot* root = m_pRoot;
    const RECT& h = m_rcHeading;
    const int split = GetSplitX();
    const int margin = root->m_nTextMargin;
    DrawText({h.left, h.top, split - margin, h.bottom}, JUSTIFY_RIGHT, m_strDescHeading, false);
    root->FillBackground({split - margin, h.top, split, h.bottom});
    root->DrawLine(split, h.top, split, h.bottom, true, false);
    // The value heading ends where the row text does, so it is centred over its column and not
    // over the scroll bar.
    const int valueRight = h.right - root->m_nScrollGap - root->m_nVScrollWidth - 1;
    DrawText({split + 1, h.top, valueRight, h.bottom}, JUSTIFY_CENTER, m_strValueHeading, false);
    root->FillBackground({valueRight, h.top, h.right, h.bottom});
}

// Hovering over the divider is enough to install the drag handler; no press is needed here. An
// active handler is left in place, so a running drag isn't replaced.
bool CRGuiListInp::OnHeadingMouse(int type, int flags, int x, int y)
{
    if (type != RGM_MOVE || !m_pRoot || m_pRoot->GetMouseHandler())
        return false;
    const int split = GetSplitX();
    const RECT zone{split - m_pRoot->m_nTextMargin, m_rcHeading.top, split + 1, m_rcHeading.bottom};
    if (!zone.Contains(POINT{x, y}))
        return false;
    m_pRoot->SetMouseHandler(std::make_unique<CRGuiMsHndlrHDrag>(this, zone, RGuiCode::DividerDropped));
    return true;
}

// The argument is the x where the divider was dropped, in the same coordinates as the heading.
// With left 10 and text width 200, a drop at 110 gives 0.5, while 205 gives 0.975 and is held to
// 0.9. The width test avoids a division by zero.
int CRGuiListInp::OnNotify(int code, RGuiArg arg)
{
    if (code != RGuiCode::DividerDropped)
        return CRGuiList::OnNotify(code, arg);
    if (m_nTextWidth > 0) {
        m_dDescShare = std::clamp(double(int(arg) - m_rcHeading.left) / m_nTextWidth, 0.1, 0.9);
        RelayoutKeepingFocus();
    }
    return 1;
}

void CRGuiListInp::ExchangeState(const QString& key, CRGuiCnfg& cnfg, bool save)
{
    ExchangeShare(cnfg, key, QStringLiteral("Pcnt"), m_dDescShare, save);
}

// --- with a unit column ---------------------------------------------------------------------

CRGuiListInpUom::CRGuiListInpUom()
{
    // The unit column starts at 1 - 0.2 = 0.8 of the width, so the inherited 0.75 would leave the
    // value column just 0.05. With 0.5 it gets 0.3.
    m_dDescShare = 0.5;
}

// The unit share is measured from the right end of the text, unlike the description share: 0.2 of
// 200 puts the divider at 160.
int CRGuiListInpUom::GetUnitX() const
{
    return m_rcHeading.left + Round(m_nTextWidth * (1.0 - m_dUnitShare));
}

void CRGuiListInpUom::PaintHeading()
{
    if (!m_pRoot)
        return;
    CRGuiRoot* root = m_pRoot;
    const RECT& h = m_rcHeading;
    const int split = GetSplitX();
    const int unit = GetUnitX();
    const int margin = root->m_nTextMargin;
    root->FillBackground(h);
    DrawText({h.left + margin, h.top, split - margin, h.bottom}, JUSTIFY_RIGHT, m_strDescHeading, false);
    root->DrawLine(split, h.top, split, h.bottom, true, false);
    DrawText({split + margin + 1, h.top, unit - margin, h.bottom}, JUSTIFY_CENTER, m_strValueHeading, false);
    root->DrawLine(unit, h.top, unit, h.bottom, true, false);
    const int right = h.right - root->m_nScrollGap - root->m_nVScrollWidth - 1;
    DrawText({unit + margin + 1, h.top, right, h.bottom}, JUSTIFY_LEFT, m_strUnitHeading, false);
}

// Both dividers report their drop with the same code, so m_bUnitArmed records which one is being
// dragged. The unit divider is taken on a left press, and other events go on to the description
// divider.
bool CRGuiListInpUom::OnHeadingMouse(int type, int flags, int x, int y)
{
    if (type == RGM_LDOWN && m_pRoot && !m_pRoot->GetMouseHandler()) {
        const int unit = GetUnitX();
        const RECT zone{unit, m_rcHeading.top, unit + m_pRoot->m_nTextMargin + 1, m_rcHeading.bottom};
        if (zone.Contains(POINT{x, y})) {
            m_bUnitArmed = 1;
            m_pRoot->SetMouseHandler(std::make_unique<CRGuiMsHndlrHDrag>(this, zone, RGuiCode::DividerDropped));
            return true;
        }
    }
    const bool armed = CRGuiListInp::OnHeadingMouse(type, flags, x, y);
    // Arming the description divider means its drop is not the unit divider's.
    if (armed)
        m_bUnitArmed = 0;
    return armed;
}

// The share is what remains to the right of the drop: with left 10 and text width 200, a drop at
// 160 gives (210 - 160) / 200 = 0.25. The flag is cleared afterwards, so the next drop counts for
// the description divider unless the unit one is armed again.
int CRGuiListInpUom::OnNotify(int code, RGuiArg arg)
{
    if (code != RGuiCode::DividerDropped || !m_bUnitArmed)
        return CRGuiListInp::OnNotify(code, arg);
    if (m_nTextWidth > 0) {
        const double share = double(m_rcHeading.left + m_nTextWidth - int(arg)) / m_nTextWidth;
        m_dUnitShare = std::clamp(share, 0.05, 0.4);
        RelayoutKeepingFocus();
    }
    m_bUnitArmed = 0;
    return 1;
}

// Both shares live under the same key with different parts, so neither overwrites the other.
void CRGuiListInpUom::ExchangeState(const QString& key, CRGuiCnfg& cnfg, bool save)
{
    ExchangeShare(cnfg, key, QStringLiteral("UPcnt"), m_dUnitShare, save);
    CRGuiListInp::ExchangeState(key, cnfg, save);
}
