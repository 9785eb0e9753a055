// Two programs on one database server, each with its own main window and its own settings,
// driven with the mouse and the keys: this test's program, and a second one in a process of its
// own (this test program again, running the other user's case) that is told what to do on its
// input and answers on its output. A measurement the other program holds locked answers that it
// is being changed once the short wait is over and keeps what was typed for the next try; a
// drawing the other program deleted refuses a measurement drawn on it and no row is left; an
// edit refused because the other program changed the measurement reads it again, so that the
// next edit goes through.
#include "companions/vrnoCnfg/ServerDbs.h"
#include "data/DBaseCtr.h"
#include "data/DataLayer.h"
#include "drawing/window/WndDwg.h"
#include "editing/editor/SbvDoxEd.h"
#include "editing/tools/DlgDoxDesc.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/drawing/SorbelDwg.h"
#include "model/projects/SbvDwgTag.h"
#include "model/records/Trace.h"
#include "platform/db/DbEngine.h"
#include "platform/testing/TestEnv.h"
#include "projects/dialogs/DlgDocDlt.h"
#include "projects/dialogs/DlgDocument.h"
#include "shell/MainFrame.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QUuid>

#include <cstdio>
#include <poll.h>
#include <unistd.h>

namespace {

// What the other program writes before each answer, apart from its test output.
constexpr char kAnswer[] = "@other ";
// The server and the database folder the other program's case runs on; unset, it does not run.
constexpr char kServerVar[] = "VRNO_OTHER_SERVER";
constexpr char kFolderVar[] = "VRNO_OTHER_FOLDER";
// Every step of the other program, its start included, is waited for this long: two programs
// share two cores with other tests.
constexpr int kOtherWaitMs = 90000;

// The room both users measure, in sheet pixels, and a point on its top edge that selects it.
const std::vector<QPoint> kRoom{{200, 200}, {600, 200}, {600, 500}, {200, 500}};
const QPoint kOnRoom{400, 200};

QPushButton* ButtonOf(QWidget* dlg, const QString& text)
{
    for (QPushButton* b : dlg->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

CSbvDBLogin ServerLogin(const QString& address, const QString& folder)
{
    CSbvDBLogin login;
    login.IsServer = TRUE;
    login.Address = address;
    login.User = QStringLiteral("postgres");
    login.Folder = folder;
    return login;
}

// Both programs: a shell test whose settings name the server's databases, opening on project
// "1" in the menu-and-bar look.
class ServerProgramTest : public ShellTest {
protected:
    void UseServer(const CSbvDBLogin& login)
    {
        CSbvPrefs* prefs = GetAppPrefs();
        ASSERT_TRUE(prefs);
        CSbvDBLogin& kept = prefs->GetLogin();
        kept = login;
        ASSERT_TRUE(kept.Save(*prefs));
        prefs->WriteInt(RPref::Look_RibbonBar, 0);
        prefs->WriteStr(RPref::LastProjID, QStringLiteral("1"));
    }
    static QWidget* View() { return GetMainDwgWnd()->viewport(); }
    static void Key(int key) { PressKey(View(), key); }
    // The description typed over the one the D key shows; what the dialog showed.
    static QString TypeDesc(const QString& text)
    {
        QString shown;
        vrnotest::WhenModalShows([&shown, text](QWidget* w) {
            auto* dlg = dynamic_cast<CDlgDoxDesc*>(w);
            ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
            shown = dlg->GetEdit()->toPlainText();
            dlg->GetEdit()->selectAll();
            QTest::keyClicks(dlg->GetEdit(), text);
            QTest::keyClick(dlg->GetEdit(), Qt::Key_Return);
        });
        Key(Qt::Key_D);
        return shown;
    }
    static std::unique_ptr<CSbvDox> Row(const QString& id) { return CSbvProjDBMgr::Get()->LoadDox(id, 0, 3); }
};

// This user's side: the databases made on the server as its administrator does, the project
// with its drawing, and the other program.
class ProgramTwoUsersTest : public ServerProgramTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        const int port = vrnotest::ReadFile(QStringLiteral(VRNO_PG_STATE "/main.port")).trimmed().toInt();
        ASSERT_GT(port, 0) << "the test server is not running";
        m_login = ServerLogin(QStringLiteral("127.0.0.1:%1").arg(port),
                              QStringLiteral("/srv/vrno/") + QUuid::createUuid().toString(QUuid::Id128).left(12));
        const RMadeDbs made = MakeSystemDatabases(m_login, m_dataFolder);
        ASSERT_TRUE(made.ok) << qPrintable(made.text);
        UseServer(m_login);
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
        m_dwg = AddDrawing(m_proj, QStringLiteral("A Ground Floor"));
    }
    void TearDown() override
    {
        if (m_other.state() != QProcess::NotRunning) {
            m_other.kill();
            m_other.waitForFinished(10000);
        }
        ShellTest::TearDown();
    }

    // This program on the drawing, with a solid area trace labelled with the description and
    // one window pixel a sheet pixel.
    void StartHere()
    {
        ASSERT_NE(StartOnDwg(), nullptr);
        CRTrace trace = SolidAreaTrace(QStringLiteral("Floor area"));
        trace.LabelDisplay = CRTrace::LabelDesc;
        AddEditTrace(trace);
        ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
        IdleUpdate();
    }
    // The room drawn with N, the clicks and S; its ID once stored.
    QString DrawRoom()
    {
        Key(Qt::Key_N);
        ClickSheet(kRoom);
        Key(Qt::Key_S);
        WaitFor([] { return !Dwg()->GetDoxs().empty() && !Dwg()->GetDoxs().back()->GetOwnID().isEmpty(); });
        return Dwg()->GetDoxs().empty() ? QString() : Dwg()->GetDoxs().back()->GetOwnID();
    }
    // The room selected with a click on its edge after S ended what was in work.
    static void SelectRoom()
    {
        Key(Qt::Key_S);
        ClickSheet({kOnRoom});
    }

    // The other program started on the same databases with settings of its own; its drawing.
    QString StartOther()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kServerVar), m_login.Address);
        env.insert(QString::fromLatin1(kFolderVar), m_login.Folder);
        m_other.setProcessEnvironment(env);
        // Its messages go where this program's go; its output carries the answers.
        m_other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_other.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_filter=ProgramOtherUser.DISABLED_DoesWhatTheFirstUserAsks"),
                       QStringLiteral("--gtest_also_run_disabled_tests")});
        if (!m_other.waitForStarted(30000))
            return {};
        const QString ready = Answer();
        return ready.startsWith(QLatin1String("ready ")) ? ready.mid(6) : QString();
    }
    // Tells the other program one step and waits for its answer, while this program goes on.
    QString Ask(const QString& command)
    {
        m_other.write(command.toUtf8() + '\n');
        return Answer();
    }
    QString Answer()
    {
        QDeadlineTimer deadline(kOtherWaitMs);
        while (!deadline.hasExpired() && m_other.state() != QProcess::NotRunning) {
            while (m_other.canReadLine()) {
                const QByteArray line = m_other.readLine();
                m_otherOutput += line;
                if (line.startsWith(kAnswer))
                    return QString::fromUtf8(line.mid(int(sizeof kAnswer) - 1)).trimmed();
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            m_other.waitForReadyRead(5);
        }
        m_otherOutput += m_other.readAll();
        ADD_FAILURE() << "no answer from the other program:\n" << m_otherOutput.constData();
        return {};
    }
    // The other program ends its case; its output is shown when the case failed there.
    void EndOther()
    {
        EXPECT_EQ(Ask(QStringLiteral("quit")), QLatin1String("bye"));
        ASSERT_TRUE(WaitFor([this] { return m_other.state() == QProcess::NotRunning; }, kOtherWaitMs));
        m_otherOutput += m_other.readAll();
        EXPECT_EQ(m_other.exitCode(), 0) << m_otherOutput.constData();
    }
    static std::int64_t DoxelRows()
    {
        return CSbvProjDBMgr::Get()->GetTable(CSbvProjDBMgr::Doxels)->RecordCount();
    }

    CSbvDBLogin m_login;
    QString m_proj, m_dwg;
    QProcess m_other;
    QByteArray m_otherOutput;
};

