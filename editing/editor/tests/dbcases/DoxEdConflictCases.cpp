// A stored measurement that another user rewrote while this editor held it: the editor's write
// is refused with the message, the other user's row stays and the editor keeps its own edit.
#include "editing/editor/tests/dbcases/EdDbFixture.h"

#include "stores/SbvProjDBMgr.h"
#include "foundation/MsgBox.h"
#include "model/doxels/SbvDoxTko.h"

#include <gtest/gtest.h>

TEST_P(DoxEdDbTest, AnEditOfAMeasurementAnotherUserChangedIsRefusedAndReadAgainSoTheNextEditGoesThrough)
{
    DrawSquare(100);
    ASSERT_TRUE(ed->Commit(true, false, true, 0));
    const QString id = ed->GetEditTko()->GetOwnID();
    ed->Reset(true, CSbvDoxEd::ToolSelect);
    ASSERT_TRUE(ed->SelectDox(dwg.FindDoxById(id)));

    // The other user moves another corner of the same measurement and stores it.
    std::unique_ptr<CSbvDox> theirs = LoadRow(id);
    ASSERT_TRUE(theirs);
    theirs->SetPoint(3, 100, 400);
    QString error;
    ASSERT_EQ(m_mgr->UpdateDox(*theirs, error), 1) << qPrintable(error);

    RMsgBoxRecorder boxes;
    Push(std::make_unique<RTestMovePt>(ed.get(), 2, POINT{300, 300}));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Doxel has been changed by another user")});
    std::unique_ptr<CSbvDox> row = LoadRow(id);
    ASSERT_TRUE(row);
    POINT p{};
    ASSERT_TRUE(row->GetPoint(3, p));
    EXPECT_EQ(p.y, 400);
    ASSERT_TRUE(row->GetPoint(2, p));
    EXPECT_EQ(p.x, 200);
    // The editor and the drawing show the row as the other user stored it.
    ASSERT_TRUE(ed->GetEditTko());
    ASSERT_TRUE(ed->GetEditTko()->GetPoint(3, p));
    EXPECT_EQ(p.y, 400);
    ASSERT_TRUE(dwg.FindDoxById(id)->GetPoint(3, p));
    EXPECT_EQ(p.y, 400);

    // The same edit made again goes through, on top of the other user's.
    Push(std::make_unique<RTestMovePt>(ed.get(), 2, POINT{300, 300}));
    EXPECT_EQ(boxes.Texts().size(), 1) << qPrintable(boxes.Texts().join('|'));
    row = LoadRow(id);
    ASSERT_TRUE(row);
    ASSERT_TRUE(row->GetPoint(2, p));
    EXPECT_EQ(p.x, 300);
    ASSERT_TRUE(row->GetPoint(3, p));
    EXPECT_EQ(p.y, 400);
}

TEST_P(DoxEdDbTest, AnEditOfAMeasurementAnotherUserDeletedTakesItOffTheDrawing)
{
    DrawSquare(100);
    ASSERT_TRUE(ed->Commit(true, false, true, 0));
    const QString id = ed->GetEditTko()->GetOwnID();
    ed->Reset(true, CSbvDoxEd::ToolSelect);
    ASSERT_TRUE(ed->SelectDox(dwg.FindDoxById(id)));
    QString error;
    ASSERT_EQ(m_mgr->DeleteDox(id, QStringLiteral("Square"), error), 1) << qPrintable(error);

    RMsgBoxRecorder boxes;
    Push(std::make_unique<RTestMovePt>(ed.get(), 2, POINT{300, 300}));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Doxel has been deleted by another user")});
    EXPECT_FALSE(dwg.FindDoxById(id));
    EXPECT_TRUE(dwg.GetDoxs().empty());
    EXPECT_EQ(CountRows(CSbvProjDBMgr::Doxels, QStringLiteral("5.")), 0);
}

TEST_P(DoxEdDbTest, AnEditOfAMeasurementAnotherUserHoldsIsRefusedAndKeptInTheEditor)
{
    DrawSquare(100);
    ASSERT_TRUE(ed->Commit(true, false, true, 0));
    const QString id = ed->GetEditTko()->GetOwnID();
    ed->Reset(true, CSbvDoxEd::ToolSelect);
    ASSERT_TRUE(ed->SelectDox(dwg.FindDoxById(id)));

    const std::unique_ptr<CRTestPeer> peer = OtherUser();
    ASSERT_TRUE(peer->StartHold({QStringLiteral("hold"), QStringLiteral("Doxels"), id, QStringLiteral("DoxDesc"),
                                 QStringLiteral("Theirs"), QStringLiteral("4000")}));
    RMsgBoxRecorder boxes;
    Push(std::make_unique<RTestMovePt>(ed.get(), 2, POINT{300, 300}));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Doxel is being changed by another user")});
    POINT p{};
    ASSERT_TRUE(ed->GetEditTko());
    ASSERT_TRUE(ed->GetEditTko()->GetPoint(2, p));
    EXPECT_EQ(p.x, 300) << "the edit stays for the next try";
    ASSERT_TRUE(dwg.FindDoxById(id));
    EXPECT_EQ(peer->FinishHold(), 0);
}
