// The standards security setup dialog over the program's project database: what OK stores,
// the question on an empty password, and the temporary password of today.
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/testing/TestEnv.h"
#include "standards/SbvStdSec.h"
#include "standards/dialogs/DlgStdSecSetup.h"
#include "standards/tests/stdscases/StdsDbEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>

namespace {

const QString kPassword = QStringLiteral("Office 42");

// CSbvStdSec::Get() hands out one shared lock object, so the cases play a second computer by
// freeing it, blanking the remembered unlock and calling Get() again, which then has only the
// setup stored with the project to load. The two Stored helpers read the raw setting texts past
// the lock object, to show what was really written.
class DlgStdSecSetupDbTest : public StdsDbTest {
protected:
    // The lock object would otherwise carry its password and flags into the next case. It is freed
    // before the base class takes down the environment it was loaded from.
    void TearDown() override
    {
        CSbvStdSec::Free();
        StdsDbTest::TearDown();
    }
    QString StoredSetup()
    {
        QString text;
        m_mgr->GetProjPref(QString(), RProjPref::StdSecSetup, text, false);
        return text;
    }
    // The setting's name does not suggest it, but the remembered unlock is kept here: once it is
    // blanked and the lock is reloaded, the lock comes up Closed.
    QString StoredUnlock()
    {
        QString text;
        GetAppPrefs()->ReadStr(RPref::MainWndLayout, text);
        return text;
    }
    // No message box may wait for a person.
    RMsgBoxRecorder m_unexpected;
};

}  // namespace

TEST_P(DlgStdSecSetupDbTest, OkStoresOnlyTheSaltedHashAndTheChosenKinds)
{
    CSbvStdSec& lock = CSbvStdSec::Get();
    {
        // The dialog writes into the lock it is given, so the checks after this scope read the
        // lock and the stored texts, not the dialog.
        CDlgStdSecSetup dlg(lock);
        EXPECT_EQ(dlg.GetPasswordEdit()->echoMode(), QLineEdit::Password);
        dlg.GetShow()->setChecked(true);
        EXPECT_EQ(dlg.GetPasswordEdit()->echoMode(), QLineEdit::Normal);
        dlg.GetPasswordEdit()->setText(kPassword);
        dlg.GetProtect(CSbvStdSec::Layers)->setChecked(true);
        dlg.GetProtect(CSbvStdSec::Traces)->setChecked(true);
        // accept() is called directly, without exec(), so the OK handling runs at once and
        // result() tells whether it let the dialog close.
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    // Whoever sets the password is not shut out by it: the lock counts as opened by password
    // straight after OK.
    EXPECT_EQ(lock.GetMode(), CSbvStdSec::ByPassword);
    const QString setup = StoredSetup();
    EXPECT_TRUE(setup.startsWith(QLatin1String("pbkdf2-sha256$"))) << qPrintable(setup);
    for (const QString& stored : {setup, StoredUnlock()}) {
        EXPECT_FALSE(stored.isEmpty());
        EXPECT_FALSE(stored.contains(kPassword));
    }

    // Another computer loads the setup: closed, the two kinds protected, the password opens.
    CSbvStdSec::Free();
    // Both steps are needed: Free() drops the object in memory, and the blank text drops the
    // unlock this computer remembers.
    GetAppPrefs()->WriteStr(RPref::MainWndLayout, QString());
    CSbvStdSec& other = CSbvStdSec::Get();
    EXPECT_EQ(other.GetMode(), CSbvStdSec::Closed);
    EXPECT_TRUE(other.IsProtected(CSbvStdSec::Layers));
    EXPECT_TRUE(other.IsProtected(CSbvStdSec::Traces));
    EXPECT_FALSE(other.IsProtected(CSbvStdSec::Scales));
    EXPECT_TRUE(other.CheckPassword(kPassword));

    // Opened there, the dialog shows the kinds; an empty edit keeps the password.
    ASSERT_TRUE(other.OpenWith(kPassword));
    {
        CDlgStdSecSetup dlg(other);
        EXPECT_TRUE(dlg.GetPasswordEdit()->text().isEmpty());
        EXPECT_TRUE(dlg.GetProtect(CSbvStdSec::Layers)->isChecked());
        EXPECT_FALSE(dlg.GetProtect(CSbvStdSec::Scales)->isChecked());
        dlg.GetProtect(CSbvStdSec::Scales)->setChecked(true);
        // This recorder takes over from m_unexpected within its scope. The empty edit must not
        // raise the question about a missing password, because the lock already has one.
        RMsgBoxRecorder boxes;
        dlg.accept();
        EXPECT_TRUE(boxes.Texts().isEmpty());
    }
    // Only the part before the first comma is compared, since adding Scales changes the setup as a
    // whole. An equal first part means the hash was kept and not made again with a new salt.
    EXPECT_EQ(StoredSetup().section(QLatin1Char(','), 0, 0), setup.section(QLatin1Char(','), 0, 0));
    EXPECT_TRUE(CSbvStdSec::Get().GetFlag(CSbvStdSec::Scales));
    EXPECT_TRUE(CSbvStdSec::Get().CheckPassword(kPassword));
}

TEST_P(DlgStdSecSetupDbTest, AnEmptyPasswordIsConfirmedBeforeNothingIsProtected)
{
    CSbvStdSec& lock = CSbvStdSec::Get();
    CDlgStdSecSetup dlg(lock);
    dlg.GetProtect(CSbvStdSec::BidCodes)->setChecked(true);
    RMsgBoxRecorder boxes;
    // accept() shows its question before it returns, so the answer has to be waiting. After No the
    // dialog is not accepted and the ticked kind has not reached the lock, so the same dialog can
    // be accepted again.
    boxes.QueueAnswer(IDNO);
    dlg.accept();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("You haven't specified a password.\nThat means NO standards "
                                                        "will be protected.\n\nIs that what you intended?")});
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(lock.GetFlag(CSbvStdSec::BidCodes));
    boxes.QueueAnswer(IDYES);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // After Yes the ticked kind has no effect: without a password nothing is stored and nothing is
    // protected.
    EXPECT_FALSE(lock.HasPassword());
    EXPECT_TRUE(StoredSetup().isEmpty());
    EXPECT_FALSE(lock.IsProtected(CSbvStdSec::BidCodes));
}

