// The standards editing lock: the password, temporary passwords and site codes as a user meets
// them, the stored setup holding only a salted slow hash, and every standards write refused
// for a protected kind.
#include "standards/tests/stdscases/StdsDbEnv.h"

#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "foundation/Scramble.h"
#include "model/records/Trace.h"
#include "standards/SbvStdSec.h"

namespace {

// Runs the lock through the two places that hold its state: the setup, a project preference in the
// database, and this computer's unlock, an application preference. Protect writes both. Restart
// drops the lock from memory and loads it again, first erasing the unlock when it plays another
// computer. The tests then open the lock by password, temporary password or site code, and check
// its mode, its messages and what it lets through. Since one process plays several computers, they
// share a single unlock preference, and the order of restarts matters.
const QString kPassword = QStringLiteral("Secret 1");

// The result of GetProjPref is dropped, so a missing setup and an empty one both come back as
// empty text. A test that needs the difference calls GetProjPref itself.
QString StoredSetup(CSbvProjDBMgr& mgr)
{
    QString text;
    mgr.GetProjPref(QString(), RProjPref::StdSecSetup, text, false);
    return text;
}

// The unlock is kept under the MainWndLayout preference, whose name does not mention the lock.
// Restart clears the same preference.
QString StoredUnlock()
{
    QString text;
    GetAppPrefs()->ReadStr(RPref::MainWndLayout, text);
    return text;
}

}  // namespace

class StdSecTest : public StdsDbTest {
protected:
    // An administrator protects these kinds and saves; the lock is open on that computer.
    void Protect(std::initializer_list<CSbvStdSec::Kind> kinds)
    {
        // The lock has no setup yet, so the password comes first, then the flags. UpdateOpen runs
        // before Save, so that the unlock is stored along with the setup it belongs to.
        CSbvStdSec& lock = CSbvStdSec::Get();
        lock.SetPassword(kPassword);
        for (CSbvStdSec::Kind k : kinds)
            lock.SetFlag(k, true);
        lock.UpdateOpen();
        lock.Save(true);
    }
    // The lock as another computer (or the next start) loads it.
    CSbvStdSec& Restart(bool otherComputer)
    {
        // The lock reads its stored state when Get makes it anew, so the preference is cleared
        // between Free and Get. References taken before this call must not be used afterwards; the
        // tests go on with the returned one.
        CSbvStdSec::Free();
        if (otherComputer)
            GetAppPrefs()->WriteStr(RPref::MainWndLayout, QString());
        return CSbvStdSec::Get();
    }
    // Stands in for the password prompt. RequestAccess calls it for the text, and an answer of
    // false means that the user cancelled. The text is captured by copy because the function
    // outlives the argument.
    static std::function<bool(QString&)> Typing(const QString& text)
    {
        return [text](QString& typed) {
            typed = text;
            return true;
        };
    }
};

TEST_P(StdSecTest, TheStoredSetupHoldsASaltedSlowHashAndNeverThePassword)
{
    Protect({CSbvStdSec::Layers});
    const QString setup = StoredSetup(*m_mgr);
    EXPECT_TRUE(setup.startsWith(QLatin1String("pbkdf2-sha256$"))) << qPrintable(setup);
    // Both stored texts are searched for the password as typed and for its scrambled form, since
    // scrambling can be undone and would give the password away.
    for (const QString& stored : {setup, StoredUnlock()}) {
        EXPECT_FALSE(stored.contains(kPassword));
        EXPECT_FALSE(stored.contains(ScrambleText(kPassword, QStringLiteral("Vrn0-StdSec-Kt7q2WmX9p"), ScrHexOut)));
    }
    // The same password saved again keeps its hash; a second lock with it gets another salt.
    CSbvStdSec::Get().SetPassword(kPassword);
    CSbvStdSec::Get().Save(false);
    EXPECT_EQ(StoredSetup(*m_mgr), setup);
    CSbvStdSec& other = Restart(true);
    // Setting the same password at once would keep the loaded hash, as shown above. The detour
    // over another password makes the lock compute a new one, with a new salt.
    other.SetPassword(QStringLiteral("Other"));
    other.SetPassword(kPassword);
    EXPECT_NE(other.BuildSetupText(), setup);
    EXPECT_TRUE(other.CheckPassword(kPassword));
    // Only the first letter differs in case, and that is enough to refuse it.
    EXPECT_FALSE(other.CheckPassword(QStringLiteral("secret 1")));
}

