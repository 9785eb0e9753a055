// The project dialog: a new project's folder choice, the checks of OK with their messages, the
// record it hands back, the scale list, and the end codes of its buttons.
#include "projects/dialogs/DlgProject.h"

#include "foundation/DateText.h"
#include "foundation/MsgBox.h"
#include "foundation/SbvPrefs.h"
#include "platform/testing/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Drives the project dialog mostly by calling its handlers directly and reading its controls by
// number; one test runs exec(). The fixture fills the services that the dialogs share: a test sets
// `chosen` to answer the folder choice and reads `captions` to see that it was asked. The usual
// order is SetProj, OnInitDialog, edits, then a handler such as OnOK, after which result() and
// GetProj() tell the outcome. An RMsgBoxRecorder made before the handler runs collects the
// messages and answers the questions.
class DlgProjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = vrnotest::MakeTempFolder();
        auto& s = CDlgProject::GetServices();
        // The services are one object for the whole process, so it is emptied first and a hook
        // left by another test cannot take part.
        s = {};
        s.standardScales = [] { return QStringList{"1/4\" = 1'-0\"", "1/8\" = 1'-0\"", "1:100"}; };
        // The caption is recorded before the answer is decided, so a cancelled choice is counted
        // too. An empty `chosen` plays the cancel.
        s.chooseFolder = [this](const QString& caption, const QString& start, QString& out) {
            captions << caption;
            if (chosen.isEmpty())
                return false;
            out = chosen;
            return true;
        };
    }
    // The folder hook holds `this`, so it must be gone before the fixture is destroyed.
    void TearDown() override { CDlgProject::GetServices() = {}; }

    // The cast is unchecked: the id must belong to a line edit.
    QLineEdit* Edit(CDlgProject& dlg, int id) { return static_cast<QLineEdit*>(dlg.Control(id)); }

    QString base;
    QString chosen;
    QStringList captions;
};

// A stored project whose scale is one of the standard entries, so it can be selected in the list.
// Tests that need another start change one field of the copy they get.
CSbvProj Existing(const QString& folder)
{
    CSbvProj p;
    p.ProjID = "41";
    p.Desc = "Clinic";
    p.Folder = folder;
    p.Scale = "1:100";
    p.BidDate = 0;
    p.ProjSize = 1200;
    return p;
}

}  // namespace

TEST_F(DlgProjectTest, NewProjectWhoseFolderChoiceIsCancelledEndsBeforeItShows)
{
    // `chosen` is still empty, so the folder hook returns false. That makes exec() return by
    // itself, with nobody there to close the dialog.
    CDlgProject dlg;
    dlg.SetProj(nullptr);
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    EXPECT_FALSE(dlg.isVisible());
    ASSERT_EQ(captions.size(), 1);
    EXPECT_EQ(captions[0], "Select a folder for project");
}

TEST_F(DlgProjectTest, NewProjectGetsItsFolderCreatedAndItsValuesStored)
{
    // New project folders go below the base folder for new projects.
    GetAppPrefs()->WriteStr("FolderProjNew", base);
    // Only the path is chosen here; nothing creates the folder, so OK has to ask about it later.
    chosen = QDir(base).filePath("Harbor Bridge");
    CDlgProject dlg;
    dlg.SetProj(nullptr);
    ASSERT_TRUE(dlg.OnInitDialog());
    // The dialog is never shown in this test, so isVisible() would be false for every control.
    // isVisibleTo() tells whether the control would appear along with its dialog.
    EXPECT_FALSE(dlg.Control(3000)->isVisibleTo(&dlg));  // no "Delete Project" for a new one
    EXPECT_TRUE(dlg.Control(3003)->isVisibleTo(&dlg));
    EXPECT_EQ(Edit(dlg, 3005)->text(), "Harbor Bridge");
    const QString folder = dlg.GetProj().Folder;
    ASSERT_EQ(folder, QDir(base).filePath("Harbor Bridge"));
    // Choosing the folder does not make it; that waits for OK and the answer to its question.
    EXPECT_FALSE(QFileInfo::exists(folder));
    Edit(dlg, 3015)->setText("City Works");
    Edit(dlg, 3019)->setText("3/4/27 14:30");
    Edit(dlg, 3021)->setText("5000");
    // The service lists the 1/8" scale at index 1, but the combo box has it at index 2, one place
    // further down.
    static_cast<QComboBox*>(dlg.Control(3004))->setCurrentIndex(2);

    RMsgBoxRecorder rec;
    // The answer is queued before OnOK, because the question comes up inside that call.
    rec.QueueAnswer(IDYES);
    dlg.OnOK();
    // The whole list is compared, so a second message would fail the test as well.
    EXPECT_EQ(rec.Texts(), QStringList{QStringLiteral("Folder \"%1\" doesn't exist.  Create it?").arg(QDir::toNativeSeparators(folder))});
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    const CSbvProj& p = dlg.GetProj();
    EXPECT_EQ(p.Customer, "City Works");
    EXPECT_EQ(p.ProjSize, 5000.0);
    EXPECT_EQ(p.Scale, "1/8\" = 1'-0\"");
    EXPECT_EQ(FormatDateTimeText(p.BidDate), "03/04/27 14:30");
    EXPECT_EQ(dlg.GetAutoBackup(), 1);
}

