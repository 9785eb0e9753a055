// Box links against a loopback Box: the tree of the linked file's folder into documents, the
// sign-in a refused token leads to (one, never a third try), the token in the secret store.
#include "online/box/BoxLink.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "online/dnld/DnldReq.h"
#include "platform/secrets/Secrets.h"
#include "platform/testing/LocalHttpServer.h"

#include <gtest/gtest.h>

namespace {

using vrnotest::LocalHttpServer;

// Runs the Box sign-in and the folder reading against a local HTTP server with prepared replies.
// The fixture points the API base at that server, clears the token and puts a recorder of
// addresses in place of the sign-in window. The server refuses both OLD and NEW until AcceptToken
// is called for one of them. The tests then judge by the result, the recorded windows and the
// number of requests for an action.
constexpr char kKey[] = "k0";

QByteArray Rest(const char* query) { return QByteArray("/api/1.0/rest?") + query; }

LocalHttpServer::Reply Xml(const QByteArray& body) { return {200, body, {{"Content-Type", "text/xml"}}}; }

// The two files lie at different depths and carry different times: A101 has only "updated", A201
// only "created". The colon in "Plans: Arch" can't stay in a folder name, so the expected path has
// "Plans Arch".
const QByteArray kTree = R"(<response><status>listing_ok</status><tree>
  <folder id="10" name="Harbour Tower">
    <files><file id="F1" file_name="A101.pdf" size="12" updated="1700000000"/></files>
    <folders><folder id="11" name="Plans: Arch"><folders><folder id="12" name="Level 2">
      <files><file id="F2" file_name="A201.pdf" created="1600000000"/></files>
    </folder></folders></folder></folders>
  </folder></tree></response>)";

class BoxLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetAppPrefs()->WriteStr(QLatin1String("Web/BoxApi"), server.Url(QString()));
        GetAppPrefs()->WriteStr(QLatin1String("Web/BoxApiKey"), QString::fromLatin1(kKey));
        // The token is dropped from memory and from the store, so that one test's token can't
        // reach the next.
        ResetBoxSession();
        RSecrets::Remove(QStringLiteral("BoxAuthToken"));
        SetBoxSignInWindow([this](const QString& url) { windows << url; });
        server.Route(Rest("action=get_ticket&api_key=k0"),
                     Xml("<response><status>get_ticket_ok</status><ticket>T1</ticket></response>"));
        server.Route(Rest("action=get_auth_token&api_key=k0&ticket=T1"),
                     Xml("<response><status>get_auth_token_ok</status><auth_token>NEW</auth_token>"
                         "<user><login>x</login></user></response>"));
        // These refusals are the default; AcceptToken routes the same address again and counts on
        // the later route winning.
        for (const char* token : {"OLD", "NEW"})
            server.Route(Rest("action=get_file_info&api_key=k0&auth_token=") + token + "&file_id=F2",
                         Xml("<response><status>not_logged_in</status></response>"));
        server.Route(Rest("action=get_account_tree&api_key=k0&auth_token=NEW&folder_id=10&params[]=nozip&params[]=simple"),
                     Xml(kTree));
    }
    // The callback holds the fixture's this pointer, so it must go before the fixture does.
    void TearDown() override { SetBoxSignInWindow({}); }

    void AcceptToken(const char* token)
    {
        server.Route(Rest("action=get_file_info&api_key=k0&auth_token=") + token + "&file_id=F2",
                     Xml("<response><status>s_get_file_info</status><info><file_id>F2</file_id>"
                         "<folder_id>10</folder_id><size>5</size></info></response>"));
    }
    // The action is looked for anywhere in the path, so a name that begins a longer action's name
    // would count both.
    int Count(const char* action) const
    {
        int n = 0;
        for (const auto& request : server.Requests())
            n += request.path.contains(QByteArray("action=") + action) ? 1 : 0;
        return n;
    }

    LocalHttpServer server;
    QStringList windows;
};

}  // namespace