TEST_P(StdSecTest, APasswordOpensTheLockOnThisComputerUntilItChanges)
{
    Protect({CSbvStdSec::Layers});
    CSbvStdSec& lock = Restart(true);
    EXPECT_TRUE(lock.IsProtected(CSbvStdSec::Layers));
    // Only the flagged kinds are protected, even while the lock is closed.
    EXPECT_FALSE(lock.IsProtected(CSbvStdSec::Traces));
    // Catches the message boxes of RequestAccess, so the test can read them and does not wait for
    // a click.
    RMsgBoxRecorder messages;
    EXPECT_FALSE(lock.RequestAccess(Typing(QStringLiteral("wrong"))));
    ASSERT_EQ(messages.Texts().size(), 1);
    EXPECT_EQ(messages.Texts()[0], QLatin1String("Invalid password"));
    // A cancelled prompt gives no access.
    EXPECT_FALSE(lock.RequestAccess([](QString&) { return false; }));
    // Blanks around the typed password do not matter.
    ASSERT_TRUE(lock.RequestAccess(Typing(QStringLiteral("  Secret 1 "))));
    EXPECT_EQ(lock.GetMode(), CSbvStdSec::ByPassword);
    // The unlock is still stored, so the lock loads open without asking again.
    EXPECT_EQ(Restart(false).GetMode(), CSbvStdSec::ByPassword);
    // An administrator elsewhere changes the password: this computer is closed at next start.
    const QString unlock = StoredUnlock();
    // This restart erases the unlock that both computers share here, which is why it was copied
    // just before. The copy is put back once the administrator has saved.
    CSbvStdSec& admin = Restart(true);
    admin.SetPassword(QStringLiteral("New one"));
    admin.UpdateOpen();
    admin.Save(false);
    GetAppPrefs()->WriteStr(RPref::MainWndLayout, unlock);
    // The restored unlock was made for the old password and no longer fits the saved setup, so the
    // lock loads closed.
    EXPECT_EQ(Restart(false).GetMode(), CSbvStdSec::Closed);
}

TEST_P(StdSecTest, TemporaryPasswordsHoldForTheirDayOnly)
{
    Protect({CSbvStdSec::Scales});
    const QString today = CSbvStdSec::Get().MakeTempPassword(kPassword);
    // The day can be passed in, which gives a well-formed password that has already run out.
    const QString yesterday = CSbvStdSec::Get().MakeTempPassword(kPassword, QDate::currentDate().addDays(-1));
    EXPECT_FALSE(today.contains(kPassword));
    EXPECT_NE(today, yesterday);
    CSbvStdSec& lock = Restart(true);
    QString message;
    EXPECT_FALSE(lock.OpenWith(yesterday, &message));
    // An outdated temporary password gets a message of its own, while text that is no password at
    // all gets the general one.
    EXPECT_EQ(message, QLatin1String("Temporary password is expired"));
    EXPECT_FALSE(lock.OpenWith(QStringLiteral("ABC"), &message));
    EXPECT_EQ(message, QLatin1String("Invalid password"));
    ASSERT_TRUE(lock.OpenWith(today, &message)) << qPrintable(message);
    EXPECT_EQ(lock.GetMode(), CSbvStdSec::ByTempPassword);
    // The flag for scales is still set; an open lock simply does not apply it.
    EXPECT_FALSE(lock.IsProtected(CSbvStdSec::Scales));
    EXPECT_EQ(Restart(false).GetMode(), CSbvStdSec::ByTempPassword);
    // A temporary password made for a password the setup no longer has opens nothing.
    CSbvStdSec& admin = Restart(true);
    // The password is not set yet, so admin computes a hash for it here and has to remember it.
    // SetPassword and Save are therefore called on the same object.
    const QString forNew = admin.MakeTempPassword(QStringLiteral("Pending"));
    EXPECT_FALSE(admin.OpenWith(forNew, &message));
    // Saving that password keeps the hash the temporary password was made with.
    admin.SetPassword(QStringLiteral("Pending"));
    admin.Save(false);
    // The lock is loaded afresh, so this succeeds only if the saved setup carries the very hash
    // that forNew was made with.
    EXPECT_TRUE(Restart(true).OpenWith(forNew, &message)) << qPrintable(message);
}

