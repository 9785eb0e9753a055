// Comparing a drawing with its newest version and the refresh from the plan room in the
// running program, with the plan-room services stood in for by recording hooks, and when the
// two commands and the grid drawing are enabled.
#include "drawing/display/DwgCmpOvl.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiRoot.h"
#include "panels/bar/CPnlHost.h"
#include "platform/testing/TestEnv.h"
#include "model/projects/SbvDwgTag.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/PlanroomHooks.h"
#include "shell/ShellHooks.h"
#include "shell/ShellIds.h"
#include "shell/SorbelDoc.h"
#include "shell/ViewNotify.h"
#include "shell/tests/ShellEnv.h"

#include <QFile>
#include <QMenu>

namespace {

// A plan-room source that lets the drawing be saved.
class RTestSource : public CSbvDwgSource {
public:
    QString GetIdentifier() const override { return QStringLiteral("remote-7"); }
    bool MaySave() const override { return true; }
    void OnDocFile(const QString&) override {}
    QString GetName() const override { return QStringLiteral("Second Floor rev B"); }
    QString GetSubFolder() const override { return {}; }
};

// Starts the program with three drawings in one project and puts recording lambdas in place of the
// plan-room services and the alignment window. A comparison takes two steps: a pair of records is
// kept as pending, then the CompareToLatest command uses it up and lays the newer drawing over the
// older. Tests read the result from the overlay of the open drawing.
class DwgCompareTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
        m_a = AddDrawing(m_proj, QStringLiteral("A Ground Floor"));
        m_b = AddDrawing(m_proj, QStringLiteral("B Ground Floor rev B"));
        m_c = AddDrawing(m_proj, QStringLiteral("C Second Floor"));
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
    }
    void TearDown() override
    {
        // These tables are global and tests put lambdas there that refer to their own local
        // variables, so they must be emptied before anything else is shut down or another test
        // runs.
        GetPlanroomHooks() = {};
        GetShellHooks().openDwgCmpAlign = {};
        ShellTest::TearDown();
    }
    void Start()
    {
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && !OpenId().isEmpty(); }));
        // The alignment window is not these cases' subject (ProgramDwgCmpTest runs it).
        GetShellHooks().openDwgCmpAlign = [] {};
    }
    CSorbelDoc& Doc() const { return *Frame().GetActiveDocument(); }
    // Null when no drawing is open as well as when the open one has no comparison.
    const RDwgOverlay* Overlay() const { return Doc().GetDwg() ? Doc().GetDwg()->GetOverlay() : nullptr; }
    // The id must be in the list, since the result is dereferenced directly. The reference is to
    // the manager's own record, so tests can change links or files in place.
    CSbvDwgTag& Listed(const QString& docId) const { return *Mgr().FindDwgById(docId); }
    bool Enabled(UINT id) const { return Frame().UpdateCmdUI(id).IsEnabled(); }

    QString m_proj, m_a, m_b, m_c;
};

TEST_F(DwgCompareTest, ComparisonOfTheOpenDrawingLaysItsNewestVersionOverIt)
{
    Start();
    ASSERT_EQ(OpenId(), m_a);
    int aligns = 0;
    // Set after Start, which installs a version that does nothing.
    GetShellHooks().openDwgCmpAlign = [&] { ++aligns; };
    // The older drawing comes first, the newer one second.
    Mgr().SetPendingCmp(Listed(m_a), Listed(m_b));
    Frame().OnCommand(RCmd::CompareToLatest);
    EXPECT_FALSE(Mgr().HasPendingCmp());
    EXPECT_EQ(OpenId(), m_a);
    ASSERT_NE(Overlay(), nullptr);
    const CSbvDwgCmp& record = Overlay()->GetRecord();
    EXPECT_EQ(record.OldDwgID, m_a);
    EXPECT_EQ(record.NewDwgID, m_b);
    EXPECT_EQ(record.NewFile, Listed(m_b).DocFile);
    EXPECT_EQ(record.NewProjID, m_proj);
    EXPECT_EQ(record.Desc, QLatin1String("B Ground Floor rev B"));
    // A new overlay begins in the aligning state, and the alignment window is asked for exactly
    // once.
    EXPECT_TRUE(Overlay()->IsAligning());
    EXPECT_EQ(aligns, 1);
    // Nothing is pending any more: the command does nothing again.
    Frame().OnCommand(RCmd::CompareToLatest);
    EXPECT_EQ(aligns, 1);
}

