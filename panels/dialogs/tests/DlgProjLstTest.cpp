// The project list dialog on a project database: fields edited in place are written against the
// row as read (another user's change is answered and the row read again), a refused size is
// told at the cell, "Do Selected..." switches every marked project and reports each failure
// while going on, deletion warns of projects changed since their backup, and the backup dialog
// writes each project's file by its name, keeping the earlier one when a write fails.
#include "data/DataLayer.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiRoot.h"
#include "panels/bar/tests/CPnlTestEnv.h"
#include "panels/dialogs/DlgMultExp.h"
#include "panels/dialogs/DlgProjLst.h"
#include "panels/dialogs/ProjLstHooks.h"
#include "panels/dialogs/ProjLstRecMgr.h"
#include "platform/testing/TestEnv.h"
#include "model/projects/SbvProj.h"
#include "stores/SbvProjDBMgr.h"
#include "stores/tests/model/ModelDbEnv.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Fixture for the tests below. Each one fills the database through AddProj, calls Open to build
// the list manager on it, and then drives the manager directly or through its widgets. Results are
// read back through Stored or CSbvProjAddlInfo, so that the database is checked and not just the
// rows in memory.
class ProjLstDlgTest : public ModelDbTest {
protected:
    void SetUp() override
    {
        ModelDbTest::SetUp();
        host = TestCPnlHost::Install();
        // The hook object is global and the lambda captures this fixture, so the hook must not
        // outlive the test; TearDown replaces it.
        GetProjLstHooks().projDeleted = [this](const QString& projId) { deleted << projId; };
    }
    void TearDown() override
    {
        // The manager goes first, while the hooks, the host and the database it was opened on are
        // still in place.
        mgr.reset();
        // Assigning a fresh object drops the lambda that holds the fixture pointer; left there, a
        // later deletion would call into a destroyed fixture.
        GetProjLstHooks() = RProjLstHooks{};
        SetCPnlHost(nullptr);
        ModelDbTest::TearDown();
    }
    static CSbvProjDBMgr& Db() { return *CSbvProjDBMgr::Get(); }
    // The two times go into the additional information, not into the project record: changed into
    // Times[1], backedUp into Times[2]. Left at 0, both stand for a project that was never backed
    // up, which ChangedSinceBackup counts as changed.
    QString AddProj(const QString& desc, std::int64_t changed = 0, std::int64_t backedUp = 0)
    {
        CSbvProj proj;
        proj.Desc = desc;
        proj.Folder = vrnotest::MakeTempFolder(QStringLiteral("projlst"));
        // The id has to be set before AddProj and before the additional information, which is
        // keyed by it. EXPECT is used because ASSERT macros cannot return from a function that
        // yields a value.
        EXPECT_EQ(Db().SetNewProjId(proj), 1);
        EXPECT_EQ(Db().AddProj(proj), 1);
        CSbvProjAddlInfo info;
        info.Change(proj.ProjID, [&](CSbvProjAddlInfo& i) {
            i.Times[1] = changed;
            i.Times[2] = backedUp;
        });
        return proj.ProjID;
    }
    // Call it after the projects have been added, since the tests expect the rows to be there
    // straight after it. The dialog is modeless so that the test keeps control, and the short wait
    // lets pending events run before cells are looked up.
    void Open()
    {
        mgr = std::make_unique<CRGuiDlgMgrProj>();
        mgr->ShowModeless(CRGuiDlgMgrProj::TemplateId, nullptr);
        mgr->GetDialog()->resize(900, 400);
        QTest::qWait(20);
    }
    // The cast is unchecked and needs the manager, so it is valid only after Open.
    CRGuiDlgProjLst* Dlg() const { return static_cast<CRGuiDlgProjLst*>(mgr->GetDialog()); }
    // Finds the row by project id, because its position depends on the sorting and changes when
    // rows go. Gives -1 when the project is not listed.
    int RowOf(const QString& projId) const
    {
        auto& rows = mgr->Rows().Rows();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i]->Proj->ProjID == projId)
                return int(i);
        }
        return -1;
    }
    void Mark(const QString& projId)
    {
        // A failed ASSERT leaves this helper only; the calling test runs on, already marked as
        // failed.
        ASSERT_GE(RowOf(projId), 0);
        // Sets the mark straight on the row, without a click, so the grid has to be refilled
        // afterwards to show it.
        mgr->Rows().At(RowOf(projId))->Selected = 1;
        mgr->Refill();
    }
    // Reads the project anew on each call. The result of GetProj is not checked, so a project that
    // is missing does not fail here but in the caller's comparison.
    static CSbvProj Stored(const QString& projId)
    {
        CSbvProj proj;
        Db().GetProj(projId, proj);
        return proj;
    }

    TestCPnlHost* host = nullptr;
    std::unique_ptr<CRGuiDlgMgrProj> mgr;
    QStringList deleted;
};

}  // namespace

