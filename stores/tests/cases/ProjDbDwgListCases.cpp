// The drawing records the lists and dialogs read: in description order with the hidden ones
// counted, their flags written against the version read (another user's change or delete is
// answered), the lookups in an array, and the issue links and detail scales of a drawing.
#include "stores/tests/cases/ProjDbEnv.h"

#include "foundation/Scale.h"
#include "model/online/SbvIssue.h"
#include "model/projects/SbvDwgTag.h"

namespace {

// Adds a drawing to project 5 and returns the ID that AddDwgTag left in the record. The file path
// is built from the description, "/plans/Wall.pdf" for "Wall", which the lookup by file relies on;
// no such file has to exist.
QString AddTag(CSbvProjDBMgr& mgr, const QString& desc, bool hidden = false, const QString& url = {})
{
    CSbvDwgTag dwg;
    dwg.ProjID = QStringLiteral("5");
    dwg.Desc = desc;
    dwg.DocFile = QStringLiteral("/plans/%1.pdf").arg(desc);
    dwg.RemoteURL = url;
    dwg.Hidden = hidden;
    QString error;
    EXPECT_EQ(mgr.AddDwgTag(dwg, nullptr, &error), 1) << qPrintable(error);
    return dwg.DocID;
}

// Reduces the records to their descriptions, so that a test can compare the order of a whole list
// at once.
QStringList Descs(const CSbvDwgTagArray& dwgs)
{
    QStringList out;
    for (const auto& dwg : dwgs)
        out << dwg->Desc;
    return out;
}

}  // namespace

TEST_P(ProjDbTest, DrawingRecordsListInDescriptionOrderWithTheHiddenCounted)
{
    AddProject(QStringLiteral("5"));
    // The drawings are added out of order on purpose. "A" is stored before "a", so its place ahead
    // of it in the list comes from the ID.
    const QString b = AddTag(*m_mgr, QStringLiteral("b"));
    const QString a1 = AddTag(*m_mgr, QStringLiteral("A"));
    AddTag(*m_mgr, QStringLiteral("Old"), true);
    const QString a2 = AddTag(*m_mgr, QStringLiteral("a"));
    AddProject(QStringLiteral("6"));

    CSbvDwgTagArray dwgs;
    // Starts at -1, a value no count can have, so the 1 expected below must have been written by
    // the call.
    int hidden = -1;
    m_mgr->ListDwgTags(dwgs, QStringLiteral("5"), false, false, &hidden);
    // Equal descriptions ignoring case keep the order of their IDs.
    EXPECT_EQ(Descs(dwgs), (QStringList{"A", "a", "b"}));
    EXPECT_EQ(dwgs[0]->DocID, a1);
    EXPECT_EQ(dwgs[1]->DocID, a2);
    EXPECT_EQ(hidden, 1);
    // The fourth argument decides whether hidden drawings are listed. Their count is 1 either way.
    m_mgr->ListDwgTags(dwgs, QStringLiteral("5"), false, true, &hidden);
    EXPECT_EQ(Descs(dwgs), (QStringList{"A", "a", "b", "Old"}));
    EXPECT_EQ(hidden, 1);
    // The array still holds four records from the call before, so this also shows that the old
    // content is dropped.
    m_mgr->ListDwgTags(dwgs, QStringLiteral("6"), false, true);
    EXPECT_TRUE(dwgs.empty());

    std::unique_ptr<CSbvDwgTag> fetched = m_mgr->FetchDwgTag(b);
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->Desc, QLatin1String("b"));
    EXPECT_FALSE(fetched->RowVersion.isEmpty());
    EXPECT_FALSE(m_mgr->FetchDwgTag(QStringLiteral("5.999")));
}

