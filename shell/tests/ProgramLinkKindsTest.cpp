// Link and information files handed to the running program that are not project transfers:
// each kind goes to its reader; a kind whose reader is not there is answered with a message
// and left alone; a reader's long error is cut; only copies made for the hand-over are deleted;
// a link the readers cannot use is answered with the reader's message and changes nothing.
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/projects/SbvDwgTag.h"
#include "online/http/ProxySet.h"
#include "platform/testing/LocalHttpServer.h"
#include "platform/testing/TestEnv.h"
#include "shell/CmdMgr.h"
#include "shell/LinkFileHooks.h"
#include "shell/MainFrame.h"
#include "shell/ShellIds.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

class ProgramLinkKindsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddProject(QString(), QStringLiteral("Mall"));
        AddDrawing(m_proj, QStringLiteral("A Ground Floor"));
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
        m_saved = GetLinkFileHooks();
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        GetLinkFileHooks() = m_saved;
    }
    // A file of the name in the folder, as a browser or a mail program leaves it.
    static QString Leave(const QString& folder, const QString& name)
    {
        QDir().mkpath(folder);
        const QString path = folder + u'/' + name;
        EXPECT_TRUE(vrnotest::WriteFile(path, "<link/>"));
        return path;
    }
    void Hand(const QString& path)
    {
        m_boxes->Clear();
        m_app->GetFrame()->SetOpenPath(path);
        m_app->GetFrame()->OnCommand(RCmd::OpenLinkFile);
    }
    static QString Documents() { return vrnotest::TestRoot() + QStringLiteral("/home/Documents"); }

    RLinkFileHooks m_saved;
    QString m_proj;
};

TEST_F(ProgramLinkKindsTest, AKindWithoutItsReaderIsAnsweredAndTheFileStays)
{
    ASSERT_TRUE(StartProgram());
    // The start requires the PlanLink, MHC and Pantera readers; they go afterwards so that their
    // kinds are missing too.
    GetLinkFileHooks().openPlanLink = nullptr;
    GetLinkFileHooks().openMhcLaunch = nullptr;
    GetLinkFileHooks().openPanteraLink = nullptr;
    struct Case {
        QString folder;
        const char* name;
        const char* kind;
    };
    const Case cases[] = {
        {Documents(), "Tower.plnlnk", "PlanLink"},
        {Documents(), "Tower.PNLLNK", "PlanLink"},
        {Documents(), "Bid.mhctl", "MHC launch"},
        {Documents(), "Bid.vnxptr", "Pantera"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Leave(c.folder, QString::fromLatin1(c.name));
        Hand(path);
        const QStringList texts = m_boxes->Texts();
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts[0].contains(path));
        EXPECT_TRUE(texts[0].contains(QLatin1String("not available")));
        EXPECT_TRUE(texts[0].contains(QLatin1String(c.kind))) << qPrintable(texts[0]);
        EXPECT_TRUE(QFile::exists(path));
    }
}

TEST_F(ProgramLinkKindsTest, EachKindReachesItsReader)
{
    QStringList calls;
    // The start installs the readers that are built; these stand in for them from then on.
    ASSERT_TRUE(StartProgram());
    RLinkFileHooks& links = GetLinkFileHooks();
    links.openPlanLink = [&calls](const QString& p) { calls << QStringLiteral("plan ") + QFileInfo(p).fileName(); };
    links.openMhcLaunch = [&calls](const QString& p) { calls << QStringLiteral("mhc ") + QFileInfo(p).fileName(); };
    links.openPanteraLink = [&calls](const QString& p) { calls << QStringLiteral("pantera ") + QFileInfo(p).fileName(); };
    links.openDnldLink = [&calls](const QString& p, QString&) {
        calls << QStringLiteral("dnld ") + QFileInfo(p).fileName();
        return true;
    };
    links.openShareFile = [&calls](const QString& p, QString&) {
        calls << QStringLiteral("share ") + QFileInfo(p).fileName();
        return true;
    };
    for (const char* name : {"a.plnlnk", "b.pnllnk", "c.mhctl", "d.vnxptr", "e.vnxftp", "f.osx", "g.vnxxml"})
        Hand(Leave(Documents(), QString::fromLatin1(name)));
    EXPECT_EQ(calls, (QStringList{"plan a.plnlnk", "plan b.pnllnk", "mhc c.mhctl", "pantera d.vnxptr",
                                  "dnld e.vnxftp", "dnld f.osx", "share g.vnxxml"}));
    EXPECT_TRUE(m_boxes->Texts().isEmpty());
}