TEST_F(DlgProjectTest, OkChecksEachValueAndStaysOpen)
{
    CDlgProject dlg;
    // The folder exists on disk, so the question about creating one cannot mix with the messages
    // checked here.
    CSbvProj proj = Existing(base);
    dlg.SetProj(&proj);
    ASSERT_TRUE(dlg.OnInitDialog());
    EXPECT_EQ(dlg.Control(3001)->property("text").toString(), "Move...");
    EXPECT_EQ(Edit(dlg, 3021)->text(), "1200");
    EXPECT_EQ(static_cast<QComboBox*>(dlg.Control(3004))->currentText(), "1:100");
    struct Case {
        int control;
        QString text;
        QString message;
    } cases[] = {
        {3021, "12.5", "Project Size must be a numeric value with no commas or decimals."},
        {3021, "1,200", "Project Size must be a numeric value with no commas or decimals."},
    };
    for (const Case& c : cases) {
        // A new recorder for each case keeps the messages of the case before out of the
        // comparison.
        RMsgBoxRecorder rec;
        Edit(dlg, c.control)->setText(c.text);
        // The result is set back to 0 so that the check after OnOK sees what this call did.
        dlg.setResult(0);
        dlg.OnOK();
        EXPECT_EQ(rec.Texts(), QStringList{c.message}) << c.text.toStdString();
        EXPECT_EQ(dlg.result(), 0);
    }
    // A valid size goes back in, which leaves the bid date as the one value that can hold up
    // OnBrowse.
    Edit(dlg, 3021)->setText("900");
    // "Move..." with a bid date that does not parse stays open.
    RMsgBoxRecorder rec;
    // There is no month 13 and no day 45, so the text cannot be read as a date.
    Edit(dlg, 3019)->setText("13/45/27");
    dlg.OnBrowse();
    ASSERT_EQ(rec.Texts().size(), 1);
    EXPECT_EQ(dlg.result(), 0);
    // An empty bid date is accepted, so the same handler now ends the dialog with the code for
    // moving.
    Edit(dlg, 3019)->clear();
    dlg.OnBrowse();
    EXPECT_EQ(dlg.result(), CDlgProject::EndMove);
}

TEST_F(DlgProjectTest, ScaleWithoutAStandardEntryIsKept)
{
    CDlgProject dlg;
    CSbvProj proj = Existing(base);
    proj.Scale = "3/32\" = 1'-0\"";
    dlg.SetProj(&proj);
    ASSERT_TRUE(dlg.OnInitDialog());
    // An index of -1 means that no entry is selected. OnOK must then leave the stored scale alone
    // instead of taking an empty text from the list.
    EXPECT_EQ(static_cast<QComboBox*>(dlg.Control(3004))->currentIndex(), -1);
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetProj().Scale, "3/32\" = 1'-0\"");
}

TEST_F(DlgProjectTest, DeleteEndsWithItsCodeAndFtpSetupOnANewProjectKeepsTheRemoteId)
{
    {
        CDlgProject dlg;
        CSbvProj proj = Existing(base);
        dlg.SetProj(&proj);
        ASSERT_TRUE(dlg.OnInitDialog());
        EXPECT_TRUE(dlg.Control(3000)->isVisibleTo(&dlg));
        dlg.OnDeleteProject();
        EXPECT_EQ(dlg.result(), CDlgProject::EndDelete);
    }
    // Returning true plays a setup that was kept, which is what gives the dialog its FTP site
    // below.
    CDlgProject::GetServices().editFtpSite = [](RProjFtpSite& site, const CSbvProj&) {
        site.address = "ftp.example.test";
        return true;
    };
    // A new project needs an answered folder choice, otherwise OnInitDialog has no folder to go on
    // with.
    chosen = base;
    CDlgProject dlg;
    dlg.SetProj(nullptr);
    ASSERT_TRUE(dlg.OnInitDialog());
    // The base folder exists, so OnOK gets through without a question about creating it.
    dlg.GetProj().Folder = base;
    dlg.OnFtpSetup();
    ASSERT_TRUE(dlg.GetFtpSite().has_value());
    EXPECT_TRUE(static_cast<QCheckBox*>(dlg.Control(3002))->isChecked());
    EXPECT_FALSE(static_cast<QCheckBox*>(dlg.Control(3003))->isChecked());
    RMsgBoxRecorder rec;
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.GetProj().RemoteID.isEmpty());
    EXPECT_EQ(dlg.GetProj().AutoSave, 1);
}

