// The object's requests to the main program: over the main-window protocol to a window that
// answers (here a stand-in listening as the main window), the grab reply handed on to the
// client's window, the assignment count notice, and a start of the program when none runs.
#include "platform/ipc/IpcChannel.h"
#include "platform/testing/TestEnv.h"
#include "model/qty/VrnoQty.h"
#include "vrnoInfc/com/tests/InfcHost.h"
#include "vrnoInfc/com/tests/MainStub.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <atomic>
#include <vector>

namespace {

// The cases play both ends of the conversation: threads listen under the names of the main window
// and the client window, and the object sends its requests to them. Since the answers come from
// other threads or a started program, the cases wait by polling with this helper, which keeps Qt
// events running and tests the condition once more after the time is up. A condition that stays
// false turns it into a plain pause, used to show that nothing further arrives. Assignment counts
// changed here stay in the shared database.
template <class F>
bool SpinUntil(F&& done, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

class MainLinkTest : public InfcObjectTest {
protected:
    VARIANT_BOOL Assigned()
    {
        RHostBstr proj(Seed().projGuid);
        // The start value is no valid answer, so a result that wasn't written is noticed.
        VARIANT_BOOL any = -5;
        EXPECT_EQ(m_obj->IsAssignmentExisting(&proj, &any), S_OK);
        return any;
    }
};

TEST_F(MainLinkTest, AGrabRequestGoesToTheRunningProgramAndItsReplyReachesTheClientWindow)
{
    CVrnoQty picked;
    picked.Dim = 2;
    picked.Len = 33.5;
    picked.Desc = QStringLiteral("Curb");
    // The listener answers with code 45 and the text of the picked measurement. The same 45 is
    // given to GrabQtyInit below, so the client can match the reply to its request.
    RServerThread main(QStringLiteral("VeltranoMainWnd"), 45, picked.ToText().toUtf8());
    ASSERT_TRUE(main.Listening());
    RServerThread client(CopyDataWndName(1234));
    ASSERT_TRUE(client.Listening());
    RHostBstr proj(Seed().projGuid);
    ASSERT_EQ(m_obj->GrabQtyInit(1234, 45, &proj), S_OK);
    ASSERT_TRUE(SpinUntil([&] { return !client.Messages().empty(); }));
    // The main window records a message after it has answered, so the client may have the reply
    // first. Both have to be awaited before the lists are read.
    ASSERT_TRUE(SpinUntil([&] { return !main.Messages().empty(); }));
    const std::vector<RIpcMessage> sent = main.Messages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 3400u);
    // The request has three lines: the client's window, the reply code and the project GUID. The
    // window number is what lets the reply find its way to the client.
    EXPECT_EQ(sent[0].text, "1234\n45\n" + Seed().projGuid.toUtf8());
    const RIpcMessage reply = client.Messages().front();
    EXPECT_EQ(reply.code, 45u);
    RHostBstr text(QString::fromUtf8(reply.text));
    VARIANT_BOOL ok = 0;
    ASSERT_EQ(m_obj->LoadFromStrm(&text, &ok), S_OK);
    EXPECT_EQ(ok, 1);
    double length = 0;
    ASSERT_EQ(m_obj->LengthGet(&length), S_OK);
    EXPECT_DOUBLE_EQ(length, 33.5);
    // The reply is handed on once.
    SpinUntil([] { return false; }, 300);
    EXPECT_EQ(client.Messages().size(), 1u);

    RHostBstr key(QStringLiteral("XD5.1"));
    ASSERT_EQ(m_obj->DrillDown(&key), S_OK);
    ASSERT_EQ(m_obj->ProjectRefresh(&proj), S_OK);
    // The stand-in records a message once it has answered it.
    ASSERT_TRUE(SpinUntil([&] { return main.Messages().size() >= 3; }));
    const std::vector<RIpcMessage> later = main.Messages();
    ASSERT_EQ(later.size(), 3u);
    EXPECT_EQ(later[1].code, 3401u);
    EXPECT_EQ(later[1].text, QByteArray("XD5.1"));
    EXPECT_EQ(later[2].code, 3403u);
    EXPECT_EQ(later[2].text, Seed().projGuid.toUtf8());
}

TEST_F(MainLinkTest, SettingAnAssignmentCountStoresItAndTellsTheProgramOnlyOnceStored)
{
    EXPECT_EQ(Assigned(), 1);
    RServerThread main(QStringLiteral("VeltranoMainWnd"));
    ASSERT_TRUE(main.Listening());
    RHostBstr counted(Seed().countedGuid);
    // With the last argument 0 the number is added to the stored count: 3 + 2 gives the 5 in the
    // notice. With 1, as in the next call, it replaces the count, so the notice says 1 and not 6.
    ASSERT_EQ(m_obj->TkoEstAsnCntSet(&counted, 2, 0), S_OK);
    ASSERT_TRUE(SpinUntil([&] { return !main.Messages().empty(); }));
    std::vector<RIpcMessage> sent = main.Messages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 3402u);
    EXPECT_EQ(sent[0].text, (Seed().countedId + QStringLiteral(",5")).toUtf8());
    ASSERT_EQ(m_obj->TkoEstAsnCntSet(&counted, 1, 1), S_OK);
    ASSERT_TRUE(SpinUntil([&] { return main.Messages().size() >= 2; }));
    sent = main.Messages();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].text, (Seed().countedId + QStringLiteral(",1")).toUtf8());
    // An unknown measurement changes nothing and tells nobody.
    RHostBstr unknown(QStringLiteral("{0000-NO-GUID}"));
    ASSERT_EQ(m_obj->TkoEstAsnCntSet(&unknown, 2, 0), S_OK);
    SpinUntil([] { return false; }, 200);
    EXPECT_EQ(main.Messages().size(), 2u);
    RHostBstr proj(Seed().projGuid);
    ASSERT_EQ(m_obj->TkoEstAsnCntClear(&proj), S_OK);
    // The cleared counts remain in the database for the rest of the process. A case that expects
    // an assignment has to run before this point or set one itself.
    EXPECT_EQ(Assigned(), 0);
    RHostBstr item(Seed().itemGuid);
    VARIANT_BOOL any = -5;
    ASSERT_EQ(m_obj->IsAssignmentExisting(&item, &any), S_OK);
    // An item's GUID names no project, so the answer is 0 and the call still succeeds.
    EXPECT_EQ(any, 0);
}

