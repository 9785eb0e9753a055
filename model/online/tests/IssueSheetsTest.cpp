// Grouping an issue's assignments by drawing: sorted by description ignoring case, measurements
// under the drawing they lie on, gone targets left out.
#include "model/online/SbvIssue.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// Checks how assignments are grouped into drawing entries, using an in-memory store. MapSheetStore
// answers from two maps, KindDox ID to drawing ID and drawing ID to description, and an ID missing
// from them plays a deleted record. One test collects a whole issue and the other a single
// activity's targets. Descs reduces the result to its descriptions so that the order can be
// compared at once.
class MapSheetStore : public RIssSheetStore {
public:
    bool GetDoxDwgId(const QString& doxId, QString& dwgId) override
    {
        // An unknown ID sets dwgId to an empty text, so the return value is what tells success.
        dwgId = doxDwg.value(doxId);
        return doxDwg.contains(doxId);
    }
    bool GetDwgSheet(const QString& dwgId, QString& desc, QString& sheetId) override
    {
        if (!dwgDesc.contains(dwgId))
            return false;
        desc = dwgDesc.value(dwgId);
        // Derived from the drawing's ID, so a test can see which drawing an entry's sheet came
        // from: "1.1" gives "S-1.1".
        sheetId = QStringLiteral("S-") + dwgId;
        return true;
    }

    QMap<QString, QString> doxDwg;
    QMap<QString, QString> dwgDesc;
};

QStringList Descs(const CSbvIssDwgArray& sheets)
{
    QStringList out;
    for (const auto& sheet : sheets)
        out.append(sheet->DwgDesc);
    return out;
}

}  // namespace

TEST(IssueSheetsTest, DrawingsSortByDescriptionAndHoldTheirMeasurements)
{
    MapSheetStore store;
    store.dwgDesc = {{QStringLiteral("1.1"), QStringLiteral("b")},
                     {QStringLiteral("1.2"), QStringLiteral("A")},
                     {QStringLiteral("1.3"), QStringLiteral("a")}};
    store.doxDwg = {{QStringLiteral("1.10"), QStringLiteral("1.1")}, {QStringLiteral("1.11"), QStringLiteral("1.1")}};
    CSbvIssue issue;
    // The measurement comes before its drawing on purpose: it creates the entry for "1.1"
    // unmarked, and the next assignment finds that entry and marks it.
    issue.AddAsn(QStringLiteral("1.10"), CSbvIssAsn::KindDox, {}, -1);
    issue.AddAsn(QStringLiteral("1.1"), CSbvIssAsn::KindDwg, QStringLiteral("V"), -1);
    // "A" is inserted at 0, ahead of "b"; then "a" passes its equal and lands at 1.
    issue.AddAsn(QStringLiteral("1.2"), CSbvIssAsn::KindDwg, {}, -1);
    issue.AddAsn(QStringLiteral("1.3"), CSbvIssAsn::KindDwg, {}, -1);
    issue.AddAsn(QStringLiteral("1.11"), CSbvIssAsn::KindDox, {}, -1);
    // The two missing IDs fail at different points: "1.99" when its drawing is looked up, "1.98"
    // when the drawing's sheet is.
    issue.AddAsn(QStringLiteral("1.99"), CSbvIssAsn::KindDox, {}, -1);  // gone
    issue.AddAsn(QStringLiteral("1.98"), CSbvIssAsn::KindDwg, {}, -1);  // gone

    CSbvIssDwgArray sheets;
    CollectIssueSheets(issue, sheets, store);
    // Equal descriptions keep their arrival order.
    EXPECT_EQ(Descs(sheets), (QStringList{QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("b")}));
    const CSbvIssDwg& b = *sheets[2];
    EXPECT_EQ(b.DwgID, QLatin1String("1.1"));
    EXPECT_EQ(b.SheetID, QLatin1String("S-1.1"));
    EXPECT_TRUE(b.DwgAssigned);
    // The entry was made through its first measurement, which brings no view.
    EXPECT_TRUE(b.View.isEmpty());
    ASSERT_EQ(b.DoxAsns.size(), 2u);
    EXPECT_EQ(b.DoxAsns[0]->DocDoxID, QLatin1String("1.10"));
    EXPECT_EQ(b.DoxAsns[1]->DocDoxID, QLatin1String("1.11"));

    // A preset of -1 shows that a failed call leaves the index untouched.
    int index = -1;
    CSbvIssAsn gone;
    gone.Kind = CSbvIssAsn::KindDox;
    gone.DocDoxID = QStringLiteral("1.99");
    EXPECT_FALSE(AddAsnToSheets(gone, sheets, store, &index, true));
    EXPECT_EQ(index, -1);
}

TEST(IssueSheetsTest, AnActivityGroupsOnlyItsTargetsAndMarksOnlyDrawingsItNames)
{
    MapSheetStore store;
    store.dwgDesc = {{QStringLiteral("1.1"), QStringLiteral("Plan")}, {QStringLiteral("1.2"), QStringLiteral("Elev")}};
    store.doxDwg = {{QStringLiteral("1.10"), QStringLiteral("1.1")}};
    CSbvIssue issue;
    issue.Activities.push_back(std::make_unique<CSbvIssAct>(&issue));
    // The last argument is an activity's index: 0 also makes "1.10" a target of the first
    // activity, while -1 below assigns "1.2" to the issue alone.
    issue.AddAsn(QStringLiteral("1.10"), CSbvIssAsn::KindDox, {}, 0);
    issue.AddAsn(QStringLiteral("1.2"), CSbvIssAsn::KindDwg, {}, -1);
    issue.Activities[0]->AddTarget(QStringLiteral("1.77"));  // no assignment: skipped

    CSbvIssDwgArray sheets;
    CollectActSheets(*issue.Activities[0], issue, sheets, store);
    // "1.2" is assigned to the issue but is no target of the activity, so it gets no entry.
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]->DwgID, QLatin1String("1.1"));
    // The drawing is here just because a measurement lies on it, so it must not count as assigned.
    EXPECT_FALSE(sheets[0]->DwgAssigned);
    EXPECT_EQ(sheets[0]->DoxAsns.size(), 1u);
}
