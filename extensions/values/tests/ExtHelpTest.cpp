// The help window of templates: a local page shows inside and fetches nothing remote, a web
// address only offers its link, and an empty link hides or closes the window by the keep-open
// box; the manager drives it through its slots.
#include "extensions/values/DlgExtHelp.h"
#include "extensions/values/ExtValDialogs.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/tests/FreshPrefs.h"
#include "guikit/tests/GuiTestUtil.h"
#include "model/extensions/tests/ExtTestKit.h"
#include "platform/testing/TestEnv.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

// Drives the help window mostly through the manager and reads back what its text view holds. SetUp
// installs the hooks that lead from the manager to the window. The window and the hooks outlive a
// single test, so TearDown deletes a window that is still there and empties the hooks before the
// base class cleans up.
class ExtHelpTest : public FreshPrefsTest {
protected:
    void SetUp() override
    {
        FreshPrefsTest::SetUp();
        InstallExtValueDialogs();
    }
    void TearDown() override
    {
        if (CDlgExtHelp* help = CDlgExtHelp::Find())
            delete help;
        GetExtHooks().showHelp = {};
        GetExtHooks().setHelpText = {};
        GetExtHooks().helpShown = {};
        FreshPrefsTest::TearDown();
    }
    static QString Page(const QByteArray& html)
    {
        const QString path = vrnotest::MakeTempFolder(QStringLiteral("help")) + QStringLiteral("/studs.html");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(html);
        return path;
    }
};

}  // namespace

TEST_F(ExtHelpTest, ALocalPageShowsInsideAndAWebAddressOnlyOffersItsLink)
{
    RExtStoreScope scope;
    CSbvExtStdFmla std;
    std.Desc = QStringLiteral("Studs");
    // The image address points at the local machine, so the test depends on no outside server.
    std.HelpLink = Page("<html><body><h1>Stud walls</h1><img src=\"http://127.0.0.1:9/x.png\"></body></html>");
    CSbvExtMgr::Get().ShowHelp(&std, true);
    CDlgExtHelp* help = CDlgExtHelp::Find();
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->View()->toPlainText().contains("Stud walls"));
    // Asks the view for the image directly: a null result shows that the view itself declines the
    // address, whatever the page layout did with it.
    EXPECT_TRUE(help->View()->loadResource(QTextDocument::ImageResource, QUrl("http://127.0.0.1:9/x.png")).isNull());

    std.HelpLink = QStringLiteral("https://help.example.com/studs");
    CSbvExtMgr::Get().ShowHelp(&std, true);
    EXPECT_EQ(CDlgExtHelp::Find(), help) << "one window";
    EXPECT_TRUE(help->View()->toHtml().contains("https://help.example.com/studs"));
    EXPECT_FALSE(help->View()->toPlainText().contains("Stud walls"));

    // A program named as the help is not shown as a page.
    std.HelpLink = QStringLiteral("/bin/sh");
    CSbvExtMgr::Get().ShowHelp(&std, true);
    EXPECT_EQ(help->View()->toPlainText(), "/bin/sh");
}

TEST_F(ExtHelpTest, AnEmptyLinkHidesTheWindowWhenKeptOpenAndClosesItOtherwise)
{
    for (const bool keep : {true, false}) {
        CDlgExtHelp::ShowHelp(QStringLiteral("Nail every 6 inches"));
        CDlgExtHelp* help = CDlgExtHelp::Find();
        ASSERT_TRUE(help);
        help->KeepOpenBox()->setChecked(keep);
        // Starts at -1, which matches neither expected value, so a preference that was never
        // written fails both passes.
        int stored = -1;
        GetAppPrefs()->ReadInt(RPref::DlgExtHelpKeepOpen, stored);
        EXPECT_EQ(stored, keep ? 1 : 0);
        CSbvExtMgr::Get().ShowHelp(nullptr, true);
        guitest::Flush();
        // An object released with deleteLater goes only when its DeferredDelete event is
        // delivered. Sending those events here settles the deletion before Find is asked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(CDlgExtHelp::IsShown());
        // Both passes end with nothing shown; they differ in whether the window object survives,
        // which it does only when the box was checked.
        EXPECT_EQ(CDlgExtHelp::Find() != nullptr, keep);
    }
}
