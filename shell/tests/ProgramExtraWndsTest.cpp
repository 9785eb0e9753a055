// The extra drawing windows in the program: the main drawing window's command stays grey, a
// named view is shown in a new or an existing one, a deleted drawing hides its window, a changed
// measurement is read again, and the windows come back at the next start.
#include "stores/SbvProjDBMgr.h"
#include "drawing/display/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "editing/editor/DwgDoxEd.h"
#include "editing/editor/SbvDoxEd.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"
#include "panels/bar/CPnlHost.h"
#include "panels/meas/MeasHost.h"
#include "projects/dwgwnd/DlgDwg.h"
#include "projects/dwgwnd/DlgDwgMgr.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/ViewNotify.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"

#include <optional>

namespace {

class ProgramExtraWndsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
        m_first = AddDrawing(m_proj, QStringLiteral("A Ground Floor"));
        m_second = AddDrawing(m_proj, QStringLiteral("B Second Floor"));
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
    }
    void Start()
    {
        CMainFrame* frame = StartProgramShown();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(WaitFor([&] { return !OpenId().isEmpty(); }));
        WaitFor([] { return false; }, 200);
        ASSERT_NE(Mgr(), nullptr);
    }
    static QString OpenId()
    {
        const CSorbelDoc* doc = GetSorbelDoc();
        return doc && doc->GetDwg() ? doc->GetDwg()->GetID() : QString();
    }
    static CRDlgDwgMgr* Mgr() { return GetMainDlgDwgMgr(); }
    static QString ShownId(int i)
    {
        const CSorbelDwg* dwg = Mgr()->GetWnd(i)->GetDwg();
        return dwg ? dwg->GetID() : QString();
    }

    QString m_proj, m_first, m_second;
};

}  // namespace

TEST_F(ProgramExtraWndsTest, OpenExtraDrawingWindowStaysGreyUntilItsPickersAreBuilt)
{
    Start();
    EXPECT_EQ(Mgr()->GetProjID(), m_proj);
    // Listed as to come: the frame shows it grey, and giving it anyway opens no empty window.
    EXPECT_FALSE(m_app->GetFrame()->UpdateCmdUI(33129).IsEnabled());
    m_app->GetFrame()->PostCommand(33129);
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(Mgr()->GetCount(), 0);
    EXPECT_EQ(GetCPnlHost().GetExtraWndCount(), 0);
}

TEST_F(ProgramExtraWndsTest, ANamedViewOpensANewExtraWindowAtThatViewAndAnExistingOneIsReused)
{
    Start();
    RCPnlHost& host = GetCPnlHost();
    EXPECT_EQ(host.GetExtraWndCount(), 0);
    EXPECT_FALSE(host.ShowViewInExtraWnd(1, m_second, QStringLiteral("500;100;200"))) << "no window 1 yet";

    ASSERT_TRUE(host.ShowViewInExtraWnd(0, m_second, QStringLiteral("500;100;200")));
    ASSERT_EQ(host.GetExtraWndCount(), 1);
    EXPECT_EQ(ShownId(0), m_second);
    EXPECT_EQ(Mgr()->GetWnd(0)->GetViewText(), QStringLiteral("500;100;200"));
    EXPECT_TRUE(Mgr()->GetWnd(0)->isVisible());

    // Window 1 exists now: it takes the other drawing and view, and no window is added.
    ASSERT_TRUE(host.ShowViewInExtraWnd(1, m_first, QStringLiteral("500;300;40")));
    EXPECT_EQ(host.GetExtraWndCount(), 1);
    EXPECT_EQ(ShownId(0), m_first);
    EXPECT_EQ(Mgr()->GetWnd(0)->GetViewText(), QStringLiteral("500;300;40"));

    // A drawing that is not the project's opens nothing, and leaves no empty window behind.
    EXPECT_FALSE(host.ShowViewInExtraWnd(0, QStringLiteral("9.9"), QString()));
    EXPECT_TRUE(WaitFor([] { return Mgr()->GetCount() == 1; }));
    EXPECT_EQ(ShownId(0), m_first);
}

