// The MHC folder synchroniser against a loopback plan room and the project database: the
// project document files new and re-posted drawings and marks the gone ones, the client's
// settings stay with the project and name its synchroniser, a failed request leaves the open
// project alone, and an expired session is signed in again once per drawing.
#include "online/labels/SbvLabelLink.h"
#include "online/labels/SbvLabelMgrMHC.h"

#include "foundation/SbvPrefs.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "online/dnld/DnldDoc.h"
#include "platform/testing/LocalHttpServer.h"
#include "stores/tests/cases/ProjDbEnv.h"

#include <gtest/gtest.h>

namespace {

using vrnotest::LocalHttpServer;

// Puts the given File elements into Plans/Level 2 of a project document, under one nameless outer
// Folder. Of its Info, the Title comes out as the project's Desc, the Owner as its Customer and
// the City as its Location.
QByteArray Vfn(const QByteArray& files)
{
    return "<DodgeProject><Info><Title>Riverside Library</Title><Owner>City of Tulsa</Owner><City>Tulsa</City>"
           "</Info><Folder><Folder Name=\"Plans\"><Folder Name=\"Level 2\">" +
           files + "</Folder></Folder></Folder></DodgeProject>";
}

class MhcSyncTest : public ProjDbTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up ends only that function, so the flag is checked
        // before m_mgr is used.
        ProjDbTest::SetUp();
        if (HasFatalFailure())
            return;
        AddProject(QStringLiteral("5"), QStringLiteral("Library"));
        // The ticket goes out in the request body. With an empty one, Download asks the user to
        // sign in before it runs anything.
        SetMhcSession({QStringLiteral("TKT"), QStringLiteral("U7"), {}, {}});
        // Over this case's database, never the program's.
        m_room = std::make_unique<CSbvLabelMgrMHC>(m_mgr);
        m_room->ProjID = QStringLiteral("5");
        m_room->Client.DrNumber = QStringLiteral("D77");
        m_room->Client.Requestor = QStringLiteral("U7");
        m_room->Client.Environment = QStringLiteral("qa");
        m_room->Client.ServiceUrl = m_server.Url(QStringLiteral("/vfn"));
        // Stands in for the program's own opening of a project: whatever remote number comes in,
        // project 5 is the answer. The number is noted in m_opened, so a case can tell whether the
        // synchroniser got as far as opening a project.
        m_room->OpenProject = [this](const QString& remoteId, const QString&, QString& projId) {
            m_opened << remoteId;
            projId = QStringLiteral("5");
            return true;
        };
        // The synchroniser writes the document's title, owner and place through this pointer,
        // which is how the cases see them in m_proj.
        m_room->CurProj = [this] { return &m_proj; };
    }
    void TearDown() override
    {
        // The session and the hooks are shared by the whole program and outlive the case. A login
        // hook left behind would keep a reference to the finished case's local counter.
        SetMhcSession({});
        GetMhcHooks().login = nullptr;
        ProjDbTest::TearDown();
    }

    CSbvDwgTagArray Stored()
    {
        CSbvDwgTagArray dwgs;
        m_mgr->ListDwgTags(dwgs, QStringLiteral("5"), false, true);
        return dwgs;
    }
    // ASSERT_TRUE needs a function that returns void, and it leaves only this helper: the calling
    // case goes on after a failed store.
    void Store(const QString& remote, const QString& desc, std::int64_t posted, const QString& file)
    {
        CSbvDwgTag dwg;
        dwg.ProjID = QStringLiteral("5");
        dwg.Desc = desc;
        dwg.RemoteURL = remote;
        dwg.PostDate = posted;
        dwg.DocFile = file;
        QString error;
        ASSERT_TRUE(m_mgr->AddDwgTag(dwg, nullptr, &error)) << error.toStdString();
    }

    LocalHttpServer m_server;
    std::unique_ptr<CSbvLabelMgrMHC> m_room;
    CSbvProj m_proj;
    QStringList m_opened;
};

}  // namespace

