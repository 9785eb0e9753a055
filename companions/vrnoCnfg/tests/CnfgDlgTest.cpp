// The configuration window driven with the mouse and keys: the five values stored together
// with the password kept apart from the settings file, the clipboard form carried both ways,
// and refusals that change nothing.
#include "companions/vrnoCnfg/VrnoCnfgDlg.h"

#include "foundation/MsgBox.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scramble.h"
#include "platform/registry/Registry.h"
#include "platform/secrets/Secrets.h"
#include "platform/testing/TestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the real dialog with simulated clicks and keys and compares what it shows, stores and
// puts on the clipboard. The fixture starts each of its tests from a removed settings file and a
// removed secret, and its helpers type a set of values, read them back from the controls and fetch
// the stored text. Stored and copied texts are unscrambled with the settings object's key to check
// the list inside. Freeing the settings object in the middle of a test makes the next GetAppPrefs
// start afresh instead of from memory.
const QString kSecret = QStringLiteral("CTreeSrvr/Password");

// Filled by position as server, folder, address, password, user, which is the order of the stored
// list but not that of the fields in the window.
struct RValues {
    bool server;
    QString folder;
    QString address;
    QString password;
    QString user;
};

class CnfgDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings object goes before its file, so that the GetAppPrefs below cannot hand back
        // values from an earlier test.
        FreeAppPrefs();
        QFile::remove(RReg::HiveFile(RRegRoot::CurrentUser));
        // The secret is kept outside the settings file, so removing the file does not remove it.
        RSecrets::Remove(kSecret);
        ASSERT_TRUE(GetAppPrefs());
    }

    void TearDown() override { FreeAppPrefs(); }

    // Types over a field's text as a user does: click, select all, type.
    static void Type(QLineEdit* edit, const QString& text)
    {
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        // keyClicks with an empty text sends no keys and would leave the selected text in place,
        // so clearing a field needs Delete.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }

    static void Enter(CVrnoCnfgDlg& dlg, const RValues& v)
    {
        // A click toggles the box, so it is sent only when the state differs. The point is near
        // the left edge, on the box itself, because the widget can be wider than the part that
        // takes clicks.
        if (dlg.ServerCheck()->isChecked() != v.server)
            QTest::mouseClick(dlg.ServerCheck(), Qt::LeftButton, {}, QPoint(5, dlg.ServerCheck()->height() / 2));
        Type(dlg.UserEdit(), v.user);
        Type(dlg.PasswordEdit(), v.password);
        Type(dlg.AddressEdit(), v.address);
        Type(dlg.FolderEdit(), v.folder);
    }

    static RValues Shown(const CVrnoCnfgDlg& dlg)
    {
        return {dlg.ServerCheck()->isChecked(), dlg.FolderEdit()->text(), dlg.AddressEdit()->text(),
                dlg.PasswordEdit()->text(), dlg.UserEdit()->text()};
    }

    static QString StoredValue()
    {
        QString value;
        GetAppPrefs()->ReadStr(QStringLiteral("CTreeSrvr/All"), value);
        return value;
    }
};

// Compares value by value with EXPECT, so one failure does not hide the others.
void ExpectSame(const RValues& a, const RValues& b)
{
    EXPECT_EQ(a.server, b.server);
    EXPECT_EQ(a.folder, b.folder);
    EXPECT_EQ(a.address, b.address);
    EXPECT_EQ(a.password, b.password);
    EXPECT_EQ(a.user, b.user);
}

// The folder and the password hold the list's separator ";" and the folder a backslash too
// (written "\\" in C++), so these values also test the escaping.
const RValues kServer{true, QStringLiteral("/srv/take;off\\data"), QStringLiteral("10.0.0.7:5433"),
                      QStringLiteral("s3cret;pass"), QStringLiteral("estimator")};