TEST_F(ProjLstDlgTest, FieldsEditedInPlaceAreStoredAgainstTheRowAsRead)
{
    const QString id = AddProj(QStringLiteral("Mall"));
    Open();
    ASSERT_EQ(mgr->Rows().GetRecordCount(), 1);
    QString message;
    // The surrounding blanks are trimmed before storing: "  Mall East " becomes "Mall East".
    EXPECT_TRUE(mgr->Rows().StoreField(0, RProjLstField::Desc, QStringLiteral("  Mall East "), message));
    EXPECT_EQ(Stored(id).Desc, QLatin1String("Mall East"));
    EXPECT_TRUE(mgr->Rows().StoreField(0, RProjLstField::Size, QStringLiteral("1200"), message));
    EXPECT_EQ(Stored(id).ProjSize, 1200.0);

    // A size with a comma is refused at the cell; the stored one stays.
    EXPECT_FALSE(mgr->Rows().StoreField(0, RProjLstField::Size, QStringLiteral("1,000"), message));
    EXPECT_EQ(message, QLatin1String("Project Size must be a numeric value with no commas or decimals."));
    EXPECT_EQ(Stored(id).ProjSize, 1200.0);
    // Emptied so that the text found after the next call can only come from that call.
    message.clear();
    // Month 13 and day 45 do not exist, so the date is refused with a message.
    EXPECT_FALSE(mgr->Rows().StoreField(0, RProjLstField::BidDate, QStringLiteral("13/45/26"), message));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_TRUE(mgr->Rows().StoreField(0, RProjLstField::BidDate, QStringLiteral("03/15/27 10:30"), message));
    EXPECT_EQ(ProjLstTimeText(Stored(id).BidDate), QLatin1String("03/15/27 10:30"));

    // Another writer changes the row after the list read it: the edit is refused and the row
    // read again, so that the next edit goes through.
    CSbvProj theirs;
    // The record as read goes back into UpdateProj as the state to compare with. It is fresh here,
    // so this write succeeds and leaves the list's own copy of the row out of date.
    std::unique_ptr<CRDataRec> read;
    ASSERT_EQ(Db().GetProj(id, theirs, &read), 1);
    theirs.Customer = QStringLiteral("Their customer");
    QString error;
    ASSERT_EQ(Db().UpdateProj(theirs, read.get(), error), 1) << qPrintable(error);
    message.clear();
    EXPECT_FALSE(mgr->Rows().StoreField(0, RProjLstField::Location, QStringLiteral("Harbour"), message));
    EXPECT_EQ(message, QLatin1String("Project has been changed by another user"));
    // The refused edit has already brought the other writer's customer into the row, which is why
    // the same edit passes on the second try and does not overwrite that customer.
    EXPECT_EQ(mgr->Rows().At(0)->Proj->Customer, QLatin1String("Their customer"));
    EXPECT_TRUE(mgr->Rows().StoreField(0, RProjLstField::Location, QStringLiteral("Harbour"), message));
    EXPECT_EQ(Stored(id).Location, QLatin1String("Harbour"));
    EXPECT_EQ(Stored(id).Customer, QLatin1String("Their customer"));

    // The additional information keeps the plan source and the automatic-backup flag.
    EXPECT_TRUE(mgr->Rows().StoreField(0, RProjLstField::PlanSource, QStringLiteral(" Plans Inc "), message));
    EXPECT_TRUE(mgr->Rows().StoreField(0, RProjLstField::AutoBkup, YesNoText(false), message));
    CSbvProjAddlInfo info;
    info.Load(id);
    EXPECT_EQ(info.Text, QLatin1String("Plans Inc"));
    EXPECT_EQ(info.Flag, 0);
}

