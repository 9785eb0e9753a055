// The ribbon variant's slots. The values the ribbon's own controls show (colours, layer,
// thickness, page, scale) belong to the ribbon's layout; until it has them the slots that
// would show them change nothing.
#include "shell/CmdMgrRibbon.h"

#include "platform/ui/RibbonBar.h"
#include "platform/ui/RibbonNode.h"
#include "shell/BarIfc.h"
#include "drawing/model/SorbelDwg.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"

#include <QCursor>
#include <QDockWidget>
#include <QMenu>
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

namespace {

enum : UINT { CmdRotatePage0 = 32777, CmdRotateAllPages0 = 33321, CmdRotateProj0 = 33059 };

QAction* AddRotateItems(QMenu& menu, UINT first, int checkedAngle)
{
    QAction* checked = nullptr;
    for (int n = 0; n < 4; ++n) {
        QAction* item = menu.addAction(QString::asprintf("%d Degrees", n * 90));
        item->setData(first + UINT(n));
        if (n * 90 == checkedAngle) {
            item->setCheckable(true);
            item->setChecked(true);
            checked = item;
        }
    }
    return checked;
}

void RunRotateMenu(QMenu& menu, QAction* highlighted)
{
    CMainFrame* frame = GetMainFrame();
    if (!frame || menu.isEmpty())
        return;
    if (highlighted)
        menu.setActiveAction(highlighted);
    // The popup runs to its end here, so the ribbon cannot close it under the user.
    const QAction* chosen = menu.exec(QCursor::pos(), highlighted);
    if (chosen && chosen->data().isValid())
        frame->PostCommand(chosen->data().toUInt());
}

const CSorbelDwg* OpenDwg()
{
    const CSorbelDoc* doc = GetSorbelDoc();
    return doc ? doc->GetDwg() : nullptr;
}

}  // namespace

QAction* CSbvCmdMgrRibbon::FillRotateDwgMenu(QMenu& menu, int rotation)
{
    return AddRotateItems(menu, CmdRotatePage0, rotation);
}

void CSbvCmdMgrRibbon::FillRotateGroupMenu(QMenu& menu, int pageCount, bool projOpen)
{
    if (pageCount > 1)
        AddRotateItems(*menu.addMenu(QStringLiteral("Rotate ALL Pages in Drawing")), CmdRotateAllPages0, -1);
    if (projOpen)
        AddRotateItems(*menu.addMenu(QStringLiteral("Rotate ALL Drawings in Project")), CmdRotateProj0, -1);
}

void CSbvCmdMgrRibbon::ShowRotateDwgMenu()
{
    const CSorbelDwg* dwg = OpenDwg();
    if (!dwg)
        return;
    QMenu menu(GetMainFrame());
    menu.setObjectName(QStringLiteral("RotateDwgMenu"));
    RunRotateMenu(menu, FillRotateDwgMenu(menu, dwg->GetImgRotation()));
}

void CSbvCmdMgrRibbon::ShowRotateGroupMenu()
{
    const CSorbelDwg* dwg = OpenDwg();
    if (!dwg)
        return;
    QMenu menu(GetMainFrame());
    menu.setObjectName(QStringLiteral("RotateGroupMenu"));
    FillRotateGroupMenu(menu, dwg->GetPageCount(), IsProjOpen());
    RunRotateMenu(menu, nullptr);
}