TEST_P(StdSecTest, SiteCodesOpenOnlyTheirComputerAndFollowTheMasterCodeSetting)
{
    Protect({CSbvStdSec::Traces});
    CSbvStdSec& lock = Restart(true);
    QString message;
    // Flipping the lowest bit gives a serial that always differs from this computer's, for example
    // 6 becomes 7.
    EXPECT_FALSE(lock.OpenWith(CSbvStdSec::MakeSiteCode(CSbvStdSec::SiteSerial() ^ 1), &message));
    EXPECT_EQ(message, QLatin1String("Password is not for this site."));
    const QString code = CSbvStdSec::MakeSiteCode(CSbvStdSec::SiteSerial());
    // The code was made while this setting was empty. With another master code in place the same
    // text is no longer valid.
    GetAppPrefs()->WriteStr(RPref::StdSecMasterCode, QStringLiteral("OTHER123"));
    EXPECT_FALSE(lock.OpenWith(code, &message));
    EXPECT_EQ(message, QLatin1String("Invalid password"));
    GetAppPrefs()->WriteStr(RPref::StdSecMasterCode, QString());
    // The same code works again on the same lock object, so the setting is read at each check and
    // not kept from the start.
    ASSERT_TRUE(lock.OpenWith(code, &message)) << qPrintable(message);
    EXPECT_EQ(lock.GetMode(), CSbvStdSec::BySiteCode);
    EXPECT_EQ(Restart(false).GetMode(), CSbvStdSec::BySiteCode);
}

TEST_P(StdSecTest, AnEmptyPasswordRemovesTheSetup)
{
    Protect({CSbvStdSec::Layers});
    ASSERT_FALSE(StoredSetup(*m_mgr).isEmpty());
    CSbvStdSec& lock = CSbvStdSec::Get();
    lock.SetPassword(QString());
    lock.UpdateOpen();
    lock.Save(true);
    QString value;
    // The preference has to be gone, not just empty, so the result of GetProjPref is checked here.
    EXPECT_FALSE(m_mgr->GetProjPref(QString(), RProjPref::StdSecSetup, value, false));
    EXPECT_TRUE(StoredUnlock().isEmpty());
    // Even on a computer without an unlock nothing is protected, because the flags went away with
    // the setup.
    EXPECT_FALSE(Restart(true).IsProtected(CSbvStdSec::Layers));
}