TEST_F(ProgramExtraWndsTest, TheWindowsAreSavedAtTheEndAndComeBackAtTheNextStart)
{
    Start();
    ASSERT_TRUE(GetCPnlHost().ShowViewInExtraWnd(0, m_second, QStringLiteral("500;100;200")));
    ASSERT_TRUE(GetCPnlHost().ShowViewInExtraWnd(0, m_first, QStringLiteral("500;60;80")));
    EndProgram();

    Start();
    ASSERT_TRUE(WaitFor([] { return Mgr()->GetCount() == 2; })) << Mgr()->GetCount();
    EXPECT_EQ(ShownId(0), m_second);
    EXPECT_EQ(Mgr()->GetWnd(0)->GetViewText(), QStringLiteral("500;100;200"));
    EXPECT_EQ(ShownId(1), m_first);
    EXPECT_EQ(Mgr()->GetWnd(1)->GetViewText(), QStringLiteral("500;60;80"));
}

TEST_F(ProgramExtraWndsTest, ADeletedDrawingHidesItsExtraWindow)
{
    Start();
    const QString other = OpenId() == m_first ? m_second : m_first;
    ASSERT_TRUE(GetCPnlHost().ShowViewInExtraWnd(0, other, QString()));
    ASSERT_TRUE(Mgr()->GetWnd(0)->isVisible());
    ASSERT_EQ(CSbvCmdMgr::Get()->DeleteDwg(other, false), 1);
    EXPECT_FALSE(Mgr()->GetWnd(0)->isVisible());
    EXPECT_EQ(Mgr()->GetWnd(0)->GetDwg(), nullptr);
    EXPECT_EQ(Mgr()->FindDwgTag(other), nullptr);
}

TEST_F(ProgramExtraWndsTest, AChangedMeasurementIsReadAgainInTheExtraWindowsThatShowIt)
{
    Start();
    CSorbelDwg* dwg = GetSorbelDoc()->GetDwg();
    CRScale scale;
    scale.Unset = 0;
    dwg->SetPageScale(scale, 0);
    auto* editor = dynamic_cast<CSbvDwgDoxEd*>(GetMainDwgWnd()->GetDoxEd());
    ASSERT_NE(editor, nullptr);
    CSbvDoxEd& ed = editor->GetEditor();
    ed.OnCmd(32874, -1, false);
    ed.AddPoints({{100, 100}, {300, 100}, {300, 300}});
    ed.OnCmd(32811, -1, false);
    ASSERT_NE(ed.GetEditTko(), nullptr);
    const QString id = ed.GetEditTko()->GetOwnID();
    ASSERT_FALSE(id.isEmpty());

    ASSERT_TRUE(GetCPnlHost().ShowViewInExtraWnd(0, dwg->GetID(), QString()));
    CSorbelDwg* extra = Mgr()->GetWnd(0)->GetDwg();
    ASSERT_NE(extra, nullptr);
    // The window's own copy of the measurement, read from the project database.
    if (extra->GetDoxs().empty())
        extra->AddDoxUpdated(CSbvProjDBMgr::Get()->LoadDox(id, 0, 3));
    // The trace of the measurement in the extra window's own copy of the drawing.
    auto traceIn = [&id](const CSorbelDwg& d) -> std::optional<QString> {
        for (const auto& dox : d.GetDoxs())
            if (dox->GetOwnID() == id && dox->GetTrace())
                return dox->GetTrace()->Desc;
        return std::nullopt;
    };
    const std::optional<QString> before = traceIn(*extra);
    ASSERT_TRUE(before.has_value());

    CRTrace slab;
    slab.SetDefaults();
    slab.Desc = QStringLiteral("Slab on grade");
    slab.DataTypes[0] = CRTrace::Area;
    ed.OnCmd(32830, -1, false);
    ed.SelectInRect({0, 0, 1700, 1100});
    ASSERT_TRUE(GetCPnlMeasHost().AssignTraceToSelection(slab));
    // The editor's change broadcast tells the extra window at once.
    EXPECT_NE(traceIn(*extra), before);
    EXPECT_EQ(traceIn(*extra), std::optional<QString>(slab.Desc));
    NotifyDoxChanged(&GetSorbelDoc()->GetFrame(), id, false);
    EXPECT_EQ(traceIn(*extra), std::optional<QString>(slab.Desc));
}
