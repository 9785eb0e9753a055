// The proxy settings: their stored form with the password kept apart, the ask-each-run
// prompt at the first request, and the requests through the proxy.
#include "online/http/HttpRequests.h"
#include "online/http/ProxySet.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scramble.h"
#include "platform/secrets/Secrets.h"
#include "platform/testing/LocalHttpServer.h"

#include <gtest/gtest.h>

namespace {

using vrnotest::LocalHttpServer;

// Checks how the proxy settings are edited, stored, reloaded and used by HttpGetText and
// HttpPostForm. The fixture replaces the settings dialog with a hook that returns prepared fields,
// and its tests start from an empty setting and an empty secret. FreeProxySet plays a restart: it
// drops the shared set, so that the next GetProxySet loads the stored settings again. The
// HttpRequestsTest cases run without the fixture and cover request texts, failures and the
// splitting of URLs.
class ProxySetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreeProxySet();
        GetAppPrefs()->WriteStr(RPref::HttpProxy, QString());
        RSecrets::Remove("HttpProxy/Password");
    }
    void TearDown() override
    {
        FreeProxySet();
        // The hook holds this fixture's address, so it must be gone before the fixture is
        // destroyed.
        GetProxyHooks().edit = nullptr;
    }
    static QString Stored()
    {
        QString text;
        GetAppPrefs()->ReadStr(RPref::HttpProxy, text);
        return text;
    }
    // The dialog answers with the fields, counting how often it was asked.
    void AnswerDialog(const std::optional<RProxyFields>& answer)
    {
        GetProxyHooks().edit = [this, answer](RProxyFields& fields, QWidget*) {
            ++asked;
            // Noted before the answer overwrites it: this is the password the dialog would have
            // been opened with.
            shownPassword = fields.Password;
            if (!answer)
                return false;
            fields = *answer;
            return true;
        };
    }
    int asked = 0;
    QString shownPassword;
};

TEST_F(ProxySetTest, StoredFormKeepsThePasswordOutOfTheSetting)
{
    // The user holds the separator ';' and the password a backslash, so both must survive being
    // stored and read back.
    AnswerDialog(RProxyFields{8080, 0, "proxy.local", "pat;x", "pw\\1"});
    ASSERT_TRUE(GetProxySet().Edit(nullptr));
    const QString stored = Stored();
    EXPECT_TRUE(stored.startsWith("8080;0;proxy.local;")) << stored.toStdString();
    EXPECT_FALSE(stored.contains("pat")) << stored.toStdString();
    EXPECT_FALSE(stored.contains("pw")) << stored.toStdString();
    EXPECT_EQ(RSecrets::Read("HttpProxy/Password").value_or(""), "pw\\1");
    // Without this the next line would read the fields still in memory instead of what was stored.
    FreeProxySet();
    EXPECT_EQ(GetProxySet().Fields(), (RProxyFields{8080, 0, "proxy.local", "pat;x", "pw\\1"}));
    EXPECT_FALSE(GetProxySet().MustAskNow());

    // Cleared in the dialog: an empty setting, no proxy, no password kept.
    AnswerDialog(RProxyFields{0, 0, {}, {}, {}});
    ASSERT_TRUE(GetProxySet().Edit(nullptr));
    EXPECT_EQ(Stored(), "");
    EXPECT_FALSE(RSecrets::Read("HttpProxy/Password").has_value());
    // Starts out filled, so that IsSet() being false afterwards shows that ApplyToHttp emptied it.
    RNetProxy proxy{"x", 1};
    EXPECT_TRUE(GetProxySet().ApplyToHttp(proxy, nullptr));
    EXPECT_FALSE(proxy.IsSet());
}