TEST_F(ProjLstDlgTest, DoSelectedSwitchesEveryMarkedProjectAndReportsEachFailure)
{
    const QString a = AddProj(QStringLiteral("A"));
    const QString b = AddProj(QStringLiteral("B"));
    const QString c = AddProj(QStringLiteral("C"));
    Open();
    for (const QString& id : {a, b, c})
        Mark(id);
    // B is deleted behind the list's back.
    QString error;
    // The list still holds B as a marked row. B stands between A and C, so C being switched shows
    // that the run went on after the failure.
    ASSERT_EQ(Db().DeleteProj(b, error), 1) << qPrintable(error);
    RMsgBoxRecorder boxes;
    mgr->RunSelectedCmd(CRGuiDlgMgrProj::CmdSaveOn);
    EXPECT_EQ(boxes.Texts(), QStringList{"Project has been deleted by another user"});
    EXPECT_EQ(Stored(a).AutoSave, 1);
    EXPECT_EQ(Stored(c).AutoSave, 1);
    // Reloaded: B is gone from the list.
    EXPECT_EQ(mgr->Rows().GetRecordCount(), 2);

    boxes.Clear();
    // The list was reloaded after the first command, so the rows are marked again before the
    // second.
    mgr->SelectAll(true);
    mgr->RunSelectedCmd(CRGuiDlgMgrProj::CmdHiddenOn);
    EXPECT_TRUE(boxes.Texts().isEmpty());
    EXPECT_EQ(Stored(a).Hidden, 1);
    // Both remaining projects are now hidden, so leaving out hidden ones takes the count from 2 to
    // 0.
    Dlg()->ShowHiddenBox()->setChecked(false);
    EXPECT_EQ(mgr->Rows().GetRecordCount(), 0);
}

TEST_F(ProjLstDlgTest, DeletingWarnsOfProjectsChangedSinceTheirBackupAndClosesTheOpenOne)
{
    // Changed and backup times are 0 and 0, 100 and 200, 300 and 200. The first and third count as
    // changed, which gives the 2 in the warning.
    const QString never = AddProj(QStringLiteral("Never backed up"));
    const QString backed = AddProj(QStringLiteral("Backed up"), 100, 200);
    const QString changed = AddProj(QStringLiteral("Changed"), 300, 200);
    Open();
    auto& rows = mgr->Rows();
    EXPECT_TRUE(rows.At(RowOf(never))->ChangedSinceBackup());
    EXPECT_FALSE(rows.At(RowOf(backed))->ChangedSinceBackup());
    EXPECT_TRUE(rows.At(RowOf(changed))->ChangedSinceBackup());
    EXPECT_EQ(rows.CountChanged(), 2);

    RMsgBoxRecorder boxes;
    // The answer must be queued before DeleteRows, which asks its question during the call.
    boxes.QueueAnswer(IDYES);
    // All three row numbers are worked out before the call, while the rows are still in place.
    mgr->DeleteRows({RowOf(never), RowOf(backed), RowOf(changed)});
    EXPECT_EQ(boxes.Texts(), QStringList{"Are you sure you want to delete 3 projects?\n\nWARNING: 2 of these projects "
                                         "have changed\n    since they were last exported!"});
    EXPECT_EQ(rows.GetRecordCount(), 0);
    EXPECT_EQ(deleted.size(), 3);
    EXPECT_FALSE(Db().SeekProj(changed, 0));
}

TEST_F(ProjLstDlgTest, SortingByLastChangeOrdersByTheTime)
{
    // 5000000000 is above 4294967295 and does not fit in 32 bits. The creation order late, none,
    // early differs from the expected one, so an unsorted list would fail.
    const QString late = AddProj(QStringLiteral("Late"), 5000000000LL, 1);
    const QString none = AddProj(QStringLiteral("None"));
    const QString early = AddProj(QStringLiteral("Early"), 100, 1);
    Open();
    mgr->Rows().Sort(mgr->GetGrid()->GetCellElem(6, 0), true, false, 0);
    // Confirms that column 6 is the last change; if the columns move, the test stops here and not
    // at a puzzling order below.
    ASSERT_EQ(mgr->Rows().GetSortField(), RProjLstField::LastChange);
    EXPECT_EQ(mgr->Rows().At(0)->Proj->ProjID, none);
    EXPECT_EQ(mgr->Rows().At(1)->Proj->ProjID, early);
    // After 2038 still in order.
    EXPECT_EQ(mgr->Rows().At(2)->Proj->ProjID, late);
}

