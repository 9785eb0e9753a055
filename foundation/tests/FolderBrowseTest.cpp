// The folder browser's warning outside its root folder, its result, and the HTML control that
// refuses navigations.
#include "foundation/MsgBox.h"
#include "foundation/widgets/FolderBrowse.h"
#include "foundation/widgets/HtmlCtrl.h"
#include "platform/testing/TestEnv.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// Drives a folder dialog and an HTML control without a user. Browse blocks while its dialog is
// open, so WhenModalShows is given the steps beforehand and runs them on the dialog when it
// appears. A recorder catches the message boxes raised meanwhile. The HTML test puts a control in
// the place of a numbered placeholder and refuses its navigation.
TEST(FolderBrowse, WarnsOutsideTheRootAndReturnsTheChoice)
{
    const QDir base(vrnotest::MakeTempFolder());
    base.mkpath("Projects/Job1");
    base.mkpath("Other");
    const QString root = base.filePath("Projects");
    CRFolderBrowse browse;
    EXPECT_EQ(browse.m_strMessage, "Folder selection not allowed");
    browse.m_strInitial = root;
    RMsgBoxRecorder rec;
    vrnotest::WhenModalShows([&](QWidget* shown) {
        auto* dlg = qobject_cast<QFileDialog*>(shown);
        ASSERT_NE(dlg, nullptr);
        emit dlg->currentChanged(base.filePath("Projects/Job1"));
        EXPECT_TRUE(rec.Texts().isEmpty());
        emit dlg->currentChanged(base.filePath("Other"));
        EXPECT_EQ(rec.Texts(), QStringList{"Keep to the project folders"});
        ASSERT_EQ(rec.Requests().size(), 1u);
        EXPECT_EQ(rec.Requests()[0].caption, "Veltrano Corvada");
        vrnotest::ChooseFile(*dlg, base.filePath("Other"));
    });
    const QString message = "Keep to the project folders";
    ASSERT_TRUE(browse.Browse("Select a folder", false, &root, &message));
    EXPECT_EQ(browse.m_strResult, base.filePath("Other"));

    vrnotest::WhenModalShows([](QWidget* shown) { static_cast<QDialog*>(shown)->reject(); });
    EXPECT_FALSE(browse.Browse("Select a folder", true, nullptr, nullptr));
    EXPECT_TRUE(browse.m_strResult.isEmpty());
}

namespace {

// Refuses each navigation and keeps its target, so a test can see that the control asked before
// leaving the page.
class StayHtml : public CRHtmlCtrl {
public:
    bool AllowNavigate(const QUrl& target) override
    {
        asked << target.toString();
        return false;
    }
    QStringList asked;
};

}  // namespace

TEST(HtmlCtrl, RefusedNavigationsKeepThePageAndThePlaceholderIsReplaced)
{
    QDialog dlg;
    auto* layout = new QVBoxLayout(&dlg);
    auto* holder = new QWidget(&dlg);
    // The placeholder is found by its item number written as the object name. 4242 matches no
    // child, so the first call fails; the second takes over the name and the parent.
    holder->setObjectName("1190");
    layout->addWidget(holder);
    StayHtml html;
    EXPECT_FALSE(html.CreateOverItem(4242, &dlg));
    ASSERT_TRUE(html.CreateOverItem(1190, &dlg));
    EXPECT_EQ(html.parentWidget(), &dlg);
    EXPECT_EQ(html.objectName(), "1190");
    html.setHtml("<p>News</p><a href='https://example.invalid/x'>more</a>");
    // The target reaches AllowNavigate, which returns false, so the text set above must still be
    // there.
    html.setSource(QUrl("https://example.invalid/x"));
    EXPECT_EQ(html.asked, QStringList{"https://example.invalid/x"});
    EXPECT_TRUE(html.toPlainText().contains("News"));
    // Takes the stack object off the dialog, since a parent deletes its children.
    html.setParent(nullptr);
}
