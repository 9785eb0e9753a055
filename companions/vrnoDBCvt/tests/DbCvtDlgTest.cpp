// The conversion window on a data folder made in code: copying the newest complete older pair
// forward, upgrading both databases with a backup kept first, putting the backups back when a
// conversion fails, and refusing databases that another program has open.
#include "companions/vrnoDBCvt/vrnoDBCvtDlg.h"

#include "data/tests/engine/EngineEnv.h"
#include "foundation/ErrorSet.h"
#include "foundation/MsgBox.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Var.h"
#include "platform/testing/TestEnv.h"
#include "stores/SbvProjDBMgr.h"
#include "stores/tests/upgrade/OldProjDb.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Drives the conversion window from the Start button to its final log on temporary folders. A test
// puts database files in the folder, builds the dialog on it and calls Run, then checks the log,
// the folder's contents and the rows read back through ReadCurrent. The session opened in SetUp
// serves both the helpers and the dialog, so it has to exist before MakeDb is called. Schema names
// with a number, such as SbvProjSchema0014, make older files; those without one make the current
// version, 0015 for projects and 0010 for standards.
const QString kProj = QStringLiteral("Corvada50ProjData.ctr");
const QString kStds = QStringLiteral("Corvada50StdsData.ctr");

// The members are public because the spoiling lambdas in AFailedUpgradePutsBothFilesBack call
// MakeDb and Path through a DbCvtDlgTest reference, which protected access from a derived test
// class would not allow.
class DbCvtDlgTest : public ::testing::Test {
public:
    void SetUp() override
    {
        FreeAppPrefs();
        // The source is set after old preferences are freed and before GetAppPrefs is called, with
        // the same values the program itself uses, so the dialog works on the same settings here
        // as there.
        CSbvPrefs::SetScriptSource({QStringLiteral("vrnoDBCvt"), 129, {}});
        ASSERT_TRUE(GetAppPrefs());
        ASSERT_TRUE(InitCTreeSession(CSbvDBLogin{}));
        m_folder = vrnotest::MakeTempFolder(QStringLiteral("cvtdata"));
    }

    void TearDown() override
    {
        // The session ends before the preferences are freed, the same order as at the end of
        // CvrnoDBCvtApp::InitInstance.
        EndCTreeSession();
        FreeAppPrefs();
        CSbvPrefs::SetScriptSource({});
    }

    QString Path(const QString& name) const { return m_folder + QLatin1Char('/') + name; }

    // The folder's files but the engine's side files (its log, log index and record locks).
    QStringList Files() const
    {
        // Sorting by name lets two listings taken at different times be compared directly: they
        // are equal exactly when the same files are present.
        QStringList names = QDir(m_folder).entryList(QDir::Files, QDir::Name);
        names.removeIf([](const QString& n) {
            return n.endsWith(QLatin1String("-wal")) || n.endsWith(QLatin1String("-shm")) ||
                   n.endsWith(QLatin1String("-lck"));
        });
        return names;
    }

    // A database of the schema with one project (or one layer) row named by the text.
    void MakeDb(const QString& schema, const QString& name, const QString& text)
    {
        // A failing ASSERT in this helper returns from the helper alone; the failure is recorded
        // and the calling test goes on to its own checks.
        CRDCvtBaseSbv cvt;
        std::unique_ptr<CRDBaseCtr> db = cvt.CreateDatabase(schema);
        ASSERT_TRUE(db) << qPrintable(schema);
        QString error;
        // The second argument is 1 here, where the file is still to be made, and 0 in ReadCurrent,
        // which opens a file that should already be there.
        ASSERT_EQ(db->Open(Path(name), 1, &error), 1) << qPrintable(error);
        // The schema's prefix picks the table and its fields: SbvProjSchema0014 gives Projects
        // with ProjID and ProjDesc, while SbvStdsSchema0009 gives StdLayers with LayerID and Desc.
        // A new kind of schema would fall into the standards branch.
        const bool proj = schema.startsWith(QLatin1String("SbvProj"));
        CRDataSrc& t = *db->GetSource(QString::fromLatin1(proj ? "Projects" : "StdLayers"));
        // The record is declared after the database, so it is destroyed first, while the source
        // that made it still exists. Both are gone when the helper returns, before a dialog needs
        // the file for itself.
        std::unique_ptr<CRDataRec> rec = t.NewRec();
        t.NewRecClear(*rec);
        auto put = [&](const char* field, const QString& value) {
            CRVar v;
            v.SetStr(value);
            CRErrorSet errors;
            rec->SetFieldValue(*t.FindField(QString::fromLatin1(field)), v, errors);
        };
        put(proj ? "ProjID" : "LayerID", QStringLiteral("12"));
        put(proj ? "ProjDesc" : "Desc", text);
        ASSERT_EQ(t.Add(*rec), DataOk);
    }