TEST_F(DlgProjectTest, EveryCheckRunsAndTheLastFailureGivesTheOnlyMessage)
{
    CDlgProject dlg;
    // Two values are wrong at once, the empty folder and the size with a comma, while the bid date
    // is good.
    CSbvProj proj = Existing(QString());
    dlg.SetProj(&proj);
    ASSERT_TRUE(dlg.OnInitDialog());
    Edit(dlg, 3019)->setText("1/2/24");
    Edit(dlg, 3021)->setText("1,000");
    {
        RMsgBoxRecorder rec;
        // Both failures are found, but only the size is reported. The later failure replaces the
        // earlier one, in the message and in the focus.
        EXPECT_FALSE(dlg.Validate());
        EXPECT_EQ(rec.Texts(), QStringList{"Project Size must be a numeric value with no commas or decimals."});
        // focusWidget() gives the child that last asked for the focus, which works although the
        // dialog is not shown.
        EXPECT_EQ(dlg.focusWidget(), dlg.Control(3021));
    }
    // The bid date that parsed is shown in its normal form.
    EXPECT_EQ(Edit(dlg, 3019)->text(), "01/02/24 00:00");
    // With the size corrected, the missing folder is the last failure and so gets its message.
    Edit(dlg, 3021)->setText("1000");
    RMsgBoxRecorder rec;
    EXPECT_FALSE(dlg.Validate());
    EXPECT_EQ(rec.Texts(), QStringList{"No folder specified"});
    EXPECT_EQ(dlg.focusWidget(), dlg.Control(3001));
}

TEST_F(DlgProjectTest, ExtensionDefaultsGoToTheProjectOnlyWhenEditedAndKept)
{
    bool keep = false;
    QStringList saved;
    auto& s = CDlgProject::GetServices();
    // `keep` is held by reference, so the test can change the answer between two calls of the same
    // hook.
    s.editExtDefaults = [&keep](bool, QWidget*) { return keep; };
    s.saveExtDefaults = [&saved](const QString& projId) { saved << projId; };
    CDlgProject dlg;
    const CSbvProj proj = Existing(base);
    dlg.SetProj(&proj);
    // The defaults have not been opened yet, so this call has nothing to save.
    dlg.SaveExtProjDflts(QStringLiteral("41"));
    dlg.OnEditExtDflts();
    dlg.SaveExtProjDflts(QStringLiteral("41"));
    EXPECT_TRUE(saved.isEmpty()) << "opened but not kept";
    keep = true;
    dlg.OnEditExtDflts();
    EXPECT_TRUE(dlg.HasKeptExtDflts());
    // An empty project id saves nothing and does not use up the kept defaults: the next call still
    // hands them over.
    dlg.SaveExtProjDflts(QString());
    EXPECT_TRUE(saved.isEmpty()) << "no project to give them to";
    dlg.SaveExtProjDflts(QStringLiteral("57"));
    // The second call adds nothing, so the list holds "57" once: kept defaults are given away a
    // single time.
    dlg.SaveExtProjDflts(QStringLiteral("57"));
    EXPECT_EQ(saved, QStringList{"57"});
}

TEST_F(DlgProjectTest, ButtonsOfDialogsTheProgramLacksShowDisabled)
{
    auto& s = CDlgProject::GetServices();
    const CSbvProj proj = Existing(base);
    struct Case {
        bool ftp, ext, wbs;
    };
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, false}}) {
        // The hooks outlast each round's dialog, so all three are cleared before the case sets its
        // own.
        s.editFtpSite = nullptr;
        s.editExtDefaults = nullptr;
        s.editWbsDefaults = nullptr;
        // What enables a button is that its hook exists, not what the hook returns: these return
        // false and the button is still enabled.
        if (c.ftp)
            s.editFtpSite = [](RProjFtpSite&, const CSbvProj&) { return false; };
        if (c.ext)
            s.editExtDefaults = [](bool, QWidget*) { return false; };
        if (c.wbs)
            s.editWbsDefaults = [](QWidget*) {};
        // The dialog is built after the hooks are in place. For {true, false, true} controls 3014
        // and 3025 are enabled and 3024 is not.
        CDlgProject dlg;
        dlg.SetProj(&proj);
        ASSERT_TRUE(dlg.OnInitDialog());
        EXPECT_EQ(dlg.Control(3014)->isEnabled(), c.ftp);
        EXPECT_EQ(dlg.Control(3024)->isEnabled(), c.ext);
        EXPECT_EQ(dlg.Control(3025)->isEnabled(), c.wbs);
    }
}
