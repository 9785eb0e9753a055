// Folder synchronisation against the project database: new plan-room drawings filed and stored,
// a re-posted drawing the user has keeps its post date and learns the new one, a drawing gone
// from the plan room is counted once and marked removed, and storing the tree deletes what
// was never downloaded.
#include "online/labels/SbvLabelLink.h"
#include "online/labels/SbvLabelMgr.h"

#include "foundation/TreeNode.h"
#include "model/online/SbvIssue.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "online/dnld/DnldDoc.h"
#include "stores/tests/cases/ProjDbEnv.h"

#include <gtest/gtest.h>

namespace {

// A plan-room drawing with its post day.
class RPostedDoc : public CSbvDnldDoc {
public:
    RPostedDoc(const QString& id, const QString& title, std::int64_t day) : m_day(day)
    {
        RemoteFileID = id;
        Title = title;
        FileName = title + QStringLiteral(".pdf");
    }
    std::unique_ptr<CSbvDnldDoc> Clone() const override { return std::make_unique<RPostedDoc>(RemoteFileID, Title, m_day); }
    QString GetServiceName() const override { return QStringLiteral("Test room"); }
    std::int64_t GetPostDate() const override { return m_day; }
    QString BuildUrl() const override { return {}; }

private:
    std::int64_t m_day;
};

struct RRoomDwg {
    QString id;
    QString title;
    std::int64_t day;
};

// A plan room of one folder whose reply is the drawing list set by the test.
class RTestRoom : public CSbvLabelMgr {
public:
    using CSbvLabelMgr::CSbvLabelMgr;
    bool SyncFolders(CSbvDwgTagArray& dwgs, QString&) override
    {
        CountChanged = CountDeleted = CountNew = CountUnchanged = 0;
        Reset();
        FillDwgMap(dwgs, true, true);
        auto label = std::make_unique<CSbvLabel>();
        label->Name = QStringLiteral("Architectural");
        label->RemoteID = QStringLiteral("F-1");
        CSbvLabelLink* folder = GetRootLink(true)->AddChildSorted(std::make_unique<CSbvLabelLink>(std::move(label)));
        for (const RRoomDwg& d : room)
            AddDnldDoc(*folder, std::make_unique<RPostedDoc>(d.id, d.title, d.day), dwgs);
        MarkRemoved(dwgs);
        return true;
    }
    void LoadProjPrefs() override {}
    void SaveProjPrefs() override {}

    std::vector<RRoomDwg> room;
};

class LabelSyncTest : public ProjDbTest {
protected:
    void SetUp() override
    {
        ProjDbTest::SetUp();
        if (HasFatalFailure())
            return;
        AddProject(QStringLiteral("5"));
        ASSERT_EQ(m_mgr->GetProj(QStringLiteral("5"), m_proj), 1);
        // Made on the case's database: one made before it would keep the manager it replaced.
        m_room = std::make_unique<RTestRoom>(m_mgr);
        m_room->ProjID = QStringLiteral("5");
    }

    CSbvDwgTagArray Stored()
    {
        CSbvDwgTagArray dwgs;
        m_mgr->ListDwgTags(dwgs, QStringLiteral("5"), false, true);
        return dwgs;
    }

    static CSbvDwgTag* ByRemote(const CSbvDwgTagArray& dwgs, const QString& id)
    {
        for (const auto& dwg : dwgs) {
            if (dwg->RemoteURL == id)
                return dwg.get();
        }
        return nullptr;
    }

    // The user has downloaded the drawing: its record names a file.
    void Download(const QString& remoteId)
    {
        CSbvDwgTagArray dwgs = Stored();
        CSbvDwgTag* dwg = ByRemote(dwgs, remoteId);
        ASSERT_TRUE(dwg);
        dwg->DocFile = m_folder + QStringLiteral("/") + dwg->Desc + QStringLiteral(".pdf");
        QString error;
        ASSERT_EQ(m_mgr->UpdateDwgTag(*dwg, nullptr, error), 1) << qPrintable(error);
    }

    CSbvProj m_proj;
    std::unique_ptr<RTestRoom> m_room;
};

}  // namespace

