// Project folder selection: new folder names refused with the bad character and its position,
// the tree showing one clean branch, the root restriction compared part by part, ".zip" files
// as a choice only when asked for, and the system browser taking over with "UseDirPick".
#include "projects/dialogs/DlgRFolder.h"
#include "projects/dialogs/DlgRNewFolder.h"
#include "projects/dialogs/TreeCtrlFolder.h"

#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/testing/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Tests the folder selection, its tree and the new-folder prompt on real folders made for each
// test. Some tests set the start values, call OnInitDialog and accept() directly. Those that go
// through SelectProjectFolder would block in a modal loop, so WhenShown is started first: it looks
// every 10 ms for an active modal widget of type Dlg, runs the action once and then stops. With
// 200 retries it gives up after about two seconds, without a failure of its own. The action has to
// close the dialog, or the blocked call does not return.
template <class Dlg>
void WhenShown(std::function<void(Dlg&)> action, int triesLeft = 200)
{
    QTimer::singleShot(10, [action, triesLeft] {
        if (auto* dlg = dynamic_cast<Dlg*>(QApplication::activeModalWidget()))
            action(*dlg);
        else if (triesLeft > 0)
            WhenShown<Dlg>(action, triesLeft - 1);
    });
}

class DlgRFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Paths are compared as text below, so links in the temporary path are resolved once here.
        m_base = QDir(vrnotest::MakeTempFolder(QStringLiteral("folders"))).canonicalPath();
        // "Project2" begins with the letters of "Proj", which shows whether paths are compared by
        // whole names or only by their first characters.
        for (const char* sub : {"Proj/Sub", "Proj/.hidden", "Project2", "Other"})
            QDir().mkpath(m_base + QLatin1Char('/') + QLatin1String(sub));
        // The upper-case extension checks that zip files are found whatever their case, and the
        // file also serves as a name already taken.
        vrnotest::WriteFile(m_base + QStringLiteral("/Plans.ZIP"), "zip");
    }
    void TearDown() override
    {
        // The hook set by the last test holds references to its local variables, so it must not
        // outlive that test.
        FolderBrowseService() = nullptr;
        // The preference is stored, so left at "1" it would send later folder choices to the
        // system browser.
        GetAppPrefs()->WriteStr(RPref::UseDirPick, QStringLiteral("0"));
    }
    static QStringList Children(CRTreeCtrlFolder& tree, const QString& path)
    {
        QStringList names;
        // A path that is not in the tree gives an empty list, the same as a folder without
        // children.
        if (QTreeWidgetItem* item = tree.FindItem(path)) {
            for (int i = 0; i < item->childCount(); ++i)
                names << item->child(i)->text(0);
        }
        return names;
    }
    QString m_base;
};

}  // namespace

TEST_F(DlgRFolderTest, NewFolderNamesAreCheckedBeforeTheFolderIsMade)
{
    // Positions count from 1: in "Plans:2" the colon has index 5 and is reported as 6. A name is
    // also taken when a file has it, not just a folder.
    const struct {
        const char* name;
        const char* message;
    } bad[] = {
        {"Plans:2", "The character \":\" (at position 6)\nis not allowed in folder names."},
        {"*old", "The character \"*\" (at position 1)\nis not allowed in folder names."},
        {"Other", "A folder or file with that name already exists"},
        {"Plans.ZIP", "A folder or file with that name already exists"},
    };
    for (const auto& b : bad) {
        RMsgBoxRecorder box;
        CDlgRNewFolder dlg(m_base);
        dlg.GetNameEdit()->setText(QLatin1String(b.name));
        dlg.accept();
        // A refused name leaves the result at 0, so the user can correct it in the same dialog.
        EXPECT_EQ(dlg.result(), 0) << b.name;
        EXPECT_EQ(box.Texts(), QStringList{QLatin1String(b.message)});
    }
    CDlgRNewFolder dlg(m_base);
    dlg.GetNameEdit()->setText(QStringLiteral("Phase 2"));
    // accept() makes the folder on disk itself, so the path can be used as soon as it returns.
    dlg.accept();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.GetPath(), m_base + QStringLiteral("/Phase 2"));
    EXPECT_TRUE(QFileInfo(dlg.GetPath()).isDir());
}

