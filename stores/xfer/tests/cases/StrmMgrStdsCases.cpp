// What a stream manager matches against the standards while a project comes in: breakdown
// categories by GUID, else added when the user agrees ("Missing Work Breakdown Category"),
// their values dropped when not, and the user's answer kept for the process when asked.
#include "standards/tests/stdscases/StdsDbEnv.h"

#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/records/BrkdnMgr.h"
#include "stores/xfer/SbvStrmMgr.h"
#include "standards/SbvStdSec.h"

namespace {

// Runs MapBrkdnCat against a standards database with a scripted user in place of the dialog.
// StreamCat makes records with an empty ID, the state they have before a match, and RWbsAnswers
// supplies the answers and notes which categories were asked about. The answer state and the
// breakdown manager are shared by the process, so the helper resets the first on both ends of its
// life and the cases load and clear the second themselves.
std::unique_ptr<CSbvBrkdnCat> StreamCat(const char* desc, const char* guid)
{
    auto cat = std::make_unique<CSbvBrkdnCat>();
    cat->Desc = QLatin1String(desc);
    cat->Guid = QLatin1String(guid);
    return cat;
}

// Answers the missing-category question with the choice, recording the descriptions asked.
class RWbsAnswers {
public:
    RWbsAnswers() { ProjImpWBSState() = RProjImpWBSState(); }
    ~RWbsAnswers()
    {
        // The callback captures this object, so it has to go before the object does.
        SetProjImpWBSAsk(nullptr);
        ProjImpWBSState() = RProjImpWBSState();
    }
    // Replaces the earlier answer, while the list of descriptions asked keeps growing across
    // calls.
    void Answer(int choice, bool dontAsk = false)
    {
        SetProjImpWBSAsk([this, choice, dontAsk](const QString& desc) {
            asked << desc;
            ProjImpWBSState().choice = choice;
            ProjImpWBSState().dontAsk = dontAsk;
            // Answered, not closed; whether to add is carried by the choice in the state.
            return true;
        });
    }
    QStringList asked;
};

}  // namespace