TEST_F(DwgCompareTest, NewestVersionFollowsTheNewerVersionLinksOfTheList)
{
    Start();
    // Each version is named by its own plan-room ID; every one knows the latest's too.
    const auto link = [&](const QString& docId, const char* own, const char* next) {
        Listed(docId).RemoteURL = QString::fromLatin1(own);
        Listed(docId).CurrVersRemID = QStringLiteral("R3");
        Listed(docId).NextVersRemID = QString::fromLatin1(next);
    };
    // Builds the chain A to B to C: each record's next link is the own ID of the following one.
    link(m_a, "R1", "R2");
    link(m_b, "R2", "R3");
    link(m_c, "R3", "");
    // From A the links lead through R2 to R3, from B directly to R3. C is the end of the chain and
    // so has no newer version, which is reported as null and not as C itself.
    EXPECT_EQ(Mgr().FindNewestVersion(Listed(m_a)), &Listed(m_c));
    EXPECT_EQ(Mgr().FindNewestVersion(Listed(m_b)), &Listed(m_c));
    EXPECT_EQ(Mgr().FindNewestVersion(Listed(m_c)), nullptr);
    link(m_c, "R3", "R9");  // a version the list does not hold
    // R9 matches no listed record, so the link leads nowhere and C again has no newer version.
    EXPECT_EQ(Mgr().FindNewestVersion(Listed(m_c)), nullptr);
    // Links that run in a circle end where they come back.
    link(m_c, "R3", "R1");
    // From A the way is R1, R2, R3 and back to R1. The walk has to stop there, and the last
    // drawing before the return, C, is the answer.
    EXPECT_EQ(Mgr().FindNewestVersion(Listed(m_a)), &Listed(m_c));
}

TEST_F(DwgCompareTest, CompareMenuKeepsThePairAndStartsTheComparison)
{
    Start();
    Listed(m_a).RemoteURL = QStringLiteral("R1");
    Listed(m_a).NextVersRemID = QStringLiteral("R2");
    Listed(m_b).RemoteURL = QStringLiteral("R2");
    Listed(m_a).CurrVersRemID = Listed(m_b).CurrVersRemID = QStringLiteral("R2");
    // Shows the menu for a drawing, picks its entry if asked to, and returns whether the entry was
    // enabled. The handler is set first because the menu holds up ShowCompareMenu until it closes,
    // which is also why the handler may write to a local variable.
    const auto pick = [&](const QString& docId, bool choose) {
        bool enabled = false;
        vrnotest::WhenModalShows([&](QWidget* shown) {
            auto* menu = qobject_cast<QMenu*>(shown);
            ASSERT_NE(menu, nullptr);
            ASSERT_EQ(menu->actions().size(), 1);
            QAction* entry = menu->actions().front();
            EXPECT_EQ(entry->text(), QLatin1String("Compare to latest version"));
            enabled = entry->isEnabled();
            if (choose && enabled)
                entry->trigger();
            // Needed in both cases: without a choice the menu would otherwise stay open and the
            // call below would not return.
            menu->close();
        });
        Mgr().ShowCompareMenu(Listed(docId), QPoint(50, 50));
        return enabled;
    };
    // The newest version itself has nothing newer: the entry is greyed.
    EXPECT_FALSE(pick(m_b, true));
    EXPECT_FALSE(Mgr().HasPendingCmp());
    // Closed without a choice: nothing kept.
    EXPECT_TRUE(pick(m_a, false));
    EXPECT_FALSE(Mgr().HasPendingCmp());
    EXPECT_TRUE(pick(m_a, true));
    // Choosing the entry keeps the pair and the comparison itself comes later, so the pair is
    // still pending here and the overlay has to be waited for.
    EXPECT_TRUE(Mgr().HasPendingCmp());
    ASSERT_TRUE(WaitFor([&] { return Overlay() != nullptr; }));
    // The comparison has used the pair up.
    EXPECT_FALSE(Mgr().HasPendingCmp());
    EXPECT_EQ(Overlay()->GetRecord().OldDwgID, m_a);
    EXPECT_EQ(Overlay()->GetRecord().NewDwgID, m_b);
}

TEST_F(DwgCompareTest, TheDrawingPanelsObsoleteDrawingMenuIsTheCompareMenu)
{
    Start();
    Listed(m_a).RemoteURL = QStringLiteral("R1");
    Listed(m_a).NextVersRemID = QStringLiteral("R2");
    Listed(m_b).RemoteURL = QStringLiteral("R2");
    Listed(m_a).CurrVersRemID = Listed(m_b).CurrVersRemID = QStringLiteral("R2");
    QString shown;
    vrnotest::WhenModalShows([&](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 1);
        shown = menu->actions().front()->text();
        menu->actions().front()->trigger();
        menu->close();
    });
    CRGuiRoot root;
    // Goes through the panel host instead of the manager; the same entry text and the same
    // resulting pair show that both lead to one menu.
    GetCPnlHost().ShowObsoleteDwgMenu(root, Listed(m_a), POINT{4, 4});
    // Also proves that the menu appeared, since only the handler sets this text.
    EXPECT_EQ(shown, QLatin1String("Compare to latest version"));
    ASSERT_TRUE(WaitFor([&] { return Overlay() != nullptr; }));
    EXPECT_EQ(Overlay()->GetRecord().OldDwgID, m_a);
    EXPECT_EQ(Overlay()->GetRecord().NewDwgID, m_b);
}