// The other user's side, run only as the other program of ProgramTwoUsersTest: steps read one
// a line from the input, each answered with a line of its own.
class ProgramOtherUser : public ServerProgramTest {
protected:
    static void Say(const QString& text)
    {
        std::printf("%s%s\n", kAnswer, qPrintable(text));
        std::fflush(stdout);
    }
    // The next line of the input, read while the program goes on; empty at its end.
    QString NextCommand()
    {
        while (true) {
            if (const qsizetype end = m_input.indexOf('\n'); end >= 0) {
                const QString line = QString::fromUtf8(m_input.left(end)).trimmed();
                m_input.remove(0, end + 1);
                return line;
            }
            pollfd input{STDIN_FILENO, POLLIN, 0};
            if (::poll(&input, 1, 0) > 0) {
                char buf[512];
                const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
                if (n <= 0)
                    return {};
                m_input.append(buf, n);
                continue;
            }
            WaitFor([] { return false; }, 20);
        }
    }
    // Takes the measurement's row lock in this program's own session and keeps it: inside a
    // unit of work, which no read of the program ends, until release.
    QString Hold(const QString& id)
    {
        auto* db = static_cast<CRDBaseCtr*>(CSbvProjDBMgr::Get()->GetDatabase());
        db->BeginWork();
        const int found = CSbvProjDBMgr::Get()->GetTable(CSbvProjDBMgr::Doxels)->FindByKeyText(0, id, 1);
        if (found != DataOk) {
            db->EndWork(false);
            return QStringLiteral("not held %1").arg(found);
        }
        m_holding = true;
        return QStringLiteral("held");
    }
    QString Release()
    {
        if (m_holding)
            static_cast<CRDBaseCtr*>(CSbvProjDBMgr::Get()->GetDatabase())->EndWork(false);
        m_holding = false;
        return QStringLiteral("released");
    }
    // Drawing > Drawing Properties, its Delete Drawing button and the confirmation's OK, the
    // file kept; the drawing open afterwards.
    QString DeleteDrawing()
    {
        vrnotest::WhenModalShows([](QWidget* w) {
            auto* props = dynamic_cast<CDlgDocument*>(w);
            ASSERT_NE(props, nullptr) << w->metaObject()->className();
            vrnotest::WhenModalShows([](QWidget* next) {
                auto* confirm = dynamic_cast<CDlgDocDlt*>(next);
                ASSERT_NE(confirm, nullptr) << next->metaObject()->className();
                EXPECT_FALSE(confirm->GetDeleteFile());
                EXPECT_TRUE(SaveScreenshot(confirm->grab().toImage(), QStringLiteral("twousers-other-delete-confirm")));
                QPushButton* remove = ButtonOf(confirm, QStringLiteral("Delete"));
                ASSERT_NE(remove, nullptr);
                QTest::mouseClick(remove, Qt::LeftButton);
            });
            QPushButton* button = ButtonOf(props, QStringLiteral("Delete Drawing"));
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
        });
        ClickMenuItem(m_app->GetFrame()->menuBar(), QStringLiteral("&Drawing"), QStringLiteral("Drawing Properties"));
        return QStringLiteral("deleted ") + (Dwg() ? Dwg()->GetID() : QStringLiteral("none"));
    }
    QString Run(const QString& command)
    {
        const QStringList words = command.split(QLatin1Char(' '));
        const QString& verb = words.front();
        if (verb == QLatin1String("hold") && words.size() == 2)
            return Hold(words[1]);
        if (verb == QLatin1String("release"))
            return Release();
        if (verb == QLatin1String("describe") && words.size() >= 2) {
            // The room selected with a click and described with D.
            Key(Qt::Key_S);
            ClickSheet({kOnRoom});
            const CSbvDoxTko* tko = Editor().GetEditTko();
            if (!tko)
                return QStringLiteral("nothing selected");
            const QString id = tko->GetOwnID();
            TypeDesc(words.mid(1).join(QLatin1Char(' ')));
            Key(Qt::Key_S);
            const std::unique_ptr<CSbvDox> row = Row(id);
            return QStringLiteral("stored ") + (row ? row->GetDesc() : QStringLiteral("<no row>"));
        }
        if (verb == QLatin1String("delete-drawing"))
            return DeleteDrawing();
        if (verb == QLatin1String("shot") && words.size() == 2) {
            IdleUpdate();
            return SaveScreenshot(m_app->GetFrame()->grab().toImage(), words[1]) ? QStringLiteral("shot")
                                                                                   : QStringLiteral("no shot");
        }
        if (verb == QLatin1String("messages"))
            return m_boxes->Texts().join(QLatin1Char('|'));
        return QStringLiteral("unknown ") + command;
    }