TEST_P(StdsDbTest, BreakdownCategoriesOfAStreamMatchByGuidOrAreAddedWhenTheUserAgrees)
{
    CSbvBrkdnMgr& brkdn = CSbvBrkdnMgr::Get();
    brkdn.LoadCats();
    CSbvBrkdnCat area;
    area.Desc = QStringLiteral("Area");
    area.Guid = QStringLiteral("{G-AREA}");
    const CSbvBrkdnCat* own = brkdn.AddCat(area);
    ASSERT_TRUE(own);
    const QString areaId = own->ID;

    CSbvStrmMgr mgr;
    QString mapped;
    EXPECT_FALSE(mgr.MapBrkdnCat(QStringLiteral("5"), mapped)) << "no categories in the stream";
    CSbvBrkdnCatMap& cats = mgr.GetBrkdnCatMap();
    // Same GUID as the local category but another description, which shows that the GUID decides.
    cats[QStringLiteral("5")] = StreamCat("Area (theirs)", "{G-AREA}");
    cats[QStringLiteral("6")] = StreamCat("Phase", "{G-PHASE}");
    cats[QStringLiteral("7")] = StreamCat("Zone", "{G-ZONE}");
    cats[QStringLiteral("8")] = StreamCat("Crew", "");

    RWbsAnswers answers;
    answers.Answer(0);
    ASSERT_TRUE(mgr.MapBrkdnCat(QStringLiteral("5"), mapped));
    EXPECT_EQ(mapped, areaId);
    EXPECT_TRUE(answers.asked.isEmpty()) << "found by GUID, nothing to ask";

    ASSERT_TRUE(mgr.MapBrkdnCat(QStringLiteral("6"), mapped));
    EXPECT_EQ(answers.asked, QStringList{"Phase"});
    const CSbvBrkdnCat* phase = brkdn.FindCatByGuid(QStringLiteral("{G-PHASE}"));
    ASSERT_TRUE(phase);
    EXPECT_EQ(mapped, phase->ID);
    EXPECT_NE(mapped, areaId);
    CSbvBrkdnCatPtrArray stored;
    m_stds.ListBrkdnCats(stored);
    // Area and Phase: the stream's own "Area" was matched, not added beside the local one.
    EXPECT_EQ(stored.size(), 2u);
    // Matched once, the category answers at once.
    QString again;
    ASSERT_TRUE(mgr.MapBrkdnCat(QStringLiteral("6"), again));
    EXPECT_EQ(again, mapped);
    EXPECT_EQ(answers.asked.size(), 1);

    // Dropping its values forgets the category for the rest of the stream.
    answers.Answer(1);
    EXPECT_FALSE(mgr.MapBrkdnCat(QStringLiteral("7"), mapped));
    // The first call erased the record, so this one fails for want of it and asks nothing.
    EXPECT_FALSE(mgr.MapBrkdnCat(QStringLiteral("7"), mapped));
    EXPECT_EQ(answers.asked, (QStringList{"Phase", "Zone"}));
    EXPECT_EQ(cats.count(QStringLiteral("7")), 0u);
    EXPECT_FALSE(brkdn.FindCatByGuid(QStringLiteral("{G-ZONE}")));

    // "Don't ask again" answers the next ones without the question.
    answers.Answer(1, true);
    // This one is still asked about, as the flag is set only by the answer: Phase, Zone and Level
    // make three. Crew, which has no GUID to look up, is then dropped without a question.
    cats[QStringLiteral("9")] = StreamCat("Level", "{G-LEVEL}");
    EXPECT_FALSE(mgr.MapBrkdnCat(QStringLiteral("9"), mapped));
    EXPECT_FALSE(mgr.MapBrkdnCat(QStringLiteral("8"), mapped));
    EXPECT_EQ(answers.asked.size(), 3);
    EXPECT_FALSE(mgr.MapBrkdnCat(QStringLiteral("unknown"), mapped));
    m_stds.ListBrkdnCats(stored);
    EXPECT_EQ(stored.size(), 2u);
    brkdn.Clear();
}

TEST_P(StdsDbTest, ACategoryTheStandardsLockRefusesDropsItsValues)
{
    CSbvStdSec& lock = CSbvStdSec::Get();
    lock.SetPassword(QStringLiteral("pw"));
    lock.SetFlag(CSbvStdSec::Categories, true);
    lock.UpdateOpen();
    lock.Save(true);
    CSbvStdSec::Free();
    // Frees the instance after saving, so the check below sees the lock as it was stored.
    GetAppPrefs()->WriteStr(RPref::MainWndLayout, QString());
    ASSERT_TRUE(CSbvStdSec::Get().IsProtected(CSbvStdSec::Categories));
    CSbvBrkdnMgr::Get().LoadCats();

    CSbvStrmMgr mgr;
    mgr.GetBrkdnCatMap()[QStringLiteral("6")] = StreamCat("Phase", "{G-PHASE}");
    RWbsAnswers answers;
    // The user agrees to the add, so the failure below can only come from the lock.
    answers.Answer(0);
    RMsgBoxRecorder box;
    QString mapped;
    EXPECT_FALSE(mgr.MapBrkdnCat(QStringLiteral("6"), mapped));
    EXPECT_EQ(box.Texts().size(), 1);
    // A refused add forgets the category just as a refusal by the user does, so its later values
    // are dropped without another try.
    EXPECT_EQ(mgr.GetBrkdnCatMap().count(QStringLiteral("6")), 0u);
    CSbvBrkdnCatPtrArray stored;
    m_stds.ListBrkdnCats(stored);
    EXPECT_TRUE(stored.empty());
    CSbvBrkdnMgr::Get().Clear();
}