TEST_P(MhcSyncTest, TheProjectDocumentFilesTheDrawingsAndTheClientStaysWithTheProject)
{
    // A201 was downloaded and is posted again, Z9 is gone, C001 is new.
    Store(QStringLiteral("P1_A_201"), QStringLiteral("Second floor"), 100, m_folder + QStringLiteral("/a201.pdf"));
    Store(QStringLiteral("P1_Z_9"), QStringLiteral("Withdrawn"), 100, m_folder + QStringLiteral("/z9.pdf"));
    // Against the stored post date of 100, A_201's date in 2026 is later, so it counts as changed.
    // C_001 has no stored record and counts as new, and Z_9 is missing here and counts as deleted.
    // The rc header has to be there, or the reply is refused before its text is read.
    m_server.Route("/vfn", {200,
                            Vfn("<File FileName=\"Second floor\" PostDate=\"2026-02-02T08:00:00Z\">P1_A_201.pdf</File>"
                                "<File FileName=\"Site plan\">P1_C_001.pdf</File>"),
                            {{"rc", "0"}}});
    m_room->Client.StartFolder = QStringLiteral("Level 2");
    CSbvDwgTagArray dwgs = Stored();
    QString error;
    ASSERT_TRUE(m_room->SyncFolders(dwgs, error)) << error.toStdString();
    EXPECT_EQ(m_opened, QStringList{"D77"});
    EXPECT_EQ(m_server.Requests().last().body, "ticket=TKT&drNum=D77&requestor=U7");
    EXPECT_EQ(m_room->CountNew, 1);
    EXPECT_EQ(m_room->CountChanged, 1);
    EXPECT_EQ(m_room->CountDeleted, 1);
    // Two stored drawings and one new one: the withdrawn drawing is marked but stays in the list.
    ASSERT_EQ(dwgs.size(), 3u);
    // Comparing the two truth values checks both directions at once: Z_9 must carry the mark and
    // the other two must not.
    for (const auto& dwg : dwgs)
        EXPECT_EQ(dwg->RemDelete != 0, dwg->RemoteURL == QLatin1String("P1_Z_9")) << dwg->RemoteURL.toStdString();
    EXPECT_EQ(m_proj.Desc, "Riverside Library");
    EXPECT_EQ(m_proj.Customer, "City of Tulsa");
    EXPECT_EQ(m_proj.Location, "Tulsa");
    // The folder's first drawing opens when the launch named only the folder.
    EXPECT_EQ(m_room->StartDwg, "P1_A_201");
    m_room->Client.StartFile = QStringLiteral("P1_C_001.pdf");
    // The same list goes in again, now holding C_001, so nothing is new. The start file is given
    // with its extension, while StartDwg gets the remote reference without it.
    ASSERT_TRUE(m_room->SyncFolders(dwgs, error));
    EXPECT_EQ(m_room->StartDwg, "P1_C_001");
    EXPECT_EQ(m_room->CountNew, 0) << "the new drawing of the first visit is known now";

    // The stored settings name the MHC synchroniser, ahead of a PlanLink address.
    m_mgr->SetProjPref(QStringLiteral("5"), QStringLiteral("PlanLinkUrl"), m_server.Url(QStringLiteral("/pl")), false);
    ASSERT_TRUE(IsMHCProject(QStringLiteral("5"), *m_mgr));
    // Only the project number and the database are handed over, so the values checked below can
    // come only from the settings that SyncFolders stored.
    std::unique_ptr<CSbvLabelMgr> made = CreateLabelMgr(QStringLiteral("5"), m_mgr);
    auto* mhc = dynamic_cast<CSbvLabelMgrMHC*>(made.get());
    ASSERT_NE(mhc, nullptr);
    EXPECT_EQ(mhc->RemoteProjNum, "D77");
    EXPECT_EQ(mhc->Client.ServiceUrl, m_room->Client.ServiceUrl);
    EXPECT_EQ(mhc->Client.Requestor, "U7");
}

