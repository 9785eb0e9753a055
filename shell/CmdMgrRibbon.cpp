// The ribbon variant's slots: the ribbon keeps the annotation values, the current drawing and
// page, and the scale texts its controls show.
#include "shell/CmdMgrRibbon.h"

#include "model/drawing/SorbelDwg.h"
#include "foundation/SbvPrefs.h"
#include "platform/ui/RibbonNode.h"
#include "shell/BarIfc.h"
#include "shell/MainFrame.h"
#include "shell/SbvRibbonBar.h"
#include "shell/SbvRibbonLayout.h"
#include "shell/ShellIds.h"
#include "shell/SorbelDoc.h"

#include <QCursor>
#include <QMenu>
#include <QToolBar>

namespace {

// The colours are set in turn, so the icon ends up showing the second: white for the background
// and black for the text in CreateBars. If InitAnoColor fails, neither is set.
void InitColorIcon(CRColorIcon& icon, int command, bool text, bool large, COLORREF first, COLORREF then)
{
    if (!icon.InitAnoColor(command, text, large))
        return;
    icon.SetColor(first);
    icon.SetColor(then);
}

}  // namespace

CSbvCmdMgrRibbon::CSbvCmdMgrRibbon() = default;

CSbvCmdMgrRibbon::~CSbvCmdMgrRibbon() { DestroyBars(); }

// Without a tool bar nothing is coloured and 1 is returned; the ribbon's own colours change in
// SetAnoColor.
int CSbvCmdMgrRibbon::SetColorIcon(QToolBar* bar, int which, COLORREF colour)
{
    return bar ? CSbvCmdMgr::SetColorIcon(bar, which, colour) : 1;
}

// A which of 0 means the background, another value the text. Without a bar the result is 0 if
// there is no ribbon or it already has the colour.
int CSbvCmdMgrRibbon::SetAnoColor(QToolBar* bar, int which, COLORREF colour)
{
    if (bar)
        return SetColorIcon(bar, which, colour);
    if (!m_ribbon || m_ribbon->GetAnoColor(which) == colour)
        return 0;
    // The ribbon's stored value and the icon must change together, as GetAnoColor reads the one
    // and the program's menus show the other.
    m_ribbon->StoreAnoColor(which, colour);
    (which ? m_textIcon : m_bkIcon).SetColor(colour);
    return 1;
}

COLORREF CSbvCmdMgrRibbon::GetAnoColor(QToolBar* bar, int which)
{
    if (bar)
        return CSbvCmdMgr::GetAnoColor(bar, which);
    return m_ribbon ? m_ribbon->GetAnoColor(which) : 0;
}

QString CSbvCmdMgrRibbon::GetAnoLayer(QToolBar* bar)
{
    if (bar)
        return CSbvCmdMgr::GetAnoLayer(bar);
    return m_ribbon ? m_ribbon->GetLayerId() : QString();
}

int CSbvCmdMgrRibbon::GetAnoLineThickness(QToolBar* bar)
{
    if (bar)
        return CSbvCmdMgr::GetAnoLineThickness(bar);
    // Without a ribbon the thickness falls back to 1, not 0, so a line still has a width.
    return m_ribbon ? m_ribbon->GetLineThickness() : 1;
}

int CSbvCmdMgrRibbon::GetAnoTransparency(QToolBar* bar)
{
    if (bar)
        return CSbvCmdMgr::GetAnoTransparency(bar);
    return m_ribbon ? m_ribbon->GetTransparency() : 0;
}

// The lambda below holds the frame by reference, so the frame must stay alive as long as the
// ribbon asks for command states.
int CSbvCmdMgrRibbon::CreateBars(CMainFrame& frame)
{
    m_ribbon = new CSbvRibbonBar(*this, &frame);
    m_root = m_ribbon->BuildRibbon();
    // The ribbon's buttons take the state their commands have on the frame's route, as the
    // menus and tool bars do.
    m_ribbon->SetStateFn([&frame](UINT id) {
        const RCmdUI ui = frame.UpdateCmdUI(id);
        return RRibbonCmdState{ui.IsEnabled(), ui.GetCheck()};
    });
    // The ribbon is the connection's context object, so Qt drops the connection when the ribbon is
    // deleted and a later idle signal cannot reach a dead pointer.
    QObject::connect(&frame, &CMainFrame::IdleUpdated, m_ribbon, [ribbon = m_ribbon] { ribbon->UpdateCmdStates(); });
    // Qt's main window takes ownership of the widget and shows it in place of a menu bar.
    frame.setMenuWidget(m_ribbon);
    const CSbvPrefs* prefs = GetAppPrefs();
    const bool large = prefs && prefs->IsToolbar24();
    InitColorIcon(m_bkIcon, RRibbonId::BkColor, false, large, RGB(0, 0, 0), RGB(255, 255, 255));
    InitColorIcon(m_textIcon, RRibbonId::TextColor, true, large, RGB(255, 255, 255), RGB(0, 0, 0));
    return CreatePanes(frame);
}

int CSbvCmdMgrRibbon::DockDefault(CMainFrame& frame)
{
    DockPanesDefault(frame);
    return 1;
}