    QByteArray m_input;
    bool m_holding = false;
};

}  // namespace

TEST_F(ProgramOtherUser, DISABLED_DoesWhatTheFirstUserAsks)
{
    const QString server = qEnvironmentVariable(kServerVar);
    if (server.isEmpty())
        GTEST_SKIP() << "runs as the other program of ProgramTwoUsersTest";
    UseServer(ServerLogin(server, qEnvironmentVariable(kFolderVar)));
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    IdleUpdate();
    Say(QStringLiteral("ready ") + Dwg()->GetID());
    for (QString command = NextCommand(); !command.isEmpty(); command = NextCommand()) {
        if (command == QLatin1String("quit"))
            break;
        Say(Run(command));
    }
    Release();
    Say(QStringLiteral("bye"));
}

TEST_F(ProgramTwoUsersTest, AMeasurementTheOtherProgramHoldsIsBeingChangedAfterTheWaitAndKeepsWhatWasTyped)
{
    StartHere();
    const QString id = DrawRoom();
    ASSERT_FALSE(id.isEmpty()) << qPrintable(m_boxes->Texts().join('|'));
    ASSERT_EQ(StartOther(), m_dwg);
    ASSERT_EQ(Ask(QStringLiteral("hold ") + id), QLatin1String("held"));

    SelectRoom();
    ASSERT_NE(Editor().GetEditTko(), nullptr);
    m_boxes->Clear();
    QElapsedTimer clock;
    clock.start();
    TypeDesc(QStringLiteral("North wing"));
    const qint64 answeredMs = clock.elapsed();
    // Told after the lock's short wait, while the other program still holds the row.
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("Doxel is being changed by another user")});
    EXPECT_GE(answeredMs, kDbLockWaitMs - 300);
    EXPECT_LT(answeredMs, kOtherWaitMs / 3);
    ASSERT_NE(Editor().GetEditTko(), nullptr);
    EXPECT_EQ(Editor().GetEditTko()->GetDesc(), QLatin1String("North wing")) << "the typed text stays in work";
    EXPECT_TRUE(Row(id)->GetDesc().isEmpty());
    IdleUpdate();
    EXPECT_TRUE(SaveScreenshot(m_app->GetFrame()->grab().toImage(), QStringLiteral("twousers-locked")));
    EXPECT_EQ(Ask(QStringLiteral("shot twousers-other-holding")), QLatin1String("shot"));

    // Once the other program lets go, ending the edit stores what was typed.
    ASSERT_EQ(Ask(QStringLiteral("release")), QLatin1String("released"));
    Key(Qt::Key_S);
    EXPECT_TRUE(WaitFor([&] { return Row(id)->GetDesc() == QLatin1String("North wing"); }))
        << qPrintable(Row(id)->GetDesc());
    EXPECT_EQ(m_boxes->Texts().size(), 1) << qPrintable(m_boxes->Texts().join('|'));
    EXPECT_EQ(Ask(QStringLiteral("messages")), QString());
    EndOther();
}

