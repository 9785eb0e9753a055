// The Rotation and heading panels.
#include "panels/bar/GuiCPnlRotate.h"

#include "model/drawing/SorbelDwg.h"
#include "guikit/GuiSkinElems.h"
#include "panels/bar/CPnlHost.h"
#include "panels/bar/CPnlKinds.h"

namespace {

// Shows the active drawing's rotation as four title buttons labelled 0, 90, 180 and 270. Reload
// turns the angle into a button index and swaps the button images, while SetSize and Paint walk
// the same four children, so button i and label i belong together.
constexpr const char* kLabels[] = {"0", "90", "180", "270"};
constexpr int kFirstChild = 2;  // after remove and add: the panel cannot be minimized

}  // namespace

CRGuiCPnlRotate::CRGuiCPnlRotate(CRCPnlSet& set) : CRGuiCPnl(set, RCPnlKind::Rotate, false, false)
{
    for (int i = 0; i < 4; ++i)
        AddTitleButton(BtnFirst + i, ImgOther, QString());
}

bool CRGuiCPnlRotate::Reload(int)
{
    RCPnlHost& host = GetCPnlHost();
    if (!host.HasFrame())
        return true;
    m_nCurrent = -1;
    if (const CSorbelDwg* dwg = host.GetActiveDwg()) {
        const int angle = dwg->GetImgRotation();
        // An angle off the four right-angle steps leaves no button current: 270 gives index 3,
        // while 45 or 360 keeps -1.
        if (angle % 90 == 0 && angle >= 0 && angle < 360)
            m_nCurrent = angle / 90;
    }
    for (int i = 0; i < 4; ++i)
        GetTitleButton(kFirstChild + i)->m_nImage = i == m_nCurrent ? ImgCurrent : ImgOther;
    if (m_pRoot)
        Invalidate();
    return true;
}

void CRGuiCPnlRotate::SetSize(int width, int height)
{
    CRGuiCPnl::SetSize(width, height);
    const RCPnlMetrics& m = CPnlMetrics();
    int x = m.spacing;
    for (int i = 0; i < 4; ++i) {
        PlaceChild(kFirstChild + i, m.button, m.button, x, (m.title - m.button) / 2);
        // The step includes the width of the label's text, so a longer label pushes the next
        // button further right.
        x += TitleTextWidth(QString::fromLatin1(kLabels[i])) + m.button + 8;
    }
}

void CRGuiCPnlRotate::Paint(const RECT& clip)
{
    PaintFrame(false);
    for (int i = 0; i < 4; ++i)
        PaintTitleLabel(kFirstChild + i, QString::fromLatin1(kLabels[i]));
    CRGuiCont::Paint(clip);
}

CRGuiCPnlHdg::CRGuiCPnlHdg(CRCPnlSet& set) : CRGuiCPnl(set, RCPnlKind::Heading, false, false) {}