TEST_F(DlgRFolderTest, TheTreeShowsOneBranchDownToTheCleanStartFolder)
{
    // The same folder in three spellings: plain, with outer spaces and doubled or trailing
    // slashes, and with backslashes throughout. Each must select the same item.
    for (const QString& start : {m_base + QStringLiteral("/Proj"), QStringLiteral("  ") + m_base + QStringLiteral("//Proj/ "),
                                 QString(m_base + QStringLiteral("/Proj\\")).replace(QLatin1Char('/'), QLatin1Char('\\'))}) {
        SCOPED_TRACE(qPrintable(start));
        CDlgRFolder dlg;
        // The start folder has to be set before OnInitDialog, which builds the branch from it.
        dlg.m_strStart = start;
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.GetTree()->GetSelectedPath(), m_base + QStringLiteral("/Proj"));
        // Hidden sub-folders are listed; the parent shows only the branch.
        EXPECT_EQ(Children(*dlg.GetTree(), m_base + QStringLiteral("/Proj")), (QStringList{".hidden", "Sub"}));
        // "Other" and "Project2" exist next to "Proj" but stay out of the tree while "Proj" is
        // selected.
        EXPECT_EQ(Children(*dlg.GetTree(), m_base), QStringList{"Proj"});
    }
    // Moving up lists the siblings; choosing one of them keeps that branch alone.
    CDlgRFolder dlg;
    dlg.m_strStart = m_base + QStringLiteral("/Proj");
    dlg.OnInitDialog();
    CRTreeCtrlFolder& tree = *dlg.GetTree();
    // Changing the current item from code has the same effect as a click, so the tree lists the
    // children again here.
    tree.setCurrentItem(tree.FindItem(m_base));
    EXPECT_EQ(Children(tree, m_base), (QStringList{"Other", "Proj", "Project2"}));
    // This item is there only because the step before listed the siblings.
    tree.setCurrentItem(tree.FindItem(m_base + QStringLiteral("/Other")));
    EXPECT_EQ(Children(tree, m_base), QStringList{"Other"});
    dlg.accept();
    EXPECT_EQ(dlg.GetChosen(), m_base + QStringLiteral("/Other"));
}

TEST_F(DlgRFolderTest, TheRootRestrictionComparesWholeFolderNames)
{
    CDlgRFolder dlg;
    dlg.m_strStart = m_base + QStringLiteral("/Proj");
    dlg.m_strRoot = m_base + QStringLiteral("/Proj");
    dlg.m_strRootMessage = QStringLiteral("Stay in the project folder");
    dlg.OnInitDialog();
    CRTreeCtrlFolder& tree = *dlg.GetTree();
    EXPECT_TRUE(tree.IsAllowed(m_base + QStringLiteral("/Proj/Sub")));
    // Compared as plain text, "Project2" would pass as lying below "Proj"; compared part by part,
    // the two names differ.
    EXPECT_FALSE(tree.IsAllowed(m_base + QStringLiteral("/Project2")));
    EXPECT_FALSE(tree.IsAllowed(QStringLiteral("/")));
    // The recorder must exist before the selection changes, because the message comes up during
    // that call.
    RMsgBoxRecorder box;
    // The folders above the root are still shown as part of the branch, so one can be selected and
    // has to be refused.
    tree.setCurrentItem(tree.FindItem(m_base));
    EXPECT_EQ(box.Texts(), QStringList{"Stay in the project folder"});
    EXPECT_EQ(tree.GetSelectedPath(), m_base + QStringLiteral("/Proj")) << "the selection returns";
    tree.setCurrentItem(tree.FindItem(m_base + QStringLiteral("/Proj/Sub")));
    dlg.accept();
    EXPECT_EQ(dlg.GetChosen(), m_base + QStringLiteral("/Proj/Sub"));
}