TEST_P(LabelSyncTest, RemovedAndRePostedDrawingsAreCountedOnceAndStoredAsTheyAre)
{
    // First visit: both drawings are new and go into the folder.
    m_room->room = {{"R-A", "A-101", 100}, {"R-B", "A-102", 100}, {"R-C", "A-103", 100}};
    CSbvDwgTagArray dwgs;
    QString error;
    ASSERT_TRUE(m_room->SyncFolders(dwgs, error));
    EXPECT_EQ(m_room->CountNew, 3);
    EXPECT_EQ(m_room->SummaryText(), QLatin1String("   3 New drawings were added to the planroom\n"));
    m_room->StoreNewDrawings(m_proj);
    EXPECT_TRUE(m_room->StoreErrors.isEmpty()) << qPrintable(m_room->StoreErrors.join('|'));
    ASSERT_EQ(Stored().size(), 3u);
    CSbvLabelPtrArray labels;
    m_mgr->ListLabels(QStringLiteral("5"), labels);
    ASSERT_EQ(labels.size(), 1u);
    QStringList filed;
    m_mgr->ListDwgsOfLabel(labels[0]->LabelID, filed);
    EXPECT_EQ(filed.size(), 3);
    Download(QStringLiteral("R-A"));
    Download(QStringLiteral("R-B"));

    // A is re-posted, B and C are gone (C never downloaded).
    m_room->room = {{"R-A", "A-101", 120}};
    dwgs = Stored();
    ASSERT_TRUE(m_room->SyncFolders(dwgs, error));
    EXPECT_EQ(m_room->CountNew, 0);
    EXPECT_EQ(m_room->CountChanged, 1);
    EXPECT_EQ(m_room->CountDeleted, 2);
    EXPECT_EQ(m_room->SummaryText(), QLatin1String("   2 Drawings stored locally were DELETED from the planroom\n"
                                                  "   1 Drawings stored locally were CHANGED in the planroom\n"
                                                  "   0 Drawings stored locally were unchanged in the planroom\n"));
    m_room->SaveFolders();
    EXPECT_TRUE(m_room->StoreErrors.isEmpty()) << qPrintable(m_room->StoreErrors.join('|'));
    dwgs = Stored();
    CSbvDwgTag* a = ByRemote(dwgs, QStringLiteral("R-A"));
    CSbvDwgTag* b = ByRemote(dwgs, QStringLiteral("R-B"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->PostDate, 100);
    EXPECT_EQ(a->NewPostDate, 120);
    EXPECT_FALSE(a->RemDelete);
    EXPECT_TRUE(b->RemDelete);
    // The drawing never downloaded is gone; the one the user has only left the folder.
    EXPECT_EQ(ByRemote(dwgs, QStringLiteral("R-C")), nullptr);
    filed.clear();
    m_mgr->ListDwgsOfLabel(labels[0]->LabelID, filed);
    EXPECT_EQ(filed, QStringList{a->DocID});

    // Nothing new since: the removed drawing is not counted again, A is unchanged.
    ASSERT_TRUE(m_room->SyncFolders(dwgs, error));
    EXPECT_EQ(m_room->CountDeleted, 0);
    EXPECT_EQ(m_room->CountChanged, 0);
    EXPECT_EQ(m_room->CountUnchanged, 1);
    EXPECT_TRUE(m_room->SummaryText().isEmpty());
}

TEST_P(LabelSyncTest, APostWithoutAFileMovesThePostDateAndTheTreeLoadsBack)
{
    m_room->room = {{"R-A", "A-101", 100}};
    CSbvDwgTagArray dwgs;
    QString error;
    ASSERT_TRUE(m_room->SyncFolders(dwgs, error));
    m_room->StoreNewDrawings(m_proj);
    m_room->room = {{"R-A", "A-101", 130}};
    dwgs = Stored();
    ASSERT_TRUE(m_room->SyncFolders(dwgs, error));
    EXPECT_EQ(m_room->CountChanged, 0);
    dwgs = Stored();
    ASSERT_EQ(dwgs.size(), 1u);
    EXPECT_EQ(dwgs[0]->PostDate, 130);
    EXPECT_EQ(dwgs[0]->NewPostDate, 0);

    // The drawing list's tree from the database.
    RTestRoom loaded(m_mgr);
    loaded.ProjID = QStringLiteral("5");
    loaded.LoadFolders(dwgs);
    CRTreeNode node;
    loaded.BuildTree(node, [](const CSbvDwgTag&) { return 2; });
    EXPECT_EQ(node.name, QLatin1String("Planroom Folders"));
    EXPECT_EQ(node.userValue, 1);
    ASSERT_EQ(node.children.size(), 1u);
    EXPECT_EQ(node.children[0]->name, QLatin1String("Architectural"));
    ASSERT_EQ(node.children[0]->items.size(), 1u);
    EXPECT_EQ(node.children[0]->items[0]->data, dwgs[0].get());
    loaded.StartDwg = QStringLiteral("R-A");
    EXPECT_EQ(loaded.FindStartDwg(), dwgs[0].get());
}

TEST_P(LabelSyncTest, TheFoldersFollowTheRecordsThatTakeThePlaceOfTheirsAndLetGoOfTheRest)
{
    m_room->room = {{"R-A", "A-101", 100}, {"R-B", "A-102", 100}};
    CSbvDwgTagArray dwgs;
    QString error;
    ASSERT_TRUE(m_room->SyncFolders(dwgs, error));
    ASSERT_EQ(dwgs.size(), 2u);
    // The list read again: A's record is a new one, B's is gone.
    CSbvDwgTag* oldA = ByRemote(dwgs, QStringLiteral("R-A"));
    CSbvDwgTagArray reread;
    reread.push_back(CopyDwgTag(*oldA));
    CSbvDwgTag* newA = reread.back().get();
    m_room->ReplaceDwgs([&](CSbvDwgTag* dwg) { return dwg == oldA ? newA : nullptr; });
    dwgs.clear();
    CRTreeNode node;
    m_room->BuildTree(node, [](const CSbvDwgTag&) { return 2; });
    ASSERT_EQ(node.children.size(), 1u);
    ASSERT_EQ(node.children[0]->items.size(), 1u);
    EXPECT_EQ(node.children[0]->items[0]->data, newA);
    EXPECT_EQ(m_room->GetRootLink(false)->FirstDwg(), newA);
    // A was seen in the synchronisation, whichever record it is now.
    m_room->MarkRemoved(reread);
    EXPECT_EQ(m_room->CountDeleted, 0);
    EXPECT_FALSE(newA->RemDelete);
    // A record that goes leaves the folders.
    m_room->OnDwgRemoved(*newA);
    EXPECT_EQ(m_room->GetRootLink(false)->FirstDwg(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, LabelSyncTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