// Can be called repeatedly: the pointer is cleared, and deleting null does nothing. The destructor
// relies on this when the bars have already gone.
void CSbvCmdMgrRibbon::DestroyBars()
{
    delete m_ribbon;
    m_ribbon = nullptr;
    m_root.reset();
}

RECT CSbvCmdMgrRibbon::GetDwgCtlRect() { return m_ribbon ? m_ribbon->GetDwgCtlRect() : RECT{}; }

BOOL CSbvCmdMgrRibbon::OnCmdMsg(UINT id, int code, RCmdUI* ui)
{
    // FALSE says that the command was not handled here, which is also the answer until the bars
    // are complete.
    if (!AreBarsCreated() || !m_ribbon)
        return FALSE;
    return m_ribbon->OnCmdMsg(id, code, ui);
}

void CSbvCmdMgrRibbon::SetAssignMode(int mode, int exceptPane) { m_assignMode = mode; }

RECT CSbvCmdMgrRibbon::GetPageCtlRect() { return m_ribbon ? m_ribbon->GetPageCtlRect() : RECT{}; }

RECT CSbvCmdMgrRibbon::GetProjCtlRect() { return m_ribbon ? m_ribbon->GetProjCtlRect() : RECT{}; }

void CSbvCmdMgrRibbon::SetScaleText(const QString& scale, const QString& scope)
{
    if (m_ribbon)
        m_ribbon->SetScaleText(scale, scope);
}

void CSbvCmdMgrRibbon::ShowAnoProps(COLORREF textColor, COLORREF backColor, int transparency, const QString& layerId,
                                    const QString& thickness)
{
    if (m_ribbon)
        m_ribbon->ShowAnoProps(textColor, backColor, transparency, layerId, thickness);
    // The icons follow the colours even without a ribbon, since they are members of this class.
    m_textIcon.SetColor(textColor);
    m_bkIcon.SetColor(backColor);
}

// The base class takes over the takeoff first, so that the button states are then worked out from
// the new one.
void CSbvCmdMgrRibbon::SetCurTko(const CSbvDoxTko* tko, bool force)
{
    CSbvCmdMgr::SetCurTko(tko, force);
    if (m_ribbon && AreBarsCreated()) {
        m_ribbon->PostUpdateCmdStates();
        m_ribbon->update();
    }
}

QComboBox* CSbvCmdMgrRibbon::GetLayerCombo(QToolBar* bar)
{
    // The cast gives null for a null bar as well as for one that is no RAnoBar, so callers must
    // expect null. The next two methods work the same way.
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

void CSbvCmdMgrRibbon::SetCurDwgText(int icon, const QString& name, const CSbvDwgTag* record)
{
    if (m_ribbon)
        m_ribbon->SetCurDwgText(icon, name);
}

void CSbvCmdMgrRibbon::InvalidateBars()
{
    if (m_ribbon)
        m_ribbon->update();
}

void CSbvCmdMgrRibbon::SetPageInfo(int page, int count)
{
    if (m_ribbon)
        m_ribbon->SetPageInfo(page, count);
}

namespace {

// The four command IDs must be consecutive, as the item's index is added to the first: index 3
// gives "270 Degrees" and first + 3. An angle that is not 0, 90, 180 or 270, such as the -1 of the
// group menus, checks nothing and returns null.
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
    // An empty menu is not shown, so callers need not test whether they added something.
    if (!frame || menu.isEmpty())
        return;
    if (highlighted)
        menu.setActiveAction(highlighted);
    // The popup runs to its end here, so the ribbon cannot close it under the user.
    const QAction* chosen = menu.exec(QCursor::pos(), highlighted);
    // The command ID travels in the item's data; an action without data posts nothing.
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
    return AddRotateItems(menu, RCmd::RotatePage0, rotation);
}

void CSbvCmdMgrRibbon::FillRotateGroupMenu(QMenu& menu, int pageCount, bool projOpen)
{
    // With one page this sub-menu would only repeat the plain rotate menu. Sub-menus made by
    // addMenu belong to the menu and go with it.
    if (pageCount > 1)
        AddRotateItems(*menu.addMenu(QStringLiteral("Rotate ALL Pages in Drawing")), RCmd::RotateAllPages0, -1);
    if (projOpen)
        AddRotateItems(*menu.addMenu(QStringLiteral("Rotate ALL Drawings in Project")), RCmd::RotateProj0, -1);
}

void CSbvCmdMgrRibbon::ShowRotateDwgMenu()
{
    const CSorbelDwg* dwg = OpenDwg();
    if (!dwg)
        return;
    QMenu menu(GetMainFrame());
    menu.setObjectName(QStringLiteral("RotateDwgMenu"));
    // The menu is filled while the arguments are evaluated, so RunRotateMenu already finds the
    // items in it.
    RunRotateMenu(menu, FillRotateDwgMenu(menu, dwg->GetImgRotation()));
}

void CSbvCmdMgrRibbon::ShowRotateGroupMenu()
{
    const CSorbelDwg* dwg = OpenDwg();
    if (!dwg)
        return;
    QMenu menu(GetMainFrame());
    menu.setObjectName(QStringLiteral("RotateGroupMenu"));
    // With a single page and no open project this adds nothing, and no popup appears.
    FillRotateGroupMenu(menu, dwg->GetPageCount(), IsProjOpen());
    RunRotateMenu(menu, nullptr);
}
