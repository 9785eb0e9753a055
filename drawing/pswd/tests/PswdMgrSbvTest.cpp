// The drawing-password memory: asked once, offered again, kept among the user's secrets and
// never in the project database; values stored in the clear by earlier versions still work.
#include "drawing/pswd/PswdMgrSbv.h"

#include "stores/tests/cases/ProjDbEnv.h"
#include "drawing/imaging/SorbelImgPdf.h"
#include "foundation/PrefNames.h"
#include "foundation/PswdPrompt.h"
#include "foundation/SbvPrefs.h"
#include "platform/secrets/Secrets.h"
#include "platform/testing/TestEnv.h"

#include <QFile>

namespace {

// Runs the password memory against a real project database and the secrets store, with a recorder
// standing in for the user at the prompt. Each test gets project 7 from the fixture, names a
// drawing with SetDwg and then follows the order the program uses: Ask, then Remember. Several
// tests make a second memory object afterwards, which shares nothing with the first but the
// stores, to show what was really kept. The two helpers check the opposite side, that no password
// is left in the database settings or in the raw bytes of its files.
class PswdMgrSbvTest : public ProjDbTest {
protected:
    void SetUp() override
    {
        ProjDbTest::SetUp();
        AddProject(QStringLiteral("7"));
        // An unrelated setting, there to show that Remember deletes the password's key and not its
        // neighbours.
        m_mgr->SetProjPref(QStringLiteral("7"), QStringLiteral("Other"), QStringLiteral("kept"), false);
    }

    // Whether the text appears anywhere in the project database's files.
    bool DatabaseHolds(const QByteArray& text) const
    {
        // In write-ahead mode SQLite can hold recent writes in the "-wal" file, so the main file
        // alone could miss a password just written. A file that does not open counts as not
        // holding the text.
        for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
            QFile file(m_dbPath + suffix);
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
                return true;
        }
        return false;
    }

    bool StoredInClear(const QString& key)
    {
        QString value;
        // Both values of the last argument are tried, because a copy under either one would still
        // be in the clear.
        return m_mgr->GetProjPref(QStringLiteral("7"), key, value, false)
               || m_mgr->GetProjPref(QStringLiteral("7"), key, value, true);
    }
};

}  // namespace

TEST_P(PswdMgrSbvTest, KeyNamesTheDrawingWithinItsProject)
{
    CRPswdMgrSbv mgr;
    mgr.SetDwg(QStringLiteral("7.12"));
    EXPECT_EQ(mgr.GetKey(), QStringLiteral("Dwg12/Password"));
    EXPECT_EQ(mgr.GetProjId(), QStringLiteral("7"));
    mgr.SetDwg(QString());
    EXPECT_TRUE(mgr.GetKey().isEmpty());
    EXPECT_TRUE(mgr.GetProjId().isEmpty());
}

TEST_P(PswdMgrSbvTest, TypedPasswordIsRememberedAsASecretOnly)
{
    RPswdPromptRecorder prompt;
    // Only one answer is queued; the second prompt further down finds none and counts as
    // cancelled.
    prompt.QueueAnswer(QStringLiteral("Tr0ub4dor&3"));
    CRPswdMgrSbv mgr;
    mgr.SetDwg(QStringLiteral("7.12"));
    QString password;
    // Nothing remembered yet: the user is asked.
    ASSERT_EQ(mgr.Ask(password, true), 1);
    EXPECT_EQ(password, QStringLiteral("Tr0ub4dor&3"));
    EXPECT_EQ(prompt.Count(), 1);
    mgr.Remember();

    EXPECT_FALSE(StoredInClear(QStringLiteral("Dwg12/Password")));
    EXPECT_FALSE(DatabaseHolds("Tr0ub4dor&3"));
    // The next opening of the drawing, in a memory of a later run, asks nobody.
    CRPswdMgrSbv later;
    // This object's m_last starts empty, so a correct answer can only come from a store.
    later.SetDwg(QStringLiteral("7.12"));
    // Cleared so that the comparison below proves Ask filled it in.
    password.clear();
    ASSERT_EQ(later.Ask(password, true), 1);
    EXPECT_EQ(password, QStringLiteral("Tr0ub4dor&3"));
    EXPECT_EQ(prompt.Count(), 1);
    // Another drawing of the project has a password of its own.
    later.SetDwg(QStringLiteral("7.13"));
    // The key is now "Dwg13/Password", which neither store holds, so Ask reaches the prompt and
    // the count goes from 1 to 2.
    EXPECT_EQ(later.Ask(password, true), 0);
    EXPECT_EQ(prompt.Count(), 2);
}