TEST_P(DlgStdSecSetupDbTest, TheTemporaryPasswordOfTheTypedPasswordOpensALockSavedWithIt)
{
    CSbvStdSec& lock = CSbvStdSec::Get();
    CDlgStdSecSetup dlg(lock);
    dlg.GetPasswordEdit()->setText(kPassword);
    // The clipboard is shared with the rest of the system, so it is emptied first; text found
    // there afterwards must come from the dialog.
    QApplication::clipboard()->clear();
    RMsgBoxRecorder boxes;
    boxes.QueueAnswer(IDYES);
    // The temporary password is made from the text in the edit while the lock has not been given
    // that password yet. It opens the lock later only because accept() below saves the same
    // password.
    dlg.OnGenerateTempPassword();
    const QString temp = QApplication::clipboard()->text();
    ASSERT_FALSE(temp.isEmpty());
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("The temporary password is \"%1\"\nDo you want to copy it to "
                                                        "the clipboard?")
                                             .arg(temp)});
    EXPECT_FALSE(temp.contains(kPassword));
    dlg.GetProtect(CSbvStdSec::Layers)->setChecked(true);
    dlg.accept();
    CSbvStdSec::Free();
    GetAppPrefs()->WriteStr(RPref::MainWndLayout, QString());
    CSbvStdSec& other = CSbvStdSec::Get();
    ASSERT_TRUE(other.IsProtected(CSbvStdSec::Layers));
    QString message;
    // OpenWith() takes the ordinary and the temporary password alike; the mode afterwards tells
    // which of the two opened the lock.
    EXPECT_TRUE(other.OpenWith(temp, &message)) << qPrintable(message);
    EXPECT_EQ(other.GetMode(), CSbvStdSec::ByTempPassword);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, DlgStdSecSetupDbTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
