// Links go to the desktop only for web and mail addresses; URL texts and downloads come from
// a local server.
#include "foundation/UrlUtil.h"

#include "foundation/DesktopOpen.h"
#include "foundation/MsgBox.h"
#include "platform/testing/LocalHttpServer.h"
#include "platform/testing/TestEnv.h"

#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using vrnotest::LocalHttpServer;

// Puts a recording function in place of the desktop opener, so no browser or mail program starts,
// and collects message boxes as text.
class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The previous opener is kept and put back in TearDown. The function refers to this
        // fixture, so it must not stay installed after the fixture is gone.
        m_previous = SetDesktopOpener([this](const QUrl& url) {
            opened << url.toString();
            return answer;
        });
    }
    void TearDown() override { SetDesktopOpener(m_previous); }

    QStringList opened;
    // What the replaced opener reports back; false plays a desktop that could not open the link.
    bool answer = true;
    RMsgBoxRecorder boxes;

private:
    RDesktopOpener m_previous;
};

TEST_F(OpenUrlTest, WebAndMailLinksGoToTheDesktop)
{
    for (const char* url : {"https://example.com/tour", "http://example.com/a?b=c", "mailto:support@example.com",
                            "HTTPS://example.com/upper"}) {
        EXPECT_TRUE(OpenUrl(url)) << url;
    }
    EXPECT_EQ(opened.size(), 4);
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(OpenUrlTest, OtherSchemesAreRefusedWithAMessage)
{
    const char* refused[] = {
        "file:///home/user/run.sh", "ftp://example.com/file", "javascript:alert(1)", "smb://server/share",
        "/usr/bin/xterm", "data:text/html,<b>x</b>", "http://", "mailto:", "vnd.app://x",
    };
    for (const char* url : refused) {
        // Cleared on each round so that the size check proves exactly one message per link.
        boxes.Clear();
        EXPECT_FALSE(OpenUrl(url)) << url;
        ASSERT_EQ(boxes.Texts().size(), 1) << url;
        EXPECT_TRUE(boxes.Texts()[0].startsWith("Error invoking URL:\n    ")) << url;
        EXPECT_TRUE(boxes.Texts()[0].endsWith(QString("\nURL:\n    ") + url)) << url;
    }
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(OpenUrlTest, AFailedOpenIsReported)
{
    answer = false;
    EXPECT_FALSE(OpenUrl("https://example.com/"));
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(boxes.Texts()[0],
              "Error invoking URL:\n    The desktop could not open the link\nURL:\n    https://example.com/");
}

TEST(UrlTextTest, ReadsTheReplyFromALocalServer)
{
    LocalHttpServer server;
    // The two bytes of the accented letter check that the reply is decoded as UTF-8, not byte by
    // byte.
    const QByteArray text = "<Reply>caf\xc3\xa9 " + QByteArray(3000, 'x') + "</Reply>";
    server.Route("/osx", {200, text, {}});
    QString out;
    ASSERT_TRUE(ReadUrlText("Corvada 5.0", server.Url("/osx"), &out));
    EXPECT_EQ(out, QString::fromUtf8(text));
    // The first argument of ReadUrlText arrives at the server as the user agent.
    EXPECT_EQ(server.Requests().value(0).headers.value("user-agent"), "Corvada 5.0");

    EXPECT_FALSE(ReadUrlText("Corvada 5.0", server.Url("/missing"), &out));
    // On failure the output receives an error text in place of the reply, so the return value must
    // be checked before it is used.
    EXPECT_EQ(out, "Couldn't open response URL");
    EXPECT_FALSE(ReadUrlText("Corvada 5.0", "file:///etc/hostname", &out));
    EXPECT_EQ(out, "Couldn't open response URL");
}

TEST(UrlTextTest, DownloadsReplaceAFileOnlyWhenComplete)
{
    LocalHttpServer server;
    const QByteArray drawing(50000, '\x7f');
    server.Route("/dwg.pdf", {200, drawing, {}});
    const QString folder = vrnotest::MakeTempFolder("dl");
    const QString path = folder + "/dwg.pdf";
    QString error;
    ASSERT_TRUE(DownloadUrlToFile("Corvada 5.0", server.Url("/dwg.pdf"), path, &error)) << error.toStdString();
    EXPECT_EQ(vrnotest::ReadFile(path), drawing);

    const QString url = server.Url("/gone.pdf");
    EXPECT_FALSE(DownloadUrlToFile("Corvada 5.0", url, path, &error));
    EXPECT_EQ(error, "Couldn't open URL \"" + url + "\"");
    // The failed download leaves the earlier file at this path untouched.
    EXPECT_EQ(vrnotest::ReadFile(path), drawing);
    EXPECT_FALSE(DownloadUrlToFile("Corvada 5.0", url, folder + "/new.pdf", &error));
    // With no earlier file, a failure leaves nothing behind under the target name.
    EXPECT_FALSE(QFile::exists(folder + "/new.pdf"));

    // The address works here and only the target's folders are missing. They are not created, and
    // the message names the output file instead of the URL.
    const QString bad = folder + "/no/such/folder/x.pdf";
    EXPECT_FALSE(DownloadUrlToFile("Corvada 5.0", server.Url("/dwg.pdf"), bad, &error));
    EXPECT_EQ(error, "Couldn't open output file \"" + bad + "\"");
}

}  // namespace