TEST_P(PswdMgrSbvTest, PasswordStoredInTheClearByAnEarlierVersionMovesIntoTheSecrets)
{
    // Stored with the flag value false, the one Ask reads with.
    m_mgr->SetProjPref(QStringLiteral("7"), QStringLiteral("Dwg12/Password"), QStringLiteral("legacy-pw"), false);
    RPswdPromptRecorder prompt;
    CRPswdMgrSbv mgr;
    mgr.SetDwg(QStringLiteral("7.12"));
    QString password;
    ASSERT_EQ(mgr.Ask(password, true), 1);
    EXPECT_EQ(password, QStringLiteral("legacy-pw"));
    EXPECT_EQ(prompt.Count(), 0);
    // Nothing was typed: Remember writes what Ask took from the database into m_last.
    mgr.Remember();
    EXPECT_FALSE(StoredInClear(QStringLiteral("Dwg12/Password")));
    // Other settings of the project stay.
    QString other;
    EXPECT_TRUE(m_mgr->GetProjPref(QStringLiteral("7"), QStringLiteral("Other"), other, false));
    CRPswdMgrSbv later;
    later.SetDwg(QStringLiteral("7.12"));
    // The database copy is gone by now, so this answer comes from the secrets.
    ASSERT_EQ(later.Ask(password, true), 1);
    EXPECT_EQ(password, QStringLiteral("legacy-pw"));
}

TEST_P(PswdMgrSbvTest, WrongRememberedPasswordIsFollowedByAPrompt)
{
    CRPswdMgrSbv mgr;
    mgr.SetDwg(QStringLiteral("7.12"));
    // Going through SecretName puts the stale value in the very entry that Ask reads.
    ASSERT_TRUE(RSecrets::Write(mgr.SecretName(), QStringLiteral("stale")));
    RPswdPromptRecorder prompt;
    prompt.QueueAnswer(QStringLiteral("fresh"));
    QString password;
    ASSERT_EQ(mgr.Ask(password, true), 1);
    EXPECT_EQ(password, QStringLiteral("stale"));
    // The opener tries again without the remembered one after the load failed.
    ASSERT_EQ(mgr.Ask(password, false), 1);
    EXPECT_EQ(password, QStringLiteral("fresh"));
    // m_last now holds "fresh", so the write replaces "stale" under the same name.
    mgr.Remember();
    CRPswdMgrSbv later;
    later.SetDwg(QStringLiteral("7.12"));
    ASSERT_EQ(later.Ask(password, true), 1);
    EXPECT_EQ(password, QStringLiteral("fresh"));
}

TEST_P(PswdMgrSbvTest, CancelAnswersNothingAndRememberWithoutDrawingStoresNothing)
{
    RPswdPromptRecorder prompt;
    CRPswdMgrSbv mgr;
    mgr.SetDwg(QStringLiteral("7.12"));
    QString password = QStringLiteral("untouched");
    // With no answer queued the prompt acts as cancelled.
    EXPECT_EQ(mgr.Ask(password, true), 0);
    EXPECT_EQ(password, QStringLiteral("untouched"));

    prompt.QueueAnswer(QStringLiteral("loose"));
    // SetDwg is not called here, so the key is empty: Ask goes straight to the prompt and Remember
    // returns before writing.
    CRPswdMgrSbv loose;
    ASSERT_EQ(loose.Ask(password, true), 1);
    loose.Remember();
    EXPECT_FALSE(vrnotest::ReadFile(RSecrets::FallbackFile()).contains(QByteArray("loose").toBase64()));
}

TEST_P(PswdMgrSbvTest, CommandManagerStepMakesTheMemoryOnceAndHandsItToThePdfBackEnd)
{
    std::unique_ptr<CRPswdMgrSbv> owner;
    SetPswdDwg(owner, QStringLiteral("7.3"));
    ASSERT_TRUE(owner);
    CRPswdMgrSbv* first = owner.get();
    EXPECT_EQ(GetDwgPswdMgr(), first);
    EXPECT_EQ(owner->GetKey(), QStringLiteral("Dwg3/Password"));
    SetPswdDwg(owner, QStringLiteral("7.4"));
    // The second call renames the drawing but keeps the object, so the pointer registered by the
    // first call remains valid.
    EXPECT_EQ(owner.get(), first);
    EXPECT_EQ(owner->GetKey(), QStringLiteral("Dwg4/Password"));
    // Destroying the memory is what unregisters it.
    owner.reset();
    EXPECT_EQ(GetDwgPswdMgr(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, PswdMgrSbvTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