TEST_P(ProjDbTest, DrawingFlagsAreWrittenAgainstTheVersionRead)
{
    AddProject(QStringLiteral("5"));
    const QString id = AddTag(*m_mgr, QStringLiteral("Roof"));
    std::unique_ptr<CSbvDwgTag> mine = m_mgr->FetchDwgTag(id);
    ASSERT_TRUE(mine);
    QString error;
    // Written at the version read, the record follows the row and writes again.
    ASSERT_EQ(m_mgr->SetDwgHidden(id, true, &mine->RowVersion, error), 1) << qPrintable(error);
    ASSERT_EQ(m_mgr->SetDwgIsSpec(id, true, &mine->RowVersion, error), 1) << qPrintable(error);
    std::unique_ptr<CSbvDwgTag> stored = m_mgr->FetchDwgTag(id);
    EXPECT_EQ(stored->Hidden, 1);
    EXPECT_EQ(stored->IsSpec, 1);
    // After two writes the version in the record equals the stored one, so the caller can go on
    // writing without fetching again.
    EXPECT_EQ(stored->RowVersion, mine->RowVersion);

    const std::unique_ptr<CRTestPeer> peer = OtherUser();
    ASSERT_EQ(peer->Run({QStringLiteral("change"), QStringLiteral("Documents"), id, QStringLiteral("DocDesc"),
                         QStringLiteral("Roof by them")}),
              0);
    // The other user touched only the description, but the flag is refused as well, since one
    // version covers the whole row.
    EXPECT_EQ(m_mgr->SetDwgHidden(id, false, &mine->RowVersion, error), 0);
    EXPECT_EQ(error, QLatin1String("Drawing has been changed by another user"));
    // The fresh read also brings the current version. The refusal after the delete can therefore
    // come only from the missing row, not from an outdated version.
    stored = m_mgr->FetchDwgTag(id);
    EXPECT_EQ(stored->Hidden, 1);
    EXPECT_EQ(stored->Desc, QLatin1String("Roof by them"));

    ASSERT_EQ(peer->Run({QStringLiteral("delete"), QStringLiteral("Documents"), id}), 0);
    EXPECT_EQ(m_mgr->SetDwgIsSpec(id, false, &stored->RowVersion, error), 0);
    EXPECT_EQ(error, QLatin1String("Drawing has been deleted by another user"));
}

TEST_P(ProjDbTest, DrawingRecordsAreFoundInAnArrayAndTheirLinksAndScalesSeen)
{
    AddProject(QStringLiteral("5"));
    const QString roof = AddTag(*m_mgr, QStringLiteral("Roof"), false, QStringLiteral("https://plans.test/r"));
    const QString wall = AddTag(*m_mgr, QStringLiteral("Wall"));
    CSbvDwgTagArray dwgs;
    m_mgr->ListDwgTags(dwgs, QStringLiteral("5"), false, true);
    int index = -1;
    // The lookups return a plain pointer to a record the array owns, so it is good only as long as
    // the array keeps that record. "Roof" sorts before "Wall", which puts the wall at index 1.
    EXPECT_EQ(CSbvProjDBMgr::FindDwgTagById(dwgs, wall, &index), dwgs[1].get());
    EXPECT_EQ(index, 1);
    EXPECT_EQ(CSbvProjDBMgr::FindDwgTagByUrl(dwgs, QStringLiteral("https://plans.test/r")), dwgs[0].get());
    EXPECT_EQ(CSbvProjDBMgr::FindDwgTagByFile(dwgs, QStringLiteral("/plans/Wall.pdf")), dwgs[1].get());
    // Exact text only.
    EXPECT_EQ(CSbvProjDBMgr::FindDwgTagByFile(dwgs, QStringLiteral("/plans/wall.pdf"), &index), nullptr);
    // The index held 1 from the first lookup; a miss must reset it, or the caller would take the
    // old position for a hit.
    EXPECT_EQ(index, -1);

    // Checked before anything is linked, so that the answers further down are due to the two rows
    // added in between.
    EXPECT_FALSE(m_mgr->HasIssueLinks(roof));
    EXPECT_FALSE(m_mgr->HasDetailScales(roof));
    CSbvIssAsn asn;
    // Only the link is stored; the test adds no issue 5.50, and the check does not need one.
    asn.IssueID = QStringLiteral("5.50");
    asn.DocDoxID = roof;
    QString error;
    ASSERT_EQ(m_mgr->AddIssueAsn(asn, error), 1) << qPrintable(error);
    CRScaleDet det;
    det.SetDwgID(roof);
    det.ID = QStringLiteral("5.70");
    det.Desc = QStringLiteral("Stair");
    det.Rect = {10, 20, 300, 400};
    ASSERT_EQ(m_mgr->AddDetailScale(det, error), 1) << qPrintable(error);
    EXPECT_TRUE(m_mgr->HasIssueLinks(roof));
    EXPECT_TRUE(m_mgr->HasDetailScales(roof));
    EXPECT_FALSE(m_mgr->HasIssueLinks(wall));
    EXPECT_FALSE(m_mgr->HasDetailScales(wall));
}
