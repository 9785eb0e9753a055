// The command manager's base: the instance, panes, tool bars by id, title, temporary files and
// the drop-down list sizes.
#include "shell/CmdMgr.h"

#include "editing/tools/ToolBars.h"
#include "foundation/GuidText.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ValueList.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/projects/SbvItemNode.h"
#include "model/projects/SbvProj.h"
#include "shell/CmdMgrBar.h"
#include "shell/CmdMgrPickers.h"
#include "shell/CmdMgrRibbon.h"
#include "panels/bar/CtrlPanel.h"
#include "shell/MainFrame.h"
#include "shell/ShellHooks.h"
#include "standards/SbvStdsDBMgr.h"

#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSlider>
#include <QToolBar>

namespace {

// Owns the one instance. reset() empties this pointer before the destructor runs, so Find()
// already gives null while the manager is being destroyed.
std::unique_ptr<CSbvCmdMgr> g_cmdMgr;

// The lists' sizes before the user changes them: drawing list, project list, drawing tree,
// project tree, page list.
constexpr CSbvCmdMgr::RDropSize kDefaultDropSizes[] = {{320, 400}, {320, 300}, {320, 400}, {320, 300}, {180, 300}};

}  // namespace

// The variant is fixed when the instance is made: a later change of the ribbon preference shows
// only after Delete() and a new Get(). Without preferences the bar variant is made. g_cmdMgr is
// still null while the constructor runs, so calling Get() from there would begin a second
// construction.
CSbvCmdMgr* CSbvCmdMgr::Get()
{
    if (!g_cmdMgr) {
        const CSbvPrefs* prefs = GetAppPrefs();
        if (prefs && prefs->IsRibbonBar())
            g_cmdMgr.reset(new CSbvCmdMgrRibbon);
        else
            g_cmdMgr.reset(new CSbvCmdMgrBar);
    }
    return g_cmdMgr.get();
}

CSbvCmdMgr* CSbvCmdMgr::Find() { return g_cmdMgr.get(); }

void CSbvCmdMgr::Delete() { g_cmdMgr.reset(); }

CSbvCmdMgr::CSbvCmdMgr() : m_proj(std::make_unique<CSbvProj>())
{
    // Defaults go in first, so they stand when there are no preferences or no stored sizes.
    std::copy(std::begin(kDefaultDropSizes), std::end(kDefaultDropSizes), m_dropSizes.begin());
    QString sizes;
    if (CSbvPrefs* prefs = GetAppPrefs(); prefs && prefs->ReadStr(RPref::BarProj_Sizes, sizes)) {
        // pos carries over from pair to pair, so the stored text is read in DropList order, the
        // same order SaveDropSizes writes. Reordering the enum would give stored sizes to the
        // wrong lists.
        qsizetype pos = 0;
        for (RDropSize& size : m_dropSizes)
            ReadListIntPair(sizes, pos, size.cx, size.cy);
    }
    AddDwgCommands();
    AddProjCommands();
    AddPickerCommands();
    AddDwgPropCommands();
}

CSbvCmdMgr::~CSbvCmdMgr()
{
    // The database holds a pointer to a member of this object, which must not outlive it. A stamp
    // set by someone else is left alone.
    if (CSbvProjDBMgr* db = CSbvProjDBMgr::Find(); db && db->GetChgStamp() == &m_chgStamp)
        db->SetChgStamp(nullptr);
    DeleteTempFiles();
}

QString CSbvCmdMgr::GetAnoLayer(QToolBar* bar)
{
    QComboBox* combo = GetLayerCombo(bar);
    return combo && combo->currentIndex() >= 0 ? combo->currentData().toString() : QString();
}

int CSbvCmdMgr::GetAnoLineThickness(QToolBar* bar)
{
    // Without a combo or a selection the thickness is 1; a selected text that is not a whole
    // number gives 0 through toInt.
    QComboBox* combo = GetThicknessCombo(bar);
    if (!combo || combo->currentIndex() < 0)
        return 1;
    return combo->currentText().toInt();
}

int CSbvCmdMgr::GetAnoTransparency(QToolBar* bar)
{
    const QSlider* slider = GetTransparencySlider(bar);
    return slider ? slider->value() : 128;
}