TEST_P(MhcSyncTest, AFailedRequestLeavesTheOpenProjectAndSaysWhy)
{
    // The status is 200, but without an rc header the reply still counts as failed.
    m_server.Route("/vfn", {200, "down", {}});
    CSbvDwgTagArray dwgs;
    QString error;
    EXPECT_FALSE(m_room->SyncFolders(dwgs, error));
    EXPECT_TRUE(error.startsWith("No \"rc\" header in VFN response:\n")) << error.toStdString();
    // No project was opened and no settings were stored, so the reply is checked before either
    // step.
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_FALSE(IsMHCProject(QStringLiteral("5"), *m_mgr));

    // A reply that is no document: the loader's error.
    m_server.Route("/vfn", {200, "<DodgeProject><Folder>", {{"rc", "0"}}});
    // This reply passes the header check and fails later, because its elements are not closed.
    EXPECT_FALSE(m_room->SyncFolders(dwgs, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(dwgs.empty());
}

TEST_P(MhcSyncTest, AnExpiredSessionIsSignedInAgainOncePerDrawing)
{
    GetAppPrefs()->WriteStr(QLatin1String("Web/MhcAuthQa"), m_server.Url(QStringLiteral("/auth")));
    // The sign-in result is a second XML document, escaped as text inside the SOAP reply. Its
    // credential id becomes the session's ticket, here NEW.
    m_server.Route("/auth", {200,
                             "<soap:Envelope><soap:Body><AuthenticateResponse><AuthenticateResult>&lt;transaction "
                             "name=\"success\"&gt;&lt;credential id=\"NEW\" cousysid=\"U7\"/&gt;&lt;/transaction&gt;"
                             "</AuthenticateResult></AuthenticateResponse></soap:Body></soap:Envelope>",
                             {}});
    // The hook counts through a reference, so this variable must outlive each call of it; the loop
    // sets it back to 0 for each row.
    int logins = 0;
    GetMhcHooks().login = [&logins](RMhcLogin& login) {
        ++logins;
        login.user = QStringLiteral("ann");
        login.password = QStringLiteral("pw");
        return true;
    };
    struct Case {
        std::vector<int> answers;  // of the service, one a run
        bool ok;
        int runs;
        int logins;
    };
    // In the third row the first run asks for a sign-in, the login happens, and the second run
    // asks again. Download then gives up, so the DnldOk in third place is not reached: two runs,
    // one login, failure. A plain DnldFailed causes neither a login nor a second run.
    const Case cases[] = {
        {{CSbvDnldDoc::DnldOk}, true, 1, 0},
        {{CSbvDnldDoc::DnldSignIn, CSbvDnldDoc::DnldOk}, true, 2, 1},
        {{CSbvDnldDoc::DnldSignIn, CSbvDnldDoc::DnldSignIn, CSbvDnldDoc::DnldOk}, false, 2, 1},
        {{CSbvDnldDoc::DnldFailed}, false, 1, 0},
    };
    for (const Case& c : cases) {
        // A row that signed in leaves NEW behind, so the ticket is put back for the check at the
        // end of the next row.
        ChangeMhcSession([](RMhcSession& s) { s.Ticket = QStringLiteral("TKT"); });
        logins = 0;
        std::size_t runs = 0;
        QString error;
        const bool ok = m_room->Download(
            [&](QString& why) {
                why = QStringLiteral("refused");
                // The index stops at the last answer, so a run too many repeats it instead of
                // reading past the end, and the count of runs then shows the mistake.
                return c.answers[std::min(runs++, c.answers.size() - 1)];
            },
            error);
        EXPECT_EQ(ok, c.ok) << c.answers.size();
        EXPECT_EQ(int(runs), c.runs) << c.answers.size();
        EXPECT_EQ(logins, c.logins) << c.answers.size();
        EXPECT_EQ(GetMhcSession().Ticket, c.logins ? "NEW" : "TKT") << c.answers.size();
    }
    // The client's settings go to the project before each run.
    EXPECT_TRUE(IsMHCProject(QStringLiteral("5"), *m_mgr));

    // A sign-in the user cancels ends the download before any run.
    ChangeMhcSession([](RMhcSession& s) { s.Ticket.clear(); });
    GetMhcHooks().login = [](RMhcLogin&) { return false; };
    int runs = 0;
    QString error;
    // The run would report success if it were called, so the failure can come only from the
    // cancelled sign-in.
    EXPECT_FALSE(m_room->Download([&](QString&) { return ++runs, int(CSbvDnldDoc::DnldOk); }, error));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(error, "Authentication canceled by user");
}

// The TEST_P cases run only through this line, once for each engine listed.
INSTANTIATE_TEST_SUITE_P(Sqlite, MhcSyncTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