TEST_F(ProxySetTest, APasswordWrittenByAnEarlierVersionMovesToTheSecretStore)
{
    // port;ask;host;user;password with the user and password scrambled as before.
    CRProxySet writer;
    AnswerDialog(RProxyFields{3128, 0, "old.proxy", "ann", "secret"});
    ASSERT_TRUE(writer.Edit(nullptr));
    const QString withoutPassword = Stored();
    // The stored text ends with the separator before an empty password, so the last ';' closes the
    // user part. Keeping userEnd + 1 characters leaves "3128;0;old.proxy;", the scrambled user and
    // ';', to which the scrambled password is added.
    const qsizetype userEnd = withoutPassword.lastIndexOf(';');
    // With the secret gone, the password found below can come only from the setting.
    RSecrets::Remove("HttpProxy/Password");
    GetAppPrefs()->WriteStr(RPref::HttpProxy, withoutPassword.left(userEnd + 1) +
                                                   ScrambleText("secret", "Rio Grande Gorge, Taos", ScrHexOut));
    FreeProxySet();
    const RProxyFields loaded = GetProxySet().Fields();
    EXPECT_EQ(loaded.Host, "old.proxy");
    EXPECT_EQ(loaded.User, "ann");
    EXPECT_EQ(loaded.Password, "secret");
    // Loading has moved the password: the secret store has it, and the setting now ends with an
    // empty last part.
    EXPECT_EQ(RSecrets::Read("HttpProxy/Password").value_or(""), "secret");
    EXPECT_TRUE(Stored().endsWith(';')) << Stored().toStdString();
}

TEST_F(ProxySetTest, AskEachRunAsksAtTheFirstRequestOnlyAndNeverStoresThePassword)
{
    AnswerDialog(RProxyFields{8080, 1, "proxy.local", "pat", "typed"});
    ASSERT_TRUE(GetProxySet().Edit(nullptr));
    EXPECT_FALSE(RSecrets::Read("HttpProxy/Password").has_value());
    FreeProxySet();  // the next run
    // The Edit above already counted once; from here only prompts raised by requests are to be
    // counted.
    asked = 0;

    // Cancelled: the request fails without being sent and leaves its text alone.
    LocalHttpServer proxy;
    AnswerDialog(std::nullopt);
    GetProxySet();
    QString text = "before";
    EXPECT_FALSE(HttpGetText("http://plans.invalid/list", text));
    EXPECT_EQ(text, "before");
    EXPECT_EQ(asked, 1);
    // Nothing was kept from the first run, so the prompt opens without a password.
    EXPECT_TRUE(shownPassword.isEmpty());
    EXPECT_TRUE(proxy.Requests().isEmpty());

    // Confirmed: this request and the next go through the proxy, the second without asking.
    proxy.Route("http://plans.invalid/list", {200, "through", {}});
    AnswerDialog(RProxyFields{proxy.Port(), 1, "127.0.0.1", "pat", "typed"});
    ASSERT_TRUE(HttpGetText("http://plans.invalid/list", text)) << text.toStdString();
    EXPECT_EQ(text, "through");
    ASSERT_TRUE(HttpGetText("http://plans.invalid/list", text));
    // One prompt for the cancelled request and one for the confirmed one; the last request added
    // none. Cancelling therefore does not settle the question for the run, while confirming does.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(proxy.Requests().size(), 2);
}

TEST_F(ProxySetTest, ProxyRefusingTheLoginGivesTheSettingsMessage)
{
    LocalHttpServer proxy;
    // The route is the full URL because a client asks an HTTP proxy for the absolute address.
    proxy.Route("http://plans.invalid/list", {407, "no", {{"Proxy-Authenticate", "Basic realm=\"p\""}}});
    AnswerDialog(RProxyFields{proxy.Port(), 0, "127.0.0.1", "pat", "wrong"});
    ASSERT_TRUE(GetProxySet().Edit(nullptr));
    QString text;
    EXPECT_FALSE(HttpGetText("http://plans.invalid/list", text));
    EXPECT_EQ(text, "Proxy Authentication required.\n\nSelect \"Admin/Network Proxy Settings...\"\nfrom the Main Menu to "
                    "edit your proxy settings.");
    EXPECT_FALSE(HttpPostForm("http://plans.invalid/list", "a=1", text));
    EXPECT_TRUE(text.startsWith("Proxy Authentication required.")) << text.toStdString();
}