TEST_F(ProjLstDlgTest, BackupFileNamesJoinDescriptionKindIdAndDay)
{
    GetAppPrefs()->WriteInt(RPref::AutoExportDay, 0);
    EXPECT_EQ(BackupFileName(QStringLiteral("Mall"), QStringLiteral("12"), false, QStringLiteral("tpx")),
              QLatin1String("Mall-ManualBackup-12.tpx"));
    EXPECT_EQ(BackupFileName(QStringLiteral("Mall"), QStringLiteral("12"), true, QStringLiteral("tpx")),
              QLatin1String("Mall-AutoExport-12.tpx"));
    GetAppPrefs()->WriteInt(RPref::AutoExportDay, 1);
    // The C locale gives the English short day name whatever the machine's language, for example
    // "Mall-AutoExport-12-Mon.tpx" on a Monday.
    const QString day = QLocale::c().toString(QDate::currentDate(), QStringLiteral("ddd"));
    EXPECT_EQ(BackupFileName(QStringLiteral("Mall"), QStringLiteral("12"), true, QStringLiteral("tpx")),
              QStringLiteral("Mall-AutoExport-12-%1.tpx").arg(day));
    // A manual backup has no day part; a description no file name allows still makes one.
    const QString odd = BackupFileName(QStringLiteral("A/B: C?"), QStringLiteral("12"), false, QStringLiteral("tpxzip"));
    EXPECT_FALSE(odd.contains(QLatin1Char('/')));
    EXPECT_TRUE(odd.endsWith(QLatin1String("-ManualBackup-12.tpxzip")));
}

TEST_F(ProjLstDlgTest, ABackupOfSeveralProjectsKeepsTheEarlierFileWhenAWriteFails)
{
    const QString a = AddProj(QStringLiteral("Alpha"));
    const QString b = AddProj(QStringLiteral("Beta"));
    Open();
    const QString dest = vrnotest::MakeTempFolder(QStringLiteral("backups"));
    CDlgMultExp choices;
    choices.m_nDest = CDlgMultExp::ChosenFolder;
    choices.m_strFolder = dest;
    choices.m_nLog = CDlgMultExp::LogManual;
    const QString alphaFile = dest + QStringLiteral("/Alpha-ManualBackup-%1.tpx").arg(a);
    const QString betaFile = dest + QStringLiteral("/Beta-ManualBackup-%1.tpx").arg(b);
    // The same list serves all three runs. It still names Alpha after its project is deleted, and
    // that is what makes the later exports fail.
    std::vector<RBackupProj> projs{{a, QStringLiteral("Alpha"), {}}, {b, QStringLiteral("Beta"), {}}};
    // The result counts the projects written: 2 here, 1 when Alpha fails and Beta goes on, 0 when
    // the run is stopped at Alpha.
    ASSERT_EQ(RunProjectBackup(projs, choices, nullptr), 2);
    EXPECT_TRUE(QFile::exists(alphaFile));
    EXPECT_TRUE(QFile::exists(betaFile));
    CSbvProjAddlInfo info;
    info.Load(a);
    // The backup itself fills Times[2], which AddProj had left at 0.
    const std::int64_t first = info.Times[2];
    EXPECT_GT(first, 0);

    // Alpha's project is gone: its export fails, the earlier file stays whole, Beta goes on.
    QFile earlier(alphaFile);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    const QByteArray before = earlier.readAll();
    earlier.close();
    QString error;
    ASSERT_EQ(Db().DeleteProj(a, error), 1);
    RMsgBoxRecorder boxes;
    boxes.QueueAnswer(IDYES);
    EXPECT_EQ(RunProjectBackup(projs, choices, nullptr), 1);
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts().front().endsWith(QLatin1String("\n\nContinue Backing Up?")));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), before);
    // Hidden files are listed too, so a leftover with a dot name would raise the count above the
    // two backups.
    EXPECT_EQ(QDir(dest).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no partial file beside them";

    // Answered No, the run stops before the next project.
    boxes.Clear();
    boxes.QueueAnswer(IDNO);
    // Beta's file from the earlier runs is removed, so that finding none afterwards proves Beta
    // was not reached.
    QFile::remove(betaFile);
    EXPECT_EQ(RunProjectBackup(projs, choices, nullptr), 0);
    EXPECT_FALSE(QFile::exists(betaFile));
}