// The path is: OLD refused, ticket T1, window, token NEW, file info accepted, then the tree of
// folder 10. That makes one ticket request and two file info requests.
TEST_F(BoxLinkTest, ARefusedTokenGivesOneSignInThenTheTreeBecomesDocuments)
{
    SetBoxToken(QStringLiteral("OLD"));
    ResetBoxSession();  // as on a new run: loaded from the secret store
    AcceptToken("NEW");
    CSbvDnldReq req;
    req.BoxFileID = QStringLiteral("F2");
    ASSERT_TRUE(BoxReadLink(req));
    EXPECT_EQ(windows.size(), 1);
    EXPECT_EQ(windows.value(0), server.Url(QStringLiteral("/api/1.0/auth/T1")));
    EXPECT_EQ(Count("get_ticket"), 1);
    EXPECT_EQ(Count("get_file_info"), 2);
    EXPECT_EQ(BoxToken(), "NEW");
    EXPECT_EQ(RSecrets::Read(QStringLiteral("BoxAuthToken")).value_or(QString()), "NEW");

    ASSERT_EQ(req.Docs().size(), 2u);
    const auto& top = dynamic_cast<const CSbvDnldDocBox&>(*req.Docs()[0]);
    const auto& deep = dynamic_cast<const CSbvDnldDocBox&>(*req.Docs()[1]);
    // The linked file's folder is the project; the folders below it each file's folder.
    EXPECT_EQ(top.ProjectName, "Harbour Tower");
    EXPECT_EQ(top.RemoteProjectID, "10");
    EXPECT_EQ(top.RemoteFolder, "");
    EXPECT_EQ(top.Preselected, 0);
    EXPECT_EQ(top.Time, 1700000000);
    // The top folder gives the project name and isn't part of the path; only the folders below it
    // are joined, with backslashes.
    EXPECT_EQ(deep.RemoteFolder, "Plans Arch\\Level 2");
    EXPECT_EQ(deep.Preselected, 1);
    EXPECT_EQ(deep.Time, 1600000000);
    EXPECT_EQ(deep.BuildUrl(), server.Url(QStringLiteral("/api/1.0/download/NEW/F2")));
}

// AcceptToken isn't called, so NEW is refused just as OLD was. The fresh token must then vanish
// from memory and from the store.
TEST_F(BoxLinkTest, ATokenRefusedAfterItsSignInEndsWithoutDocumentsAndIsForgotten)
{
    SetBoxToken(QStringLiteral("OLD"));
    CSbvDnldReq req;
    req.BoxFileID = QStringLiteral("F2");
    EXPECT_FALSE(BoxReadLink(req));
    EXPECT_TRUE(req.Docs().empty());
    EXPECT_EQ(Count("get_ticket"), 1) << "one sign-in, no second";
    EXPECT_EQ(Count("get_file_info"), 2) << "no third try";
    EXPECT_EQ(BoxToken(), "");
    EXPECT_FALSE(RSecrets::Read(QStringLiteral("BoxAuthToken")).has_value());
}

TEST_F(BoxLinkTest, AValidTokenNeedsNoSignIn)
{
    SetBoxToken(QStringLiteral("NEW"));
    AcceptToken("NEW");
    CSbvDnldReq req;
    req.BoxFileID = QStringLiteral("F2");
    ASSERT_TRUE(BoxReadLink(req));
    EXPECT_TRUE(windows.isEmpty());
    EXPECT_EQ(Count("get_ticket"), 0);
    EXPECT_EQ(req.Docs().size(), 2u);
}

TEST_F(BoxLinkTest, TheTokenAndKeyGoOnlyOverHttpsOrToThisComputer)
{
    // A token an earlier program left in the settings is taken and moved to the secret store.
    GetAppPrefs()->WriteStr(RPref::BoxAuthToken, QStringLiteral("CLEAR"));
    ResetBoxSession();
    EXPECT_EQ(BoxToken(), "CLEAR");
    QString left;
    GetAppPrefs()->ReadStr(RPref::BoxAuthToken, left);
    EXPECT_EQ(left, "");
    EXPECT_EQ(RSecrets::Read(QStringLiteral("BoxAuthToken")).value_or(QString()), "CLEAR");

    // This base is plain http on a host that isn't loopback. Sign-in must end before the window,
    // which the empty list shows.
    GetAppPrefs()->WriteStr(QLatin1String("Web/BoxApi"), QStringLiteral("http://box.invalid"));
    SetBoxToken(QString());
    EXPECT_FALSE(BoxSignIn());
    CSbvDnldReq req;
    req.BoxFileID = QStringLiteral("F2");
    EXPECT_FALSE(BoxReadLink(req));
    EXPECT_TRUE(windows.isEmpty());
}

TEST_F(BoxLinkTest, ASignInThatBoxRefusesKeepsNoToken)
{
    // The reply holds a token beside a failed status; the status decides, so X must not be kept.
    server.Route(Rest("action=get_auth_token&api_key=k0&ticket=T1"),
                 Xml("<response><status>not_logged_in</status><auth_token>X</auth_token></response>"));
    EXPECT_FALSE(BoxSignIn());
    EXPECT_EQ(windows.size(), 1);
    EXPECT_EQ(BoxToken(), "");
    // Not XML at all.
    server.Route(Rest("action=get_ticket&api_key=k0"), Xml("<response><status>get_ticket_ok"));
    // The ticket reply has the ok status but its XML is cut off, so it fails to load. The window
    // count stays at the 1 left by the first sign-in.
    EXPECT_FALSE(BoxSignIn());
    EXPECT_EQ(windows.size(), 1);
}
