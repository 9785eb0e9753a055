// An FTP session against the local server: login, changing and creating folders, listing
// without links and dot entries, getting and putting files, and the errors of each step.
#include "platform/net/FtpSession.h"

#include "platform/testing/LocalFtpServer.h"
#include "platform/testing/TestEnv.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using vrnotest::LocalFtpServer;

// Googletest builds a new fixture for each test, so every test starts with its own server and the
// same small tree; folders and files that one test creates are not seen by another.
class FtpSessionTest : public ::testing::Test {
protected:
    FtpSessionTest() : server("pat", "pw;1")
    {
        server.AddFile("/plans/A101.pdf", "pdf-bytes", QDateTime(QDate(2023, 11, 4), QTime(0, 0)));
        server.AddFile("/plans/notes.txt", "n");
        server.AddFolder("/plans/Civil");
        server.AddLink("/plans/latest", "/plans/Civil");
        server.AddFolder("/empty");
    }
    // The default is the password the server was made with; a test passes another one to have the
    // login refused.
    RFtpLogin Login(const QString& password = "pw;1") const { return {"127.0.0.1", server.Port(), "pat", password}; }
    LocalFtpServer server;
};

TEST_F(FtpSessionTest, ListsAFolderWithoutDotEntriesAndMarksLinks)
{
    RFtpSession session("agent", Login());
    ASSERT_TRUE(session.Connect()) << session.LastError().toStdString();
    ASSERT_TRUE(session.ChangeRemoteDir("/plans")) << session.LastError().toStdString();
    EXPECT_EQ(session.CurrentDir(), "/plans");
    std::vector<RFtpEntry> entries;
    ASSERT_TRUE(session.ListEntries(entries)) << session.LastError().toStdString();
    // Each entry becomes its name with "/" for a folder and "@" for a link, so one comparison
    // checks names, order and kinds. "latest@" without a slash means that a link to a folder is
    // not reported as a folder.
    QStringList names;
    for (const RFtpEntry& e : entries)
        names << e.name + (e.isFolder ? "/" : "") + (e.isLink ? "@" : "");
    EXPECT_EQ(names, QStringList({"A101.pdf", "Civil/", "latest@", "notes.txt"}));
    // The first entry is A101.pdf, whose content "pdf-bytes" is 9 bytes long.
    EXPECT_EQ(entries[0].size, 9);
    EXPECT_EQ(entries[0].modified.date(), QDate(2023, 11, 4));

    ASSERT_TRUE(session.ChangeRemoteDir("/empty"));
    ASSERT_TRUE(session.ListEntries(entries)) << session.LastError().toStdString();
    // The vector still held the four entries of /plans before this call, so this also checks that
    // a listing replaces the old content instead of adding to it.
    EXPECT_TRUE(entries.empty());

    EXPECT_FALSE(session.ChangeRemoteDir("nothing"));
    EXPECT_FALSE(session.LastError().isEmpty());
    // A refused change leaves the session in the folder where it was.
    EXPECT_EQ(session.CurrentDir(), "/empty");
}

TEST_F(FtpSessionTest, GetsAndPutsFilesAndCreatesFolders)
{
    RFtpSession session("agent", Login());
    ASSERT_TRUE(session.Connect());
    // A name without a leading slash is taken from the current folder; the check of /plans/a/b
    // below depends on it.
    ASSERT_TRUE(session.ChangeRemoteDir("plans"));
    QByteArray got;
    ASSERT_TRUE(session.GetFile("A101.pdf", [&got](const char* d, qsizetype n) { got.append(d, n); return true; }));
    EXPECT_EQ(got, "pdf-bytes");
    EXPECT_FALSE(session.GetFile("gone.pdf", [](const char*, qsizetype) { return true; }));

    const QString local = QDir(vrnotest::MakeTempFolder()).filePath("scan 1.tif");
    ASSERT_TRUE(vrnotest::WriteFile(local, "scanned"));
    // The change must fail before the folder is created, otherwise its success afterwards would
    // prove nothing about CreateRemoteDir.
    EXPECT_FALSE(session.ChangeRemoteDir("a"));
    ASSERT_TRUE(session.CreateRemoteDir("a")) << session.LastError().toStdString();
    ASSERT_TRUE(session.ChangeRemoteDir("a"));
    ASSERT_TRUE(session.CreateRemoteDir("b"));
    ASSERT_TRUE(session.ChangeRemoteDir("b"));
    ASSERT_TRUE(session.PutFile(local, "scan 1.tif")) << session.LastError().toStdString();
    EXPECT_TRUE(server.HasFolder("/plans/a/b"));
    EXPECT_EQ(server.File("/plans/a/b/scan 1.tif"), "scanned");
    EXPECT_FALSE(session.CreateRemoteDir("/plans/a"));  // exists
    // Here the local file is missing, so the upload fails on this side and not at the server.
    EXPECT_FALSE(session.PutFile(local + ".none", "x.tif"));
}

TEST_F(FtpSessionTest, AWrongLoginOrHostFailsToConnect)
{
    RFtpSession wrong("agent", Login("nope"));
    EXPECT_FALSE(wrong.Connect());
    EXPECT_FALSE(wrong.LastError().isEmpty());
    // A host that would change what the address means reaches no server.
    const qsizetype before = server.Commands().size();
    RFtpSession odd("agent", {"127.0.0.1/x@evil", server.Port(), "pat", "pw;1"});
    EXPECT_FALSE(odd.Connect());
    // An unchanged count of commands shows that the host was refused before anything was sent to
    // the server.
    EXPECT_EQ(server.Commands().size(), before);
}

}  // namespace