TEST_F(ProgramLinkKindsTest, ALongErrorIsCutAndOnlyAHandOverCopyIsDeleted)
{
    QString error = QString(1500, u'x');
    GetLinkFileHooks().openDnldLink = [&error](const QString&, QString& e) {
        e = error;
        return false;
    };
    ASSERT_TRUE(StartProgram());

    const QString copy = Leave(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
                               QStringLiteral("Plans.vnxftp"));
    Hand(copy);
    ASSERT_EQ(m_boxes->Texts().size(), 1);
    EXPECT_EQ(m_boxes->Texts()[0], QString(1000, u'x') + QStringLiteral("\n (truncated)"));
    EXPECT_FALSE(QFile::exists(copy));

    // An error shorter than the limit is shown whole; the user's own file is kept.
    error = QString(999, u'y');
    const QString own = Leave(Documents(), QStringLiteral("Plans.vnxftp"));
    Hand(own);
    ASSERT_EQ(m_boxes->Texts().size(), 1);
    EXPECT_EQ(m_boxes->Texts()[0], error);
    EXPECT_TRUE(QFile::exists(own));

    // A reader with nothing to tell shows nothing.
    error.clear();
    Hand(Leave(GetUserTempFolder(), QStringLiteral("Order.osx")));
    EXPECT_TRUE(m_boxes->Texts().isEmpty());
}

TEST_F(ProgramLinkKindsTest, ALinkItsReaderCannotUseIsAnsweredAndChangesNothing)
{
    FreeProxySet();
    vrnotest::LocalHttpServer server;
    server.Route("/list", {200, "<isqft/>", {}});
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitFor([this] { return Mgr().GetCurProjId() == m_proj; }));
    const auto storedDwgs = [this] {
        CSbvDwgTagArray rows;
        CSbvProjDBMgr::Get()->ListDwgTags(rows, m_proj, false, true);
        return rows.size();
    };
    const std::size_t dwgs = storedDwgs();
    QDir().mkpath(Documents());
    struct Case {
        const char* name;
        QByteArray text;
        const char* message;  // %1: the file's path
    };
    const Case cases[] = {
        {"plans.osx", "<html><!--OSTXML--></html>", "Invalid data in \"%1\":\n    <html><!--OSTXML--></html>"},
        {"site.vnxftp", "<html><!--VNXFTP--></html>", "Invalid data in \"%1\":\n    <html><!--VNXFTP--></html>"},
        {"list.vnxxml", "<isqft><dwg></isqft>", "Can't load file \"%1\""},
        {"plans.osx", "<!--OSTXML file:///etc/passwd -->",
         "Unable to read URL:\n    file:///etc/passwd\n\nOnly web addresses are read"},
        {"plans.osx", "<!--OSTXML ftp://127.0.0.1/list -->",
         "Unable to read URL:\n    ftp://127.0.0.1/list\n\nOnly web addresses are read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString path = Documents() + u'/' + QString::fromLatin1(c.name);
        ASSERT_TRUE(vrnotest::WriteFile(path, c.text));
        Hand(path);
        EXPECT_EQ(m_boxes->Texts(), QStringList{QString::fromLatin1(c.message).replace(QLatin1String("%1"), path)});
        EXPECT_EQ(Mgr().GetCurProjId(), m_proj);
        EXPECT_EQ(storedDwgs(), dwgs);
    }
    EXPECT_TRUE(server.Requests().isEmpty()) << "nothing was fetched";
    // The same kind of link naming a web address is read.
    const QString good = Documents() + QStringLiteral("/good.osx");
    ASSERT_TRUE(vrnotest::WriteFile(good, "<!--OSTXML " + server.Url("/list").toUtf8() + " -->"));
    Hand(good);
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << m_boxes->Texts().join("|").toStdString();
    EXPECT_EQ(server.Requests().size(), 1);
    FreeProxySet();
}

}  // namespace