    // The version of the file and the text of its one row, opened as the current schema.
    std::pair<QString, QString> ReadCurrent(const QString& schema, const QString& name)
    {
        // The checks on backups pass a numbered schema, to show that the copy still opens as its
        // older version. When opening fails, the file's version and the error text come back as
        // the pair, so the failed comparison prints the cause. A table without rows gives the
        // version and an empty text.
        CRDCvtBaseSbv cvt;
        std::unique_ptr<CRDBaseCtr> db = cvt.CreateDatabase(schema);
        QString error;
        if (!db->Open(Path(name), 0, &error))
            return {db->GetFileVersion(), error};
        const bool proj = schema.startsWith(QLatin1String("SbvProj"));
        CRDataSrc& t = *db->GetSource(QString::fromLatin1(proj ? "Projects" : "StdLayers"));
        QString text;
        if (t.First(0, 0) == DataOk)
            t.FindField(QString::fromLatin1(proj ? "ProjDesc" : "Desc"))->GetText(text);
        return {db->GetSchemaVersion(), text};
    }

    QStringList Backups() const
    {
        // Name order puts Corvada50ProjData.ctr before Corvada50StdsData.ctr, since P sorts before
        // S, so with one copy of each the first entry is the project backup and the second the
        // standards backup.
        return QDir(m_folder).entryList({QStringLiteral("*.bak")}, QDir::Files, QDir::Name);
    }

    // Presses Start with the mouse and waits for the work to end.
    static void Run(CvrnoDBCvtDlg& dlg)
    {
        // The conversion runs inside the button's click handler, so mouseClick returns once it is
        // over and the state can be checked without a waiting loop.
        QTest::mouseClick(dlg.StartButton(), Qt::LeftButton);
        EXPECT_EQ(dlg.GetState(), CvrnoDBCvtDlg::Done);
        EXPECT_EQ(dlg.StartButton()->text(), QLatin1String("Close"));
    }

    static QString Shown(const CvrnoDBCvtDlg& dlg)
    {
        // QPlainTextEdit gives its lines back separated by a bare newline, while the log uses
        // carriage return and newline; converting makes the two comparable.
        return dlg.LogEdit()->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    }

    QString m_folder;
};