TEST(HttpRequestsTest, GetAndPostTextsAndTheirFailures)
{
    // This test has no fixture, so it clears the shared set and the setting itself; a proxy left
    // over would take the requests meant for the local server.
    FreeProxySet();
    GetAppPrefs()->WriteStr(RPref::HttpProxy, QString());
    LocalHttpServer server;
    server.Route("/page", {200, "caf\xc3\xa9", {}});
    server.Route("/ftp/", {200, "1http://bid/9", {}});
    QString text;
    // An entry with an empty name ends the header list, so X-Key is sent and X-After is not.
    ASSERT_TRUE(HttpGetText(server.Url("/page"), text, {{"X-Key", "k"}, {"", "stop"}, {"X-After", "no"}}));
    EXPECT_EQ(text, QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(server.Requests().last().headers.value("x-key"), "k");
    EXPECT_FALSE(server.Requests().last().headers.contains("x-after"));
    EXPECT_FALSE(HttpGetText(server.Url("/none"), text));
    EXPECT_TRUE(text.startsWith("HTTP Error:\n")) << text.toStdString();

    ASSERT_TRUE(HttpPostForm(server.Url("/ftp/"), QString::fromUtf8("d=\xc3\xa9"), text,
                             {{"Content-Type", "application/x-www-form-urlencoded"}}));
    EXPECT_EQ(text, "1http://bid/9");
    EXPECT_EQ(server.Requests().last().body, "d=\xc3\xa9");
    EXPECT_FALSE(HttpPostForm("http://127.0.0.1:1/ftp/", "x", text));
    EXPECT_TRUE(text.startsWith("Post failed, Last Error: ")) << text.toStdString();
    EXPECT_FALSE(HttpPostForm("http://127.0.0.1", "x", text));
    EXPECT_EQ(text, "URL \"http://127.0.0.1\" has no path");
    EXPECT_FALSE(HttpPostForm("file:///etc/hostname", "x", text));
    FreeProxySet();
}

TEST(HttpRequestsTest, SplitHttpUrlTakesTheUrlApart)
{
    struct Case {
        const char* url;
        bool ok;
        const char* domain;
        const char* path;
        int port;
        bool secure;
        const char* error;
    };
    // The path comes back without its leading slash, with the query kept and percent codes
    // decoded: "/a%20b" gives "a b". A lone slash is an empty path, which is accepted, while no
    // slash at all is an error.
    const Case cases[] = {
        {"https://plans.example:8443/a/b?x=1&y=2", true, "plans.example", "a/b?x=1&y=2", 8443, true, ""},
        {"HTTPS://h/p", true, "h", "p", 80, true, ""},
        {"http://plans.example/", true, "plans.example", "", 80, false, ""},
        {"http://h/a%20b", true, "h", "a b", 80, false, ""},
        {"plans.example/a", false, "", "", 80, false, "URL \"plans.example/a\" has no service"},
        {"http:///a", false, "", "", 80, false, "URL \"http:///a\" has no domain"},
        {"http://h", false, "", "", 80, false, "URL \"http://h\" has no path"},
    };
    for (const Case& c : cases) {
        QString domain, path, error;
        int port = 80;
        bool secure = false;
        EXPECT_EQ(SplitHttpUrl(c.url, &domain, &path, &port, &secure, &error), c.ok) << c.url;
        if (c.ok) {
            EXPECT_EQ(domain, c.domain) << c.url;
            EXPECT_EQ(path, c.path) << c.url;
            EXPECT_EQ(port, c.port) << c.url;
            EXPECT_EQ(secure, c.secure) << c.url;
        } else {
            EXPECT_EQ(error, c.error) << c.url;
        }
    }
    // Callers may pass null for outputs they do not need.
    EXPECT_TRUE(SplitHttpUrl("http://h/p", nullptr, nullptr, nullptr, nullptr, nullptr));
}

}  // namespace
