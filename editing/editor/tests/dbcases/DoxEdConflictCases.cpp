// A stored measurement that another user rewrote while this editor held it: the editor's write
// is refused with the message, the other user's row stays and the editor keeps its own edit.
#include "editing/editor/tests/dbcases/EdDbFixture.h"

#include "stores/SbvProjDBMgr.h"
#include "foundation/MsgBox.h"
#include "model/doxels/SbvDoxTko.h"

#include <gtest/gtest.h>

TEST_P(DoxEdDbTest, AnEditOfAMeasurementAnotherUserChangedIsRefusedAndKeptInTheEditor)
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
    ASSERT_TRUE(ed->GetEditTko());
    ASSERT_TRUE(ed->GetEditTko()->GetPoint(2, p));
    EXPECT_EQ(p.x, 300);
}