TEST_F(CnfgDlgTest, OkStoresTheFiveValuesWithThePasswordOnlyInTheSecretStore)
{
    {
        CVrnoCnfgDlg dlg;
        dlg.show();
        // Checked before Enter, whose clicks move the focus.
        EXPECT_EQ(dlg.focusWidget(), dlg.ServerCheck());
        Enter(dlg, kServer);
        ExpectSame(Shown(dlg), kServer);
        EXPECT_EQ(dlg.PasswordEdit()->echoMode(), QLineEdit::Password);
        dlg.grab().save(QStringLiteral("/tmp/VrnoCnfg.png"));
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    const QString stored = StoredValue();
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_TRUE(IsHexText(stored));
    // The value itself: the list with an empty password, scrambled with the login key.
    const QString key = GetAppPrefs()->GetLoginKey();
    // In the list "take;off\data" becomes "take\;off\\data", and the empty password leaves two
    // separators side by side between the address and the user.
    EXPECT_EQ(ScrambleText(stored, key, ScrHexIn),
              QLatin1String("1;/srv/take\\;off\\\\data;10.0.0.7:5433;;estimator"));
    // From here on the checks look at the file and at a newly made settings object, not at the one
    // the window changed.
    FreeAppPrefs();
    const QByteArray file = vrnotest::ReadFile(RReg::HiveFile(RRegRoot::CurrentUser));
    EXPECT_TRUE(file.contains(stored.toLatin1())) << file.constData();
    // The part before the ";" is enough, as it would appear in both the plain and the escaped form
    // of the password.
    EXPECT_FALSE(file.contains("s3cret")) << file.constData();
    EXPECT_EQ(RSecrets::Read(kSecret).value_or(QString()), kServer.password);
    // Every program reads the login back whole, the password from the secret store.
    const CSbvDBLogin& login = GetAppPrefs()->GetLogin();
    EXPECT_EQ(login.IsServer, TRUE);
    EXPECT_EQ(login.Folder, kServer.folder);
    EXPECT_EQ(login.Address, kServer.address);
    EXPECT_EQ(login.Password, kServer.password);
    EXPECT_EQ(login.User, kServer.user);
    // And the window shows it when it opens again.
    CVrnoCnfgDlg again;
    // The constructor already fills the fields through OnInitDialog, so this window need not be
    // shown.
    ExpectSame(Shown(again), kServer);
}

TEST_F(CnfgDlgTest, CopyThenPasteGivesTheSameValues)
{
    const QString before = StoredValue();
    CVrnoCnfgDlg dlg;
    dlg.show();
    Enter(dlg, kServer);
    QTest::mouseClick(dlg.CopyButton(), Qt::LeftButton);
    const QString text = QApplication::clipboard()->text();
    EXPECT_TRUE(IsHexText(text));
    EXPECT_FALSE(text.contains(QLatin1String("s3cret")));
    // The clipboard form carries the password inside the scrambled list, upper-case hex.
    EXPECT_EQ(text, text.toUpper());
    // Unlike the stored form, the fourth place is filled: "s3cret;pass" appears there with its ";"
    // escaped.
    EXPECT_EQ(ScrambleText(text, GetAppPrefs()->GetLoginKey(), ScrHexIn),
              QLatin1String("1;/srv/take\\;off\\\\data;10.0.0.7:5433;s3cret\\;pass;estimator"));
    // All five values are changed before the paste, so a paste that did nothing would fail the
    // comparison.
    Enter(dlg, {false, {}, QStringLiteral("elsewhere"), {}, QStringLiteral("someone")});
    QTest::mouseClick(dlg.PasteButton(), Qt::LeftButton);
    ExpectSame(Shown(dlg), kServer);
    // Nothing is stored by either.
    EXPECT_EQ(StoredValue(), before);
    EXPECT_FALSE(RSecrets::Read(kSecret).has_value());
}

TEST_F(CnfgDlgTest, PasteOfEmptyOrForeignText)
{
    struct Case {
        const char* name;
        QString clip;
        bool refused;
    };
    // An empty clipboard passes the hexadecimal test and decodes to a login with the server off
    // and empty texts, so it clears the window without a message. The other two fail on ";" and on
    // the blank.
    const Case cases[] = {
        {"empty text", QString(), false},
        {"not hexadecimal", QStringLiteral("1;/srv;host;pw;user"), true},
        {"hexadecimal with a blank", QStringLiteral("AB CD"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVrnoCnfgDlg dlg;
        dlg.show();
        // Fields are filled first so that both outcomes show: a refusal must keep these values and
        // an accepted empty text must clear them.
        Enter(dlg, kServer);
        QApplication::clipboard()->setText(c.clip);
        RMsgBoxRecorder box;
        QTest::mouseClick(dlg.PasteButton(), Qt::LeftButton);
        if (c.refused) {
            EXPECT_EQ(box.Texts(), QStringList{QStringLiteral("Clipboard doesn't contain a server configuration")});
            ExpectSame(Shown(dlg), kServer);
        } else {
            EXPECT_TRUE(box.Texts().isEmpty());
            ExpectSame(Shown(dlg), RValues{false, {}, {}, {}, {}});
        }
    }
}

TEST_F(CnfgDlgTest, CancelAfterPasteKeepsTheStoredConfiguration)
{
    const QString before = StoredValue();
    // A fresh settings object already has a stored value, so the comparison after Cancel is not
    // one of two empty texts.
    ASSERT_FALSE(before.isEmpty());
    CSbvDBLogin other;
    other.IsServer = TRUE;
    other.Address = QStringLiteral("db.example");
    other.Password = QStringLiteral("pasted");
    // Encoded with the same key that OnPaste decodes with, so the window takes it as a valid
    // configuration.
    QApplication::clipboard()->setText(EncodeDBLogin(other, GetAppPrefs()->GetLoginKey()));
    CVrnoCnfgDlg dlg;
    dlg.show();
    QTest::mouseClick(dlg.PasteButton(), Qt::LeftButton);
    // Proves that the paste took effect; otherwise Cancel would have nothing to discard.
    EXPECT_EQ(dlg.AddressEdit()->text(), QLatin1String("db.example"));
    QTest::mouseClick(dlg.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(StoredValue(), before);
    EXPECT_FALSE(RSecrets::Read(kSecret).has_value());
    // The login is looked at again through a new settings object, so a change kept only in memory
    // would not count.
    FreeAppPrefs();
    EXPECT_EQ(GetAppPrefs()->GetLogin().IsServer, FALSE);
}

TEST(CnfgHexTextTest, OnlyHexadecimalDigitsPass)
{
    EXPECT_TRUE(IsHexText(QString()));
    EXPECT_TRUE(IsHexText(QStringLiteral("0123456789ABCDEFabcdef")));
    EXPECT_FALSE(IsHexText(QStringLiteral("12G4")));
    // A line end counts as a foreign character, so digits copied together with their newline are
    // refused.
    EXPECT_FALSE(IsHexText(QStringLiteral("12\n")));
}

}  // namespace