TEST_F(DlgRFolderTest, AZipFileIsAChoiceOnlyWhenAskedForAndOnlyWhenConfirmed)
{
    const QString zip = m_base + QStringLiteral("/Plans.ZIP");
    {
        CDlgRFolder dlg;
        dlg.m_strStart = m_base;
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.GetTree()->FindItem(zip), nullptr);
    }
    CDlgRFolder dlg;
    dlg.m_strStart = m_base;
    // Like the start folder, this is set before OnInitDialog fills the tree.
    dlg.m_bZipFiles = true;
    dlg.OnInitDialog();
    ASSERT_NE(dlg.GetTree()->FindItem(zip), nullptr);
    dlg.GetTree()->setCurrentItem(dlg.GetTree()->FindItem(zip));
    const QString question = QStringLiteral("Do you wish to set up a new project\nusing the files in this zip file:\n   ") + zip;
    RMsgBoxRecorder box;
    // No leaves the dialog open with the zip file still selected, so the second accept() asks the
    // same question again.
    box.QueueAnswer(IDNO);
    dlg.accept();
    EXPECT_EQ(dlg.result(), 0);
    box.QueueAnswer(IDYES);
    dlg.accept();
    // One recorder spans both calls, so the question must appear exactly twice.
    EXPECT_EQ(box.Texts(), (QStringList{question, question}));
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.GetChosen(), zip);
}

TEST_F(DlgRFolderTest, ANewFolderMadeFromTheDialogBecomesTheChoice)
{
    // This is queued before SelectProjectFolder, which returns only after its dialog has closed.
    WhenShown<CDlgRFolder>([](CDlgRFolder& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QLatin1String("Select the Project folder"));
        // The inner wait must be started before the click: the click opens the naming dialog and
        // comes back only when that one is closed.
        WhenShown<CDlgRNewFolder>([](CDlgRNewFolder& named) {
            named.GetNameEdit()->setText(QStringLiteral("Tower"));
            named.accept();
        });
        dlg.GetNewFolderButton()->click();
        // By now the tree has the new folder selected, so accepting returns "Tower" and not the
        // start folder.
        dlg.accept();
    });
    // The variable works both ways: it gives the start folder and receives the choice.
    QString folder = m_base + QStringLiteral("/Proj");
    ASSERT_TRUE(SelectProjectFolder(folder, true, QStringLiteral("Select the Project folder"), QString(), nullptr));
    EXPECT_EQ(folder, m_base + QStringLiteral("/Proj/Tower"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(DlgRFolderTest, WithUseDirPickTheSystemBrowserIsAskedInstead)
{
    GetAppPrefs()->WriteStr(RPref::UseDirPick, QStringLiteral("1"));
    QStringList asked;
    FolderBrowseService() = [&](const QString& title, const QString& start, const QString& root, const QString&,
                                QString& chosen) {
        asked << title << start << root;
        // The answer is built from the start folder that was passed in, so the final path also
        // proves that the start arrived.
        chosen = start + QStringLiteral("/Sub");
        return true;
    };
    bool ownShown = false;
    // Should the program's own dialog open after all, this closes it, so that the test fails
    // instead of hanging.
    WhenShown<CDlgRFolder>([&](CDlgRFolder& dlg) {
        ownShown = true;
        dlg.reject();
    }, 20);
    QString folder = m_base + QStringLiteral("/Proj");
    // The title is passed empty, yet the browser is given "Select Project Folder" as its default.
    ASSERT_TRUE(SelectProjectFolder(folder, true, QString(), QString(), nullptr, false, m_base));
    EXPECT_EQ(folder, m_base + QStringLiteral("/Proj/Sub"));
    EXPECT_EQ(asked, (QStringList{"Select Project Folder", m_base + QStringLiteral("/Proj"), m_base}));
    QApplication::processEvents();
    EXPECT_FALSE(ownShown);
}