TEST_F(ProgramTwoUsersTest, AMeasurementOnADrawingTheOtherProgramDeletedIsRefusedAndLeavesNoRow)
{
    StartHere();
    ASSERT_EQ(StartOther(), m_dwg);
    EXPECT_EQ(Ask(QStringLiteral("delete-drawing")), QLatin1String("deleted none"));
    CSbvDwgTag tag;
    EXPECT_EQ(CSbvProjDBMgr::Get()->LoadDwgTag(m_dwg, tag), 0) << "the drawing's row is gone";

    Key(Qt::Key_N);
    ClickSheet(kRoom);
    Key(Qt::Key_S);
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("Drawing has been deleted by another user")});
    EXPECT_EQ(DoxelRows(), 0);
    // Still on the sheet here, with its four corners, and never shown as stored.
    const CSbvDoxTko* kept = Editor().GetEditTko();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetPtCount(), 4);
    EXPECT_TRUE(kept->GetOwnID().isEmpty());
    IdleUpdate();
    EXPECT_TRUE(SaveScreenshot(m_app->GetFrame()->grab().toImage(), QStringLiteral("twousers-dwg-deleted")));
    EXPECT_EQ(Ask(QStringLiteral("shot twousers-other-deleted")), QLatin1String("shot"));
    EndOther();
}

TEST_F(ProgramTwoUsersTest, AnEditRefusedBecauseTheOtherProgramChangedTheMeasurementIsReadAgainSoTheNextGoesThrough)
{
    StartHere();
    const QString id = DrawRoom();
    ASSERT_FALSE(id.isEmpty()) << qPrintable(m_boxes->Texts().join('|'));
    ASSERT_EQ(StartOther(), m_dwg);
    EXPECT_EQ(Ask(QStringLiteral("describe East wing")), QLatin1String("stored East wing"));

    // This program still shows the room as it drew it: the edit is refused and the room read
    // again.
    SelectRoom();
    m_boxes->Clear();
    EXPECT_EQ(TypeDesc(QStringLiteral("North wing")), QLatin1String("Floor area")) << "no description: the trace's";
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("Doxel has been changed by another user")});
    EXPECT_EQ(Row(id)->GetDesc(), QLatin1String("East wing"));
    ASSERT_NE(Editor().GetEditTko(), nullptr);
    EXPECT_EQ(Editor().GetEditTko()->GetDesc(), QLatin1String("East wing"));
    EXPECT_EQ(Dwg()->FindDoxById(id)->GetDesc(), QLatin1String("East wing"));
    IdleUpdate();
    EXPECT_TRUE(SaveScreenshot(m_app->GetFrame()->grab().toImage(), QStringLiteral("twousers-changed-reread")));

    // The next edit starts from the other user's text and is stored.
    EXPECT_EQ(TypeDesc(QStringLiteral("North wing")), QLatin1String("East wing"));
    Key(Qt::Key_S);
    EXPECT_TRUE(WaitFor([&] { return Row(id)->GetDesc() == QLatin1String("North wing"); }))
        << qPrintable(Row(id)->GetDesc());
    EXPECT_EQ(m_boxes->Texts().size(), 1) << qPrintable(m_boxes->Texts().join('|'));
    EndOther();
}