TEST_F(MainLinkTest, WithoutARunningProgramAGrabStartsItWithTheRequestAsSeparateArguments)
{
    // The program of the install folder records how it was started.
    const QString program = InstallDir() + QStringLiteral("/Veltrano");
    const QString argsFile = program + QStringLiteral(".args");
    QFile::remove(argsFile);
    // The script writes to a temporary name and renames it when finished. The tests wait for the
    // file to exist, and the rename means they don't read it half written.
    ASSERT_TRUE(vrnotest::WriteFile(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args.tmp\" && mv \"$0.args.tmp\" \"$0.args\"\n"));
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The blank shows that the arguments aren't joined into one command line and split again. The
    // text has to arrive as a single argument, on one line of the record.
    RHostBstr guid(QStringLiteral("{7A1E-GUID} with blank"));
    ASSERT_EQ(m_obj->GrabQtyInit(1234, 5, &guid), S_OK);
    ASSERT_TRUE(SpinUntil([&] { return QFile::exists(argsFile); }));
    QFile args(argsFile);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(args.readAll(), QByteArray("-G\n1234\n5\n{7A1E-GUID} with blank\n"));
    args.close();
    // The record is removed before the next request, otherwise the wait below would end at once on
    // the old file.
    QFile::remove(argsFile);
    // A drill-down with an empty key still names its switch; the notices are dropped.
    RHostBstr empty;
    ASSERT_EQ(m_obj->DrillDown(&empty), S_OK);
    ASSERT_TRUE(SpinUntil([&] { return QFile::exists(argsFile); }));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // The second, empty line is the empty key, which is passed as an argument of its own.
    EXPECT_EQ(args.readAll(), QByteArray("-Q\n\n"));
    args.close();
    QFile::remove(argsFile);
    ASSERT_EQ(m_obj->ProjectRefresh(&guid), S_OK);
    // A missing file can't be waited for, so the test gives a start some time to show itself
    // before it checks.
    SpinUntil([] { return false; }, 300);
    EXPECT_FALSE(QFile::exists(argsFile));
}

}  // namespace