TEST_F(DwgCompareTest, ComparisonRefusedWhileAnAlignmentRunsStillDropsThePair)
{
    Start();
    CSbvViewNotify* notify = CSbvViewNotify::GetHead();
    ASSERT_NE(notify, nullptr);
    // Only marks an alignment as running; no window is opened.
    notify->SetDlgOpen(true, CSbvViewNotify::DlgCmpAlign);
    Mgr().SetPendingCmp(Listed(m_c), Listed(m_b));
    Frame().OnCommand(RCmd::CompareToLatest);
    // Taken back before the checks so that the mark does not outlast the refused command.
    notify->SetDlgOpen(false, CSbvViewNotify::DlgCmpAlign);
    EXPECT_FALSE(Mgr().HasPendingCmp());
    // The pair names C as the older drawing, so A still being open shows that the refusal comes
    // before any switch of drawings.
    EXPECT_EQ(OpenId(), m_a);
    EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(DwgCompareTest, ComparisonSwitchesToTheSelectedDrawingFirst)
{
    Start();
    // A is open after the start, so the older drawing of this pair is not the one on screen.
    Mgr().SetPendingCmp(Listed(m_c), Listed(m_b));
    Frame().OnCommand(RCmd::CompareToLatest);
    EXPECT_EQ(OpenId(), m_c);
    EXPECT_EQ(Mgr().GetCurDwgRec()->DocID, m_c);
    // The overlay belongs to the open drawing, so C must have been opened before the comparison
    // was laid over it.
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(Overlay()->GetRecord().OldDwgID, m_c);
    EXPECT_EQ(Overlay()->GetRecord().NewDwgID, m_b);
}

TEST_F(DwgCompareTest, NewestVersionOnlyInThePlanRoomIsDownloadedAndStoredFirst)
{
    Start();
    CSbvDwgTag& newest = Listed(m_b);
    // Copied before DocFile is cleared, because the file is needed to make the download.
    const QString file = newest.DocFile;
    const QString download = vrnotest::MakeTempFolder() + QStringLiteral("/download.tif");
    ASSERT_TRUE(QFile::copy(file, download));
    // With no file and a source attached, the record stands for a drawing that exists only in the
    // plan room.
    newest.DocFile.clear();
    newest.SetSource(std::make_unique<RTestSource>());

    // Without the plan-room services nothing can be downloaded: no comparison, no pair.
    Mgr().SetPendingCmp(Listed(m_a), newest);
    Frame().OnCommand(RCmd::CompareToLatest);
    // No download hook is set yet, so the command has to end without a comparison and still drop
    // the pair.
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_FALSE(Mgr().HasPendingCmp());

    // A failed download ends it too.
    QStringList calls;
    RPlanroomHooks& planroom = GetPlanroomHooks();
    planroom.downloadDwg = [&](CSbvDwgTag& record) {
        calls << QStringLiteral("download ") + record.DocID;
        // 0 reports a failed download, 1 a successful one.
        return 0;
    };
    planroom.copyDwgIntoProj = [&](CSbvDwgTag& record) {
        calls << QStringLiteral("store ") + record.DocFile;
        return 1;
    };
    Mgr().SetPendingCmp(Listed(m_a), newest);
    Frame().OnCommand(RCmd::CompareToLatest);
    // The only call is the download: nothing may be stored after it failed.
    EXPECT_EQ(calls, QStringList{QStringLiteral("download ") + m_b});
    EXPECT_EQ(Overlay(), nullptr);

    // The list's record takes the downloaded file, is stored, and is compared.
    calls.clear();
    // Only the download is replaced; the storing hook from above stays in place and writes to the
    // same list.
    planroom.downloadDwg = [&](CSbvDwgTag& record) {
        calls << QStringLiteral("download ") + record.DocID;
        record.DocFile = download;
        return 1;
    };
    Mgr().SetPendingCmp(Listed(m_a), newest);
    Frame().OnCommand(RCmd::CompareToLatest);
    // The order matters: the store step already sees the path that the download wrote into the
    // record.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("download ") + m_b, QStringLiteral("store ") + download}));
    // The hook was given the list's own record and not a copy, so the path it set is visible here.
    EXPECT_EQ(Listed(m_b).DocFile, download);
    ASSERT_NE(Overlay(), nullptr);
    // The overlay must take the file name after the download, as the record had none when the pair
    // was kept.
    EXPECT_EQ(Overlay()->GetRecord().NewFile, download);
}

TEST_F(DwgCompareTest, RefreshWithoutAFolderSynchroniserRefreshesFromTheFtpSite)
{
    Start();
    std::vector<std::pair<bool, bool>> refreshes;
    GetPlanroomHooks().refreshFromFtp = [&](bool force, bool openFirst) {
        refreshes.emplace_back(force, openFirst);
        return 1;
    };
    Frame().OnCommand(RCmd::RefreshPlanroom);
    // Without a folder synchroniser the command makes a single call to this hook, with both flags
    // set.
    EXPECT_EQ(refreshes, (std::vector<std::pair<bool, bool>>{{true, true}}));
}

TEST_F(DwgCompareTest, RefreshThroughTheFolderSynchroniserKeepsTheOpenDrawing)
{
    // One outcome of a synchronisation: synced is what the hook returns and error the text it
    // hands back, while calls and messages are the hooks and message boxes expected in that order.
    struct Case {
        const char* name;
        bool synced;
        const char* error;
        QStringList calls;
        QStringList messages;
    };
    // Prepare and sync run in every case. Success is followed by complete, failure by rebuild, and
    // a box appears only in the case whose failure has a message.
    const Case cases[] = {
        {"synchronised", true, "", {"prepare", "sync", "complete"}, {}},
        {"failed with a message", false, "Unable to read URL:\n    http://127.0.0.1:1/plans",
         {"prepare", "sync", "rebuild"}, {"Unable to read URL:\n    http://127.0.0.1:1/plans"}},
        {"failed quietly", false, "", {"prepare", "sync", "rebuild"}, {}},
    };
    Start();
    // Moves to B, which is neither the drawing opened at start nor the one the synchronisation
    // shows, so ending on B can only mean that it was restored.
    Frame().OnCommand(RCmd::NextDwg);
    ASSERT_EQ(OpenId(), m_b);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList calls;
        RPlanroomHooks& planroom = GetPlanroomHooks();
        // Having a folder synchroniser selects this way of refreshing over the FTP site.
        planroom.hasLabelMgr = [] { return true; };
        planroom.labelPrepare = [&] { calls << QStringLiteral("prepare"); };
        planroom.labelSync = [&](QString& error) {
            calls << QStringLiteral("sync");
            // The synchronisation reads the list again and another drawing gets shown.
            Mgr().ReloadDwgList();
            // Looked up again after the reload, so that the record comes from the list as it is
            // now.
            Mgr().OpenDwgFromList(*Mgr().FindDwgById(m_c));
            error = QString::fromUtf8(c.error);
            return c.synced;
        };
        planroom.labelRebuildFolders = [&] { calls << QStringLiteral("rebuild"); };
        planroom.labelCompleteUpdate = [&] { calls << QStringLiteral("complete"); };
        // Records a call that none of the expected lists contains, so a fallback to the FTP site
        // would fail the case.
        planroom.refreshFromFtp = [&](bool, bool) {
            calls << QStringLiteral("ftp");
            return 1;
        };
        m_boxes->Clear();
        Frame().OnCommand(RCmd::RefreshPlanroom);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(m_boxes->Texts(), c.messages);
        // The synchronisation switched to C, yet document and manager must both be back on B
        // afterwards.
        EXPECT_EQ(OpenId(), m_b);
        EXPECT_EQ(Mgr().GetCurDwgRec()->DocID, m_b);
    }
}