TEST_P(StdSecTest, EveryWriteOfAProtectedKindIsRefused)
{
    CRLayer layer;
    layer.Desc = QStringLiteral("Walls");
    QString message;
    // Added while nothing is protected, so that there is a row which the refused update and delete
    // must leave alone.
    ASSERT_TRUE(m_stds.AddLayer(layer, &message));
    Protect({CSbvStdSec::BidCodes, CSbvStdSec::Extensions, CSbvStdSec::Layers, CSbvStdSec::PtSymbols,
             CSbvStdSec::Scales, CSbvStdSec::Traces, CSbvStdSec::Categories});
    // Protect leaves the lock open on this computer, and without this restart the writes would go
    // through.
    Restart(true);
    // Most of these records are nearly empty. Each write must still answer with the lock's own
    // text, so the lock has to be asked before the record is examined.
    CRBidCode code(QStringLiteral("A1"), QStringLiteral("x"));
    CRScale scale;
    scale.Desc = QStringLiteral("S");
    CSbvPtSymbol symbol;
    CSbvBrkdnCat cat;
    CSbvBrkdnDflt dflt(QStringLiteral("1"), QStringLiteral("v"), QString());
    CRTrace trace;
    // Brings calls with different signatures into one form: true means written, and the message
    // goes to the argument. The functions hold the records by reference, so the records must
    // outlive the loop.
    const struct {
        const char* name;
        CSbvStdSec::Kind kind;
        std::function<bool(QString&)> write;
    } writes[] = {
        {"AddBidCode", CSbvStdSec::BidCodes, [&](QString& m) { return m_stds.AddBidCode(code, &m); }},
        {"UpdateBidCode", CSbvStdSec::BidCodes, [&](QString& m) { return m_stds.UpdateBidCode(code, nullptr, m); }},
        {"DeleteBidCode", CSbvStdSec::BidCodes, [&](QString& m) { return m_stds.DeleteBidCode(code.Code, m); }},
        {"AddLayer", CSbvStdSec::Layers, [&](QString& m) { return m_stds.AddLayer(layer, &m); }},
        {"UpdateLayer", CSbvStdSec::Layers, [&](QString& m) { return m_stds.UpdateLayer(layer, nullptr, m); }},
        {"DeleteLayer", CSbvStdSec::Layers, [&](QString& m) { return m_stds.DeleteLayer(layer.ID, m); }},
        {"AddStdScale", CSbvStdSec::Scales, [&](QString& m) { return m_stds.AddStdScale(scale, m); }},
        {"UpdateStdScale", CSbvStdSec::Scales, [&](QString& m) { return m_stds.UpdateStdScale(scale, nullptr, m); }},
        {"DeleteStdScale", CSbvStdSec::Scales, [&](QString& m) { return m_stds.DeleteStdScale(scale.Desc, m); }},
        {"AddPtSymbol", CSbvStdSec::PtSymbols, [&](QString& m) { return m_stds.AddPtSymbol(symbol, m); }},
        {"UpdatePtSymbol", CSbvStdSec::PtSymbols, [&](QString& m) { return m_stds.UpdatePtSymbol(symbol, nullptr, m); }},
        {"DeletePtSymbol", CSbvStdSec::PtSymbols, [&](QString& m) { return m_stds.DeletePtSymbol(symbol.ID, m); }},
        {"AddBrkdnCat", CSbvStdSec::Categories, [&](QString& m) { return m_stds.AddBrkdnCat(cat, m); }},
        {"UpdateBrkdnCat", CSbvStdSec::Categories, [&](QString& m) { return m_stds.UpdateBrkdnCat(cat, nullptr, m); }},
        {"DeleteBrkdnCat", CSbvStdSec::Categories, [&](QString& m) { return m_stds.DeleteBrkdnCat(cat.ID, m); }},
        {"AddBrkdnDflt", CSbvStdSec::Categories, [&](QString& m) { return m_stds.AddBrkdnDflt(dflt, m); }},
        {"EditBrkdnDflt", CSbvStdSec::Categories, [&](QString& m) { return m_stds.EditBrkdnDflt(dflt, m); }},
        {"DeleteBrkdnDflts", CSbvStdSec::Categories, [&](QString&) { return m_stds.DeleteBrkdnDflts(dflt.CatID) == 0; }},
        {"AddStdTrace", CSbvStdSec::Traces, [&](QString& m) { return m_stds.AddStdTrace(trace, m); }},
        {"UpdateStdTrace", CSbvStdSec::Traces, [&](QString& m) { return m_stds.UpdateStdTrace(trace, nullptr, m); }},
        {"DeleteStdTrace", CSbvStdSec::Traces, [&](QString& m) { return m_stds.DeleteStdTrace(trace.Desc, m); }},
    };
    for (const auto& w : writes) {
        QString text;
        EXPECT_FALSE(w.write(text)) << w.name;
        // DeleteBrkdnDflts takes no message, so there is no text to compare. Its entry counts a
        // result of 0 as success, and a refusal is any other value.
        if (std::string_view(w.name) != "DeleteBrkdnDflts") {
            EXPECT_EQ(text, CSbvStdSec::ProtectedText(w.kind)) << w.name;
        }
    }
    // The answers alone could be wrong, so the tables are checked too: the layer is still there
    // and the bid code never arrived.
    EXPECT_TRUE(m_stds.SeekLayer(layer.ID, FALSE));
    EXPECT_FALSE(m_stds.SeekBidCode(code.Code, FALSE));
    // Substitutions have no lock; the opened lock lets everything through again.
    CVrnoImpSubst subst{QString(), QStringLiteral("FLR")};
    EXPECT_TRUE(m_stds.AddSubst(subst, &message));
    // Opening works on the lock in use, with no restart, and the bid code refused above is now
    // stored.
    ASSERT_TRUE(CSbvStdSec::Get().OpenWith(kPassword));
    EXPECT_TRUE(m_stds.AddBidCode(code, &message)) << qPrintable(message);
}

#ifdef VRNO_PG_STATE
// The build decides the engine, so one program runs these cases either on the server or on local
// files.
INSTANTIATE_TEST_SUITE_P(Pg, StdSecTest, ::testing::Values(RTestEngine::Pg), ProjDbEngineName);
#else
INSTANTIATE_TEST_SUITE_P(Sqlite, StdSecTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
#endif