QToolBar* CSbvCmdMgr::GetBar(int id) { return nullptr; }

int CSbvCmdMgr::ResetBarState(CMainFrame& frame)
{
    FillLayerCombo(nullptr);
    ShowAnoOf(nullptr, nullptr, 0);
    SetCurTko(nullptr, false);
    return 1;
}

void CSbvCmdMgr::FillLayerCombo(QToolBar* bar)
{
    // Only a call without a bar reads the standards again; a call for a given bar reuses the
    // cached list.
    if (!bar) {
        m_layers.clear();
        CSbvStdsDBMgr::Get().ListLayers(m_layers);
    }
    FillAnoLayerCombo(GetLayerCombo(bar), m_layers);
}

QString CSbvCmdMgr::FindLayerDesc(const QString& layerId) const
{
    const CRLayer* layer = FindLayerById(m_layers, layerId);
    return layer ? layer->Desc : QString();
}

void CSbvCmdMgr::ClearCurItem()
{
    m_curItemId.clear();
    m_curItemText.clear();
}

void CSbvCmdMgr::SaveDropSizes()
{
    CSbvPrefs* prefs = GetAppPrefs();
    if (!prefs)
        return;
    QString sizes;
    for (const RDropSize& size : m_dropSizes)
        AppendListIntPair(sizes, size.cx, size.cy);
    prefs->WriteStr(RPref::BarProj_Sizes, sizes);
}

bool CSbvCmdMgr::IsWksShown()
{
    for (int n = 0; n < kPaneCount; ++n) {
        if (m_panels[n] && IsPaneVisible(n) && m_panels[n]->ShowsWorksheet())
            return true;
    }
    return false;
}

// The bars and panes must exist before a saved layout can be applied to them, and the
// customisation is loaded only on top of such a layout. m_barsCreated is set last, so
// AreBarsCreated() stays false during set-up and after a failed step.
int CSbvCmdMgr::OnFrameCreate(CMainFrame& frame)
{
    m_frame = &frame;
    if (CSbvProjDBMgr* db = CSbvProjDBMgr::Find())
        db->SetChgStamp(&m_chgStamp);
    if (!CreateBars(frame))
        return 0;
    frame.setDockNestingEnabled(true);
    if (frame.LoadBarState())
        LoadCustomize();
    else if (!DockDefault(frame))
        return 0;
    if (!ResetBarState(frame))
        return 0;
    m_barsCreated = 1;
    return 1;
}

void CSbvCmdMgr::OnFrameDestroy()
{
    // Saved first, while the bars still exist.
    SaveCustomize();
    // The popups drop from the bars: they go with them.
    m_pickers.reset();
    DestroyBars();
    for (int n = 0; n < kPaneCount; ++n) {
        // The panels are owned here and deleted; the dock widgets belong to the frame, so only the
        // pointers to them are dropped.
        m_panels[n].reset();
        m_panes[n] = nullptr;
    }
    m_barsCreated = 0;
    m_frame = nullptr;
}

int CSbvCmdMgr::CreatePanes(CMainFrame& frame)
{
    const RShellHooks& hooks = GetShellHooks();
    for (int n = 0; n < kPaneCount; ++n) {
        // The title counts from 1 and the object name from 0: pane 0 is "Control Panel 1" and
        // "CtrlPnl0". Changing the object name would cut the pane off from layouts already saved.
        auto* pane = new QDockWidget(QStringLiteral("Control Panel %1").arg(n + 1), &frame);
        // The saved layout finds the pane by this name.
        pane->setObjectName(QStringLiteral("CtrlPnl%1").arg(n));
        pane->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
        pane->setMinimumWidth(180);
        // Without the hook the pane stays empty and GetPanel returns null for it, which is why
        // callers test the panel.
        if (hooks.createCtrlPanel)
            m_panels[n] = hooks.createCtrlPanel(n, pane);
        if (m_panels[n])
            pane->setWidget(m_panels[n]->GetWidget());
        m_panes[n] = pane;
    }
    return 1;
}