TEST_F(DwgCompareTest, RefreshAndGridDrawingAreEnabledWithAProjectAndTheirSources)
{
    Start();
    // No plan-room hook is set yet, so there is nothing to refresh from, while the grid drawing
    // needs only the open project.
    EXPECT_FALSE(Enabled(RCmd::RefreshPlanroom));
    EXPECT_TRUE(Enabled(RCmd::GenerateGridDwg));
    QString asked;
    GetPlanroomHooks().hasFtpSite = [&](const QString& projId) {
        asked = projId;
        return true;
    };
    EXPECT_TRUE(Enabled(RCmd::RefreshPlanroom));
    // The question about the FTP site is asked for the current project.
    EXPECT_EQ(asked, m_proj);
    GetPlanroomHooks().hasFtpSite = [](const QString&) { return false; };
    EXPECT_FALSE(Enabled(RCmd::RefreshPlanroom));
    GetPlanroomHooks().hasLabelMgr = [] { return true; };
    // hasFtpSite still answers no here, so a folder synchroniser alone is enough to enable the
    // refresh.
    EXPECT_TRUE(Enabled(RCmd::RefreshPlanroom));

    // Without a project neither.
    Mgr().CloseProjectAndDwg(false);
    // The synchroniser hook still answers yes, so the refresh being disabled below is due to the
    // missing project alone.
    ASSERT_TRUE(Mgr().GetCurProjId().isEmpty());
    EXPECT_FALSE(Enabled(RCmd::RefreshPlanroom));
    EXPECT_FALSE(Enabled(RCmd::GenerateGridDwg));
}

}  // namespace
