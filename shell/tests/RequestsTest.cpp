// Requests of other programs in the running program: a quantity request opens the project of
// its GUID and the reply goes back once on the requester's own connection; drill-down keys
// that find nothing say so; a breakdown XML text is reported as not processed.
#include "stores/SbvProjDBMgr.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/ipc/IpcChannel.h"
#include "model/projects/SbvProj.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/tests/ShellEnv.h"

#include <atomic>
#include <thread>

namespace {

constexpr int kWaitMs = 5000;

class RequestsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
        m_other = AddProject(QStringLiteral("2"), QStringLiteral("School"));
        AddDrawing(m_proj, QStringLiteral("A Ground Floor"));
        AddDrawing(m_other, QStringLiteral("S Gym"));
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
    }
    void Start()
    {
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen(); }));
    }

    QString m_proj, m_other;
};

TEST_F(RequestsTest, AQuantityRequestOpensItsProjectAndIsAnsweredOnceOnItsConnection)
{
    Start();
    CSbvProj other;
    ASSERT_TRUE(CSbvProjDBMgr::Get()->GetProj(m_other, other));
    ASSERT_FALSE(other.Guid.isEmpty());

    // The other program asks, then waits for the picked quantity on the same connection.
    std::atomic<int> sent{-1};
    std::optional<RIpcMessage> reply;
    std::optional<RIpcMessage> second;
    std::thread requester([&] {
        RIpcClient client;
        if (!client.Connect(QString::fromLatin1(CMainFrame::kWndClass), kWaitMs)) {
            sent = 0;
            return;
        }
        sent = client.Send(3400, "4242\n45\n" + other.Guid.toUtf8(), kWaitMs) ? 1 : 0;
        reply = client.WaitForMessage(3 * kWaitMs);
        second = client.WaitForMessage(500);
    });
    const bool switched = WaitFor([&] { return sent >= 0 && Mgr().GetCurProjId() == m_other; }, 3 * kWaitMs);
    EXPECT_EQ(Mgr().GetRequester(), 4242);
    EXPECT_EQ(Mgr().ReplyToRequester(QStringLiteral("Qty{Value(\"12.5\")}")), switched ? 1 : 0);
    // One reply per request.
    EXPECT_EQ(Mgr().ReplyToRequester(QStringLiteral("again")), 0);
    WaitFor([&] { return reply.has_value(); }, kWaitMs);
    requester.join();
    ASSERT_EQ(sent, 1);
    ASSERT_TRUE(switched);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->code, 45u);
    EXPECT_EQ(reply->text, QByteArray("Qty{Value(\"12.5\")}"));
    EXPECT_FALSE(second.has_value());
}

TEST_F(RequestsTest, AQuantityRequestWithoutGuidOnlyKeepsTheRequester)
{
    Start();
    Frame().OnCopyData(3400, "77\n5\n", 0);
    ASSERT_TRUE(WaitFor([&] { return Mgr().GetRequester() == 77; }));
    EXPECT_EQ(Mgr().GetCurProjId(), m_proj);
    // Without a connection of its own nobody can be answered.
    EXPECT_EQ(Mgr().ReplyToRequester(QStringLiteral("x")), 0);
}

TEST_F(RequestsTest, DrillDownKeysThatFindNothingSaySo)
{
    Start();
    struct Case {
        const char* key;
        bool message;
    };
    const Case cases[] = {
        {"XD1.999", true},      // no such measurement
        {"\"XI1.77\"", true},   // no such item, quotes unwrapped
        {"XB1", true},          // no '.' before the bid code
        {"XB.0100", true},      // no project part
        {"{0000-NO-GUID}", true},
        {"XQ1.5", false},       // an unknown kind ends quietly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const qsizetype before = m_boxes->Texts().size();
        Mgr().DrillDown(QString::fromLatin1(c.key));
        EXPECT_EQ(m_boxes->Texts().mid(before),
                  c.message ? QStringList({QStringLiteral("The item or measurement has been deleted")}) : QStringList());
        EXPECT_EQ(Mgr().GetCurProjId(), m_proj);
    }
    // A project's GUID opens that project.
    CSbvProj other;
    ASSERT_TRUE(CSbvProjDBMgr::Get()->GetProj(m_other, other));
    Mgr().DrillDown(other.Guid);
    EXPECT_EQ(Mgr().GetCurProjId(), m_other);
}

TEST_F(RequestsTest, BreakdownXmlWithoutCategoriesOrMalformedIsReportedAsNotProcessed)
{
    Start();
    Mgr().ImportBrkdnXml(QStringLiteral("<Brkdn><Cat/></Brkdn>"));
    Mgr().ImportBrkdnXml(QStringLiteral("<Brkdn><Cat></Brkdn>"));
    const QStringList texts = m_boxes->Texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], QStringLiteral("Unable to process work breakdown XML:\n    "
                                       "The XML holds no work breakdown category."));
    EXPECT_EQ(texts[1], QStringLiteral("Unable to process work breakdown XML:\n    Can't load text \"<Brkdn><Cat></Brkdn>\""));
}

}  // namespace