// CreatePanes must have run, since the panes are used here without a null test.
void CSbvCmdMgr::DockPanesDefault(CMainFrame& frame)
{
    frame.addDockWidget(Qt::LeftDockWidgetArea, m_panes[0]);
    frame.addDockWidget(Qt::RightDockWidgetArea, m_panes[1]);
    for (int n = 2; n < kPaneCount; ++n) {
        frame.addDockWidget(Qt::LeftDockWidgetArea, m_panes[n]);
        // Hidden first: a pane made floating while shown opens its own window at once.
        m_panes[n]->hide();
        m_panes[n]->setFloating(true);
    }
}

QDockWidget* CSbvCmdMgr::GetPane(int n) const { return n >= 0 && n < kPaneCount ? m_panes[n] : nullptr; }

bool CSbvCmdMgr::IsPaneVisible(int n) const
{
    const QDockWidget* pane = GetPane(n);
    // isHidden() tells whether the pane itself was hidden, not whether it can be seen now, so a
    // pane counts as visible even before the frame is first shown.
    return pane && !pane->isHidden();
}

int CSbvCmdMgr::ShowPane(int n, bool show)
{
    QDockWidget* pane = GetPane(n);
    if (!pane)
        return 0;
    if (IsPaneVisible(n) != show)
        pane->setVisible(show);
    return IsPaneVisible(n) == show;
}

RCtrlPanel* CSbvCmdMgr::GetPanel(int n) const { return n >= 0 && n < kPaneCount ? m_panels[n].get() : nullptr; }

void CSbvCmdMgr::RefreshPanes()
{
    for (const auto& panel : m_panels) {
        if (panel)
            panel->Refresh();
    }
}

void CSbvCmdMgr::KeepPanesOnScreen()
{
    // Only with one monitor: with several, a pane may rightly sit on a screen that is off.
    if (QGuiApplication::screens().size() != 1)
        return;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (QDockWidget* pane : m_panes) {
        if (!pane || !pane->isFloating())
            continue;
        QRect frame = pane->frameGeometry();
        // Right and bottom are limited first, left and top last, so the top left corner wins when
        // a pane is larger than the screen. On an area from 0 to 1919, a pane 2100 wide at x 100
        // has its right edge moved from 2199 to 1919, which puts its left edge at -180; the left
        // limit then brings it to 0.
        frame.moveRight(std::min(frame.right(), area.right()));
        frame.moveBottom(std::min(frame.bottom(), area.bottom()));
        frame.moveLeft(std::max(frame.left(), area.left()));
        frame.moveTop(std::max(frame.top(), area.top()));
        // move() places the frame's corner, not the client area's, so it matches frameGeometry().
        pane->move(frame.topLeft());
    }
}

bool CSbvCmdMgr::IsBarVisible(int id)
{
    const QToolBar* bar = GetBar(id);
    return bar && !bar->isHidden();
}

int CSbvCmdMgr::ShowBar(int id, bool show, const QString& settingKey)
{
    QToolBar* bar = GetBar(id);
    if (!bar)
        return 0;
    // The setting is written only when the visibility really differs; a bar already as asked
    // leaves it untouched.
    if (IsBarVisible(id) != show) {
        bar->setVisible(show);
        if (CSbvPrefs* prefs = GetAppPrefs(); prefs && !settingKey.isEmpty())
            prefs->WriteInt(settingKey, show ? 1 : 0);
    }
    return IsBarVisible(id) == show;
}

QString CSbvCmdMgr::MakeTitle(const QString& title) const
{
    if (!m_projOpen)
        return title;
    return title + QStringLiteral(" - Project:") + GetCurProjDesc();
}

QString CSbvCmdMgr::MakeTempFile(const QString& ext)
{
    QString guid = NewGuidText();
    guid.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    QString path;
    // A path is listed for deletion only once the file was made.
    if (!MakeTempFileName(guid, path, ext.isEmpty() ? QStringLiteral(".TMP") : ext))
        return {};
    m_tempFiles.push_back(path);
    return path;
}

void CSbvCmdMgr::DeleteTempFiles()
{
    // takeLast() shortens the list even when the removal fails, so the loop ends and a second call
    // finds nothing to do.
    while (!m_tempFiles.isEmpty())
        QFile::remove(m_tempFiles.takeLast());
}
