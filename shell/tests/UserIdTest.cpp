// The user ID prompt: filled from the system user name, asked when it must be.
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "shell/UserId.h"
#include "shell/tests/ShellEnv.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

class UserIdTest : public ShellTest {
protected:
    // The dialog's runner: records what it showed, then types and answers.
    void Answer(int answer, const QString& typed = {}, int ask = -1)
    {
        SetUserIdDlgRunner([=, this](CDlgUserID& dialog) {
            shown << dialog.GetUserID();
            askShown.push_back(dialog.GetAskAtStartup());
            if (!typed.isNull())
                dialog.SetUserID(typed);
            if (ask >= 0)
                dialog.SetAskAtStartup(ask != 0);
            if (answer == 1) {
                dialog.accept();
                return dialog.result();
            }
            return 0;
        });
    }
    static QString Stored(const QString& key)
    {
        QString value;
        GetAppPrefs()->ReadStr(key, value);
        return value;
    }
    static QString Name(const char* name)
    {
        return QString::fromLatin1(name);
    }

    QStringList shown;
    std::vector<bool> askShown;
};

TEST_F(UserIdTest, FirstStartTakesTheSystemNameWithoutAsking)
{
    Answer(1);
    AskUserID(false, [] { return Name("estimator"); });
    EXPECT_EQ(Stored(RPref::UserID), Name("estimator"));
    EXPECT_TRUE(shown.isEmpty());
    // The name of the process's user is what the system tells.
    EXPECT_FALSE(GetSystemUserName().isEmpty());
}

TEST_F(UserIdTest, SystemNameLongerThanTheFieldIsNotStoredUntilTheUserShortensIt)
{
    RMsgBoxRecorder boxes;
    const QString longName = Name("a.very.long.user.name");
    ASSERT_GT(longName.size(), CDlgUserID::kMaxLen);
    // OK with the whole name is refused with a message; nothing is stored.
    Answer(1);
    AskUserID(false, [&] { return longName; });
    EXPECT_EQ(shown, QStringList{longName});
    EXPECT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(Stored(RPref::UserID).isEmpty());

    // Shortened, it is stored; the next start asks no more.
    Answer(1, Name("avery"));
    AskUserID(false, [&] { return longName; });
    EXPECT_EQ(Stored(RPref::UserID), Name("avery"));
    shown.clear();
    AskUserID(false, [&] { return longName; });
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(UserIdTest, AskFlagAndTheMenuShowThePromptAndCancelKeepsTheID)
{
    GetAppPrefs()->WriteStr(RPref::UserID, Name("kim"));
    // Not asked at start by default.
    Answer(0);
    AskUserID(false, [] { return Name("other"); });
    EXPECT_TRUE(shown.isEmpty());
    // The menu command always asks; Cancel stores nothing.
    AskUserID(true, [] { return Name("other"); });
    EXPECT_EQ(shown, QStringList{Name("kim")});
    EXPECT_EQ(Stored(RPref::UserID), Name("kim"));

    // OK stores the text and the check box.
    Answer(1, Name("lee"), 1);
    AskUserID(true, [] { return Name("other"); });
    EXPECT_EQ(Stored(RPref::UserID), Name("lee"));
    int ask = 0;
    GetAppPrefs()->ReadBool(RPref::UserIDAsk, ask);
    EXPECT_EQ(ask, 1);

    // With the flag on, every start asks with the stored ID and the box set.
    shown.clear();
    askShown.clear();
    Answer(0);
    AskUserID(false, [] { return Name("other"); });
    EXPECT_EQ(shown, QStringList{Name("lee")});
    EXPECT_EQ(askShown, std::vector<bool>{true});
}

TEST_F(UserIdTest, NoSystemNameOpensAnEmptyPromptAndAnEmptyIDAsksAgain)
{
    Answer(1, Name(""));
    AskUserID(false, [] { return QString(); });
    EXPECT_EQ(shown, QStringList{QString()});
    EXPECT_TRUE(Stored(RPref::UserID).isEmpty());
    AskUserID(false, [] { return QString(); });
    EXPECT_EQ(shown.size(), 2);
}

}  // namespace
