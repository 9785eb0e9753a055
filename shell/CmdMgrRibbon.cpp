// The ribbon variant's slots. The values the ribbon's own controls show (colours, layer,
// thickness, page, scale) belong to the ribbon's layout; until it has them the slots that
// would show them change nothing.
#include "shell/CmdMgrRibbon.h"

#include "platform/ui/RibbonBar.h"
#include "platform/ui/RibbonNode.h"
#include "shell/BarIfc.h"
#include "shell/MainFrame.h"

#include <QDockWidget>
#include <QToolBar>

CSbvCmdMgrRibbon::CSbvCmdMgrRibbon() = default;

CSbvCmdMgrRibbon::~CSbvCmdMgrRibbon() { DestroyBars(); }

int CSbvCmdMgrRibbon::GetAnoTransparency(QToolBar* bar)
{
    if (bar)
        return CSbvCmdMgr::GetAnoTransparency(bar);
    // The ribbon's transparency slider counts from 0 for the first level.
    const RBarSliderButton* slider = m_ribbon ? m_ribbon->FindSlider(kTransparencySliderId) : nullptr;
    return slider ? slider->GetPos() + 1 : 0;
}

int CSbvCmdMgrRibbon::CreateBars(CMainFrame& frame)
{
    m_ribbon = new RRibbonBar(&frame);
    m_ribbon->setObjectName(QStringLiteral("Ribbon59397"));
    m_root = std::make_unique<RRibbonNode>(RRibbonNode::KindRoot);
    m_ribbon->SetRoot(m_root.get());
    QObject::connect(m_ribbon, &RRibbonBar::command, &frame, [&frame](UINT id) { frame.OnCommand(id); });
    frame.setMenuWidget(m_ribbon);
    return CreatePanes(frame);
}

int CSbvCmdMgrRibbon::DockDefault(CMainFrame& frame)
{
    DockPanesDefault(frame);
    return 1;
}

void CSbvCmdMgrRibbon::DestroyBars()
{
    delete m_ribbon;
    m_ribbon = nullptr;
    m_root.reset();
}

RECT CSbvCmdMgrRibbon::GetDwgCtlRect() { return RECT{}; }

BOOL CSbvCmdMgrRibbon::OnCmdMsg(UINT id, int code, RCmdUI* ui)
{
    if (!AreBarsCreated())
        return FALSE;
    auto* target = dynamic_cast<RCmdTarget*>(m_ribbon);
    return target && target->OnCmdMsg(id, code, ui);
}

void CSbvCmdMgrRibbon::SetAssignMode(int mode, int exceptPane) { m_assignMode = mode; }

RECT CSbvCmdMgrRibbon::GetPageCtlRect() { return RECT{}; }

RECT CSbvCmdMgrRibbon::GetProjCtlRect() { return RECT{}; }

void CSbvCmdMgrRibbon::SetScaleText(const QString& scale, const QString& scope) {}

void CSbvCmdMgrRibbon::ShowAnoProps(COLORREF textColor, COLORREF backColor, int transparency, const QString& layerId,
                                    const QString& thickness)
{
}

QComboBox* CSbvCmdMgrRibbon::GetLayerCombo(QToolBar* bar)
{
    auto* ano = dynamic_cast<RAnoBar*>(bar);
    return ano ? ano->GetLayerCombo() : nullptr;
}

QComboBox* CSbvCmdMgrRibbon::GetThicknessCombo(QToolBar* bar)
{
    auto* ano = dynamic_cast<RAnoBar*>(bar);
    return ano ? ano->GetThicknessCombo() : nullptr;
}

QSlider* CSbvCmdMgrRibbon::GetTransparencySlider(QToolBar* bar)
{
    auto* ano = dynamic_cast<RAnoBar*>(bar);
    return ano ? ano->GetTransparencySlider() : nullptr;
}

void CSbvCmdMgrRibbon::SetCurDwgText(int icon, const QString& name, const CSbvDwgTag* record) {}

void CSbvCmdMgrRibbon::InvalidateBars()
{
    if (m_ribbon)
        m_ribbon->update();
}

void CSbvCmdMgrRibbon::SetPageInfo(int page, int count) {}