TEST_F(ProjLstDlgTest, TheBackupDialogFollowsItsChoices)
{
    CDlgMultExp dlg;
    dlg.m_nSelected = 0;
    dlg.m_nChanged = 3;
    dlg.m_nWhich = CDlgMultExp::ChangedProjects;
    dlg.m_nLog = CDlgMultExp::LogAuto;
    // The handler is set up before exec, which blocks until the dialog is closed from inside the
    // handler.
    vrnotest::WhenModalShows([](QWidget* shown) {
        auto* d = dynamic_cast<CDlgMultExp*>(shown);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Radio(CDlgMultExp::IdcFocus)->text(), QLatin1String("Focus Project"));
        // No focus project was given and the selected count is 0, so neither choice can be picked;
        // the 3 changed projects supply the number in the third label.
        EXPECT_FALSE(d->Radio(CDlgMultExp::IdcFocus)->isEnabled());
        EXPECT_FALSE(d->Radio(CDlgMultExp::IdcSelected)->isEnabled());
        EXPECT_EQ(d->Radio(CDlgMultExp::IdcChanged)->text(), QLatin1String("3 Projects Changed since Last Backup"));
        EXPECT_FALSE(d->Check(CDlgMultExp::IdcUnused)->isEnabled());
        // The zip type leaves out the automatic log.
        QTest::mouseClick(d->Radio(CDlgMultExp::IdcZip), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(d->Radio(CDlgMultExp::IdcLogNone)->isChecked());
        EXPECT_FALSE(d->Radio(CDlgMultExp::IdcLogAuto)->isEnabled());
        EXPECT_TRUE(d->Check(CDlgMultExp::IdcUnused)->isEnabled());
        d->accept();
    });
    ASSERT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_nType, CDlgMultExp::Zip);
    // The dialog was opened with LogAuto; choosing the zip type moved it to LogNone, and accepting
    // wrote that back to the member.
    EXPECT_EQ(dlg.m_nLog, CDlgMultExp::LogNone);
}

TEST_F(ProjLstDlgTest, TheRowMenuBacksUpThatProjectAlone)
{
    AddProj(QStringLiteral("Alpha"));
    const QString beta = AddProj(QStringLiteral("Beta"));
    Open();
    // Clicking on Beta's row while Alpha is listed too shows that the menu acts on the row under
    // it.
    CRGui* desc = mgr->GetGrid()->GetCellElem(1, RowOf(beta));
    ASSERT_NE(desc, nullptr);
    POINT at{desc->m_x + 5, desc->m_y + 5};
    QStringList offered;
    // Two modal windows follow each other: this handler picks from the menu, then sets up the next
    // handler for the backup dialog.
    vrnotest::WhenModalShows([&](QWidget* shown) {
        auto* popup = qobject_cast<QMenu*>(shown);
        ASSERT_NE(popup, nullptr);
        for (QAction* a : popup->actions()) {
            offered << a->text();
            // The entry is found by its command number, so the choice does not depend on the
            // label, which is compared separately below.
            if (a->data().toInt() == CRGuiDSrcProj::NotifyBackup)
                popup->setActiveAction(a);
        }
        QTest::keyClick(popup, Qt::Key_Return);
        // Then the backup dialog, preset to that project.
        vrnotest::WhenModalShows([](QWidget* next) {
            auto* backup = dynamic_cast<CDlgMultExp*>(next);
            ASSERT_NE(backup, nullptr) << next->metaObject()->className();
            EXPECT_EQ(backup->Radio(CDlgMultExp::IdcFocus)->text(), QLatin1String("Project \"Beta\""));
            EXPECT_TRUE(backup->Radio(CDlgMultExp::IdcFocus)->isChecked());
            backup->accept();
        });
    });
    // The position travels as a pointer to the local point, which stays alive for the whole call.
    desc->OnNotify(RGuiCode::ContextMenu, reinterpret_cast<RGuiArg>(&at));
    // The backup lands in the project's own folder, the dialog's destination having been left as
    // it was. The wait polls for the file while events keep running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(Stored(beta).Folder + QStringLiteral("/Beta-ManualBackup-%1.tpx").arg(beta)); }));
    EXPECT_EQ(offered, (QStringList{"Backup project \"Beta\"", "Delete project \"Beta\"", "Change folder for project \"Beta\""}));
    EXPECT_EQ(QDir(Stored(beta).Folder).entryList({QStringLiteral("Alpha-*")}, QDir::Files), QStringList());
}
