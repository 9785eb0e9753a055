// A project's own breakdown defaults: numbered by the project's counter, found by the key of
// their value, rewritten against the row read earlier, and never reported as project changes.
#include "stores/tests/cases/ProjDbEnv.h"

#include "stores/SbvProjDfltStore.h"
#include "model/records/BrkdnCat.h"

namespace {

// Keeps the order in which the defaults were listed, so comparing the result checks order as well
// as content.
QStringList Values(const CSbvBrkdnDfltPtrArray& dflts)
{
    QStringList out;
    for (const auto& d : dflts)
        out << d->Value;
    return out;
}

}  // namespace

// The four values are chosen for the key: two differ only in case, one is longer than 30
// characters, and one brings its own ID.
TEST_P(ProjDbTest, ProjectDefaultsAreFoundByTheKeyOfTheirValue)
{
    AddProject(QStringLiteral("12"));
    m_stamp.SetProject(QStringLiteral("12"));
    const QString longValue = QString(30, QLatin1Char('w')) + QStringLiteral(" and more");
    QString error;
    CSbvBrkdnDflt lower(QStringLiteral("4"), QStringLiteral("wall"), QStringLiteral("12"));
    CSbvBrkdnDflt upper(QStringLiteral("4"), QStringLiteral("WALL"), QStringLiteral("12"));
    CSbvBrkdnDflt longer(QStringLiteral("4"), longValue, QStringLiteral("12"));
    CSbvBrkdnDflt given(QStringLiteral("4"), QStringLiteral("Window"), QStringLiteral("12"));
    given.DfltID = QStringLiteral("77");
    for (CSbvBrkdnDflt* d : {&lower, &upper, &longer, &given})
        ASSERT_EQ(m_mgr->AddProjDflt(*d, &error), 1) << qPrintable(error);
    // A default's ID is a plain number without the project in front, unlike record IDs such as
    // 5.901.
    EXPECT_FALSE(lower.DfltID.contains(QLatin1Char('.')));
    EXPECT_NE(lower.DfltID, upper.DfltID);
    EXPECT_EQ(given.DfltID, QLatin1String("77"));
    // The stamp watches project 12, yet four added defaults leave its last change at 0.
    EXPECT_EQ(m_stamp.GetLastChange(), 0);

    QString id;
    // "Wall" is spelled like neither stored value. Without case it matches both "wall" and "WALL",
    // and either ID is accepted because no order between them is promised; with case it matches
    // nothing.
    CSbvBrkdnDflt wanted(QStringLiteral("4"), QStringLiteral("Wall"), QStringLiteral("12"));
    ASSERT_EQ(m_mgr->FindProjDfltByValue(wanted, false, &id), 1);
    EXPECT_TRUE(id == lower.DfltID || id == upper.DfltID);
    EXPECT_EQ(m_mgr->FindProjDfltByValue(wanted, true, &id), 0);
    ASSERT_EQ(m_mgr->FindProjDfltByValue(upper, true, &id), 1);
    EXPECT_EQ(id, upper.DfltID);
    // Shares the first 30 characters with longValue and differs after them. It must not be found,
    // so a match on the start alone is not enough. The null pointer shows that a caller may skip
    // the ID.
    CSbvBrkdnDflt sameStart(QStringLiteral("4"), QString(30, QLatin1Char('w')) + QStringLiteral(" other"),
                            QStringLiteral("12"));
    EXPECT_EQ(m_mgr->FindProjDfltByValue(sameStart, false, nullptr), 0);
    ASSERT_EQ(m_mgr->FindProjDfltByValue(longer, true, &id), 1);
    EXPECT_EQ(id, longer.DfltID);

    CSbvBrkdnDfltPtrArray dflts;
    m_mgr->ListProjDflts(QStringLiteral("12"), QStringLiteral("4"), dflts);
    EXPECT_EQ(dflts.size(), 4u);
    dflts.clear();
    // A last argument of 0 sets no limit. The prefix "wa" ignoring case fits "wall" and "WALL",
    // but neither "Window" nor the value starting with a run of w.
    m_mgr->ListProjDfltsByPrefix(QStringLiteral("12"), QStringLiteral("4"), QStringLiteral("wa"), false, dflts, 0);
    EXPECT_EQ(dflts.size(), 2u);
    dflts.clear();
    m_mgr->ListProjDfltsByPrefix(QStringLiteral("12"), QStringLiteral("4"), QStringLiteral("wa"), true, dflts, 0);
    EXPECT_EQ(Values(dflts), QStringList{QStringLiteral("wall")});
    dflts.clear();
    // All four values start with W when case is ignored, so the count of 2 comes from the limit.
    m_mgr->ListProjDfltsByPrefix(QStringLiteral("12"), QStringLiteral("4"), QStringLiteral("W"), false, dflts, 2);
    EXPECT_EQ(dflts.size(), 2u);
    dflts.clear();
    // The defaults were stored under "4"; asking for "5" must not return them.
    m_mgr->ListProjDflts(QStringLiteral("12"), QStringLiteral("5"), dflts);
    EXPECT_TRUE(dflts.empty());
}