TEST_F(DbCvtDlgTest, CopiesTheNewestCompleteOlderPairAndUpgradesIt)
{
    MakeDb(QStringLiteral("SbvProjSchema0014"), QStringLiteral("Veltrano31ProjData.ctr"), QStringLiteral("School"));
    MakeDb(QStringLiteral("SbvStdsSchema0009"), QStringLiteral("Veltrano31StdsData.ctr"), QStringLiteral("Walls"));
    // A newer version with only its project file is passed over.
    MakeDb(QStringLiteral("SbvProjSchema0014"), QStringLiteral("Veltrano40ProjData.ctr"), QStringLiteral("Newer"));
    // The bytes are taken before the run, to prove at the end that copying forward only read the
    // older file.
    const QByteArray oldProj = vrnotest::ReadFile(Path(QStringLiteral("Veltrano31ProjData.ctr")));
    RMsgBoxRecorder box;
    CvrnoDBCvtDlg dlg(m_folder);
    EXPECT_EQ(dlg.StartButton()->text(), QLatin1String("Start"));
    EXPECT_EQ(dlg.LogEdit()->toPlainText(), QLatin1String("Press the \"Start\" button to begin conversion"));
    Run(dlg);
    EXPECT_TRUE(dlg.IsCompleted());
    const QString& log = dlg.GetLog();
    // The paths in the log pin the choice of pair: version 31 has both files and is copied,
    // although 40 is the higher number.
    EXPECT_TRUE(log.startsWith(QStringLiteral("Project data copied\r\n  From: %1\r\n  To: %2\r\nStandards data copied\r\n"
                                              "  From: %3\r\n  To: %4\r\n")
                                   .arg(Path(QStringLiteral("Veltrano31ProjData.ctr")), Path(kProj),
                                        Path(QStringLiteral("Veltrano31StdsData.ctr")), Path(kStds))))
        << qPrintable(log);
    EXPECT_TRUE(log.contains(QLatin1String("\r\nProject database converted\r\nStandards database converted\r\n"
                                           "==== Conversion Completed ====")))
        << qPrintable(log);
    EXPECT_EQ(Shown(dlg), log);
    EXPECT_TRUE(box.Texts().isEmpty()) << qPrintable(box.Texts().join(QLatin1Char('\n')));
    // The project file goes from 0014 to 0015 and the standards file from 0009 to 0010. Reading
    // School rather than Newer shows again that the data came from version 31.
    EXPECT_EQ(ReadCurrent(QStringLiteral("SbvProjSchema"), kProj),
              std::make_pair(QStringLiteral("0015"), QStringLiteral("School")));
    EXPECT_EQ(ReadCurrent(QStringLiteral("SbvStdsSchema"), kStds),
              std::make_pair(QStringLiteral("0010"), QStringLiteral("Walls")));
    // The copies made before the conversion hold the files as they were: older versions with
    // their rows.
    const QStringList backups = Backups();
    // This has to be an ASSERT, because the lines below index both entries.
    ASSERT_EQ(backups.size(), 2) << qPrintable(backups.join(QLatin1Char(' ')));
    EXPECT_TRUE(backups[0].startsWith(kProj + QLatin1Char('.')));
    EXPECT_EQ(ReadCurrent(QStringLiteral("SbvProjSchema0014"), backups[0]),
              std::make_pair(QStringLiteral("0014"), QStringLiteral("School")));
    EXPECT_TRUE(backups[1].startsWith(kStds + QLatin1Char('.')));
    EXPECT_EQ(ReadCurrent(QStringLiteral("SbvStdsSchema0009"), backups[1]),
              std::make_pair(QStringLiteral("0009"), QStringLiteral("Walls")));
    EXPECT_TRUE(log.contains(QStringLiteral("Databases backed up:\r\n  %1\r\n  %2")
                                 .arg(Path(backups[0]), Path(backups[1]))));
    // The older pair is left where it was.
    EXPECT_EQ(vrnotest::ReadFile(Path(QStringLiteral("Veltrano31ProjData.ctr"))), oldProj);
    // The next press ends the window.
    QTest::mouseClick(dlg.StartButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The clicks so far went straight to the button without the window being shown; it is shown
    // here for the picture alone.
    dlg.show();
    dlg.grab().save(QStringLiteral("/tmp/vrnoDBCvt.png"));
}

TEST_F(DbCvtDlgTest, CurrentFilesThatNeedNothingAreReportedAndKept)
{
    MakeDb(QStringLiteral("SbvProjSchema"), kProj, QStringLiteral("School"));
    MakeDb(QStringLiteral("SbvStdsSchema"), kStds, QStringLiteral("Walls"));
    CvrnoDBCvtDlg dlg(m_folder);
    Run(dlg);
    EXPECT_TRUE(dlg.IsCompleted());
    // Files already present under the current names are reported as existing, and nothing is
    // copied forward.
    EXPECT_TRUE(dlg.GetLog().startsWith(QStringLiteral("Project Database exists:\r\n  %1\r\nStandards Database exists:\r\n"
                                                       "  %2\r\n")
                                            .arg(Path(kProj), Path(kStds))))
        << qPrintable(dlg.GetLog());
    EXPECT_TRUE(dlg.GetLog().endsWith(QLatin1String("Project database did not require conversion\r\nStandards database "
                                                    "did not require conversion\r\n==== Conversion Completed ====")));
    EXPECT_EQ(ReadCurrent(QStringLiteral("SbvProjSchema"), kProj).second, QLatin1String("School"));
}

TEST_F(DbCvtDlgTest, AVersion8ProjectDatabaseGetsItsItemUsageRowsBack)
{
    const std::optional<ROldProjItems> items = MakeVersion8ProjDb(Path(kProj));
    ASSERT_TRUE(items);
    MakeDb(QStringLiteral("SbvStdsSchema"), kStds, QStringLiteral("Walls"));
    RMsgBoxRecorder box;
    CvrnoDBCvtDlg dlg(m_folder);
    Run(dlg);
    EXPECT_TRUE(dlg.IsCompleted()) << qPrintable(dlg.GetLog());
    EXPECT_TRUE(dlg.GetLog().contains(QLatin1String("\r\nProject database converted\r\n"))) << qPrintable(dlg.GetLog());
    EXPECT_TRUE(box.Texts().isEmpty()) << qPrintable(box.Texts().join(QLatin1Char('\n')));
    // The log cannot tell whether the usage rows were rebuilt, so the converted file is opened
    // through the project manager and asked who uses the item. The formula must be the one user
    // listed.
    std::unique_ptr<CSbvProjDBMgr> mgr = CSbvProjDBMgr::OpenConverted(Path(kProj), QStringLiteral("0015"));
    ASSERT_TRUE(mgr);
    QStringList users;
    mgr->ListItemUserIds(items->number, users);
    EXPECT_EQ(users, QStringList{items->formula});
}

TEST_F(DbCvtDlgTest, NoDatabasesAbortsAtOnce)
{
    // An older version with one file only does not count either.
    MakeDb(QStringLiteral("SbvProjSchema0014"), QStringLiteral("Veltrano32ProjData.ctr"), QStringLiteral("Lone"));
    CvrnoDBCvtDlg dlg(m_folder);
    Run(dlg);
    EXPECT_FALSE(dlg.IsCompleted());
    // The whole log is compared, not a part of it, so any extra step before the abort, such as a
    // copy or a backup line, would fail the test.
    EXPECT_EQ(dlg.GetLog(), QLatin1String("Project and Standards files not found.\r\n==== Conversion Aborted ===="));
    EXPECT_FALSE(QFile::exists(Path(kProj)));
    EXPECT_TRUE(Backups().isEmpty());
}

TEST_F(DbCvtDlgTest, AFailedUpgradePutsBothFilesBack)
{
    struct Case {
        const char* name;
        // Spoils the standards side so that its conversion fails.
        std::function<void(DbCvtDlgTest&)> spoil;
    };
    // In both cases the project file is a good 0014 database and only the standards step can fail.
    // In the first, the name under which the older standards file would be saved, with 0009 added,
    // is already taken; in the second, 4096 bytes of x are not a database.
    const Case cases[] = {
        {"saved standards file in the way",
         [](DbCvtDlgTest& t) {
             t.MakeDb(QStringLiteral("SbvStdsSchema0009"), kStds, QStringLiteral("Walls"));
             ASSERT_TRUE(vrnotest::WriteFile(t.Path(QStringLiteral("Corvada50StdsData0009.ctr")), "earlier"));
         }},
        {"standards file that is no database",
         [](DbCvtDlgTest& t) { ASSERT_TRUE(vrnotest::WriteFile(t.Path(kStds), QByteArray(4096, 'x'))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so files and backups of the previous one cannot enter the
        // listings.
        m_folder = vrnotest::MakeTempFolder(QStringLiteral("cvtfail"));
        MakeDb(QStringLiteral("SbvProjSchema0014"), kProj, QStringLiteral("School"));
        c.spoil(*this);
        // Listed after the spoiling, so the file placed in the way counts as belonging to the
        // folder. In the first case three names are expected again afterwards: the restore must
        // remove Corvada50ProjData0014.ctr, which the attempt made, but leave
        // Corvada50StdsData0009.ctr, which it did not.
        const QStringList before = Files();
        RMsgBoxRecorder box;
        CvrnoDBCvtDlg dlg(m_folder);
        Run(dlg);
        EXPECT_FALSE(dlg.IsCompleted());
        // The project database was already converted when the standards step failed, so the
        // restore has to undo a step that had succeeded as well.
        EXPECT_TRUE(dlg.GetLog().contains(QLatin1String("\r\nProject database converted\r\nStandards database conversion "
                                                        "failed\r\n==== Conversion terminated ====\r\nDatabases restored "
                                                        "from the backup copies")))
            << qPrintable(dlg.GetLog());
        EXPECT_FALSE(dlg.GetLog().contains(QLatin1String("Completed")));
        EXPECT_EQ(box.Requests().size(), 1u);
        // Both files are their backups again, and nothing of the attempt is left but the
        // backups: the converted project file and its saved older file are gone.
        const QStringList backups = Backups();
        ASSERT_EQ(backups.size(), 2);
        // Comparing bytes proves a true restore even for the standards file that no engine could
        // open.
        EXPECT_EQ(vrnotest::ReadFile(Path(kProj)), vrnotest::ReadFile(Path(backups[0])));
        EXPECT_EQ(vrnotest::ReadFile(Path(kStds)), vrnotest::ReadFile(Path(backups[1])));
        QStringList after = Files();
        after.removeIf([](const QString& n) { return n.endsWith(QLatin1String(".bak")); });
        EXPECT_EQ(after, before);
        EXPECT_EQ(ReadCurrent(QStringLiteral("SbvProjSchema0014"), kProj),
                  std::make_pair(QStringLiteral("0014"), QStringLiteral("School")));
    }
}

TEST_F(DbCvtDlgTest, RefusesDatabasesAnotherProgramHasOpen)
{
    MakeDb(QStringLiteral("SbvProjSchema0014"), kProj, QStringLiteral("School"));
    MakeDb(QStringLiteral("SbvStdsSchema0009"), kStds, QStringLiteral("Walls"));
    const QByteArray schema = vrnotest::ReadFile(QStringLiteral(VRNO_STREAMS_DIR "/SbvProjSchema0014.strm"));
    ASSERT_FALSE(schema.isEmpty());
    {
        // The other program keeps a project row locked in a process of its own.
        CRTestPeer peer(RTestEngine::Sqlite, Path(kProj), schema);
        ASSERT_TRUE(peer.StartHold({QStringLiteral("hold"), QStringLiteral("Projects"), QStringLiteral("12"),
                                    QStringLiteral("ProjDesc"), QStringLiteral("Held"), QStringLiteral("120000")}));
        // Read once the peer holds its row, so that anything the peer wrote on opening is not
        // taken for a change by the dialog.
        const QByteArray proj = vrnotest::ReadFile(Path(kProj));
        CvrnoDBCvtDlg dlg(m_folder);
        Run(dlg);
        EXPECT_FALSE(dlg.IsCompleted());
        EXPECT_TRUE(dlg.GetLog().endsWith(QStringLiteral("\"%1\" is open in another program\r\n==== Conversion "
                                                         "terminated ====")
                                              .arg(Path(kProj))))
            << qPrintable(dlg.GetLog());
        EXPECT_EQ(vrnotest::ReadFile(Path(kProj)), proj);
        // The refusal comes before any work on the files: there is no backup, and no older project
        // file saved under the 0014 name.
        EXPECT_TRUE(Backups().isEmpty());
        EXPECT_FALSE(QFile::exists(Path(QStringLiteral("Corvada50ProjData0014.ctr"))));
        // The holding process must be gone before the second run below, which needs the same file
        // for itself.
        peer.KillHold();
    }
    // Once the other program has ended, the same folder converts.
    CvrnoDBCvtDlg dlg(m_folder);
    Run(dlg);
    EXPECT_TRUE(dlg.IsCompleted()) << qPrintable(dlg.GetLog());
    EXPECT_EQ(ReadCurrent(QStringLiteral("SbvProjSchema"), kProj),
              std::make_pair(QStringLiteral("0015"), QStringLiteral("School")));
}

TEST_F(DbCvtDlgTest, PressingTheButtonWhileItRunsDoesNothing)
{
    MakeDb(QStringLiteral("SbvProjSchema0014"), kProj, QStringLiteral("School"));
    MakeDb(QStringLiteral("SbvStdsSchema0009"), kStds, QStringLiteral("Walls"));
    CvrnoDBCvtDlg dlg(m_folder);
    // The starting value is no state the test expects, so the check on Running also fails if the
    // timer never fires.
    int pressedIn = -1;
    // Arrives while the work handles the window's messages.
    QTimer::singleShot(0, &dlg, [&] {
        // The zero timer waits for the next event processing, which happens inside the Start
        // click. This second click is therefore nested in the first, while the work is still under
        // way.
        pressedIn = dlg.GetState();
        QTest::mouseClick(dlg.StartButton(), Qt::LeftButton);
    });
    Run(dlg);
    EXPECT_EQ(pressedIn, CvrnoDBCvtDlg::Running);
    EXPECT_TRUE(dlg.IsCompleted());
    // A second run would have written the closing line twice, and a press taken as Close would
    // have accepted the dialog; neither may happen.
    EXPECT_EQ(dlg.GetLog().count(QLatin1String("==== Conversion Completed ====")), 1);
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.GetLog().contains(QLatin1String("Project database converted")));
}

}  // namespace