TEST_P(ProjDbTest, ProjectDefaultsAreRewrittenAgainstTheRowReadEarlier)
{
    AddProject(QStringLiteral("12"));
    CSbvBrkdnDflt dflt(QStringLiteral("4"), QStringLiteral("Door"), QStringLiteral("12"));
    QString error;
    ASSERT_EQ(m_mgr->AddProjDflt(dflt, &error), 1);
    // Read before the first update and used for both. The first succeeds because the row still
    // equals this copy; that update changes the tooltip, so the second finds a different row and
    // is refused.
    std::unique_ptr<CRDataRec> earlier = m_mgr->FetchProjDfltRec(dflt, 0);
    ASSERT_TRUE(earlier);
    CSbvBrkdnDflt changed = dflt;
    changed.ToolTip = QStringLiteral("Any door");
    ASSERT_EQ(m_mgr->UpdateProjDflt(changed, earlier.get(), error), 1) << qPrintable(error);
    // This value must not reach the table: the list read afterwards still shows "Door" along with
    // the tooltip from the accepted update.
    changed.Value = QStringLiteral("Stale");
    EXPECT_EQ(m_mgr->UpdateProjDflt(changed, earlier.get(), error), 0);
    EXPECT_EQ(error, QLatin1String("Breakdown default has been changed by another user"));
    CSbvBrkdnDfltPtrArray dflts;
    m_mgr->ListProjDflts(QStringLiteral("12"), QStringLiteral("4"), dflts);
    ASSERT_EQ(dflts.size(), 1u);
    EXPECT_EQ(dflts[0]->Value, QLatin1String("Door"));
    EXPECT_EQ(dflts[0]->ToolTip, QLatin1String("Any door"));

    // Through the breakdown manager's store.
    CSbvProjDBDflts store;
    // The row is read afresh above, so this change starts from the current content and not from
    // the outdated copy.
    ASSERT_TRUE(store.ChangeProjDflt(*dflts[0], QStringLiteral("Doorway"), QString()));
    dflts.clear();
    store.ListProjDflts(QStringLiteral("12"), QStringLiteral("4"), dflts);
    EXPECT_EQ(Values(dflts), QStringList{QStringLiteral("Doorway")});

    ASSERT_EQ(m_mgr->DeleteProjDflt(*dflts[0], error), 1) << qPrintable(error);
    EXPECT_EQ(m_mgr->DeleteProjDflt(*dflts[0], error), 0);
    EXPECT_EQ(error, QLatin1String("Breakdown default \"Doorway\" already deleted"));
    // The row is gone by now, so the store reports failure instead of creating it again.
    EXPECT_FALSE(store.ChangeProjDflt(*dflts[0], QStringLiteral("x"), QString()));
}
