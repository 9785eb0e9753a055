// Measurements drawn or changed while the database server is stopped: kept on the drawing and
// told, stored by the next operation once the server is back, never stored twice.
#include "editing/editor/tests/dbcases/EdDbFixture.h"

#include "stores/SbvProjDBMgr.h"
#include "editing/actions/ActDox.h"
#include "editing/editor/DoxEdHooks.h"
#include "editing/editor/tests/EdTestHost.h"
#include "foundation/MsgBox.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvDoxUpd.h"


#include <gtest/gtest.h>

namespace {

// Stops and starts the database server around ordinary drawing, changing, copying and deleting,
// and checks the editor's kept doxels against the stored rows. While the server is down a new
// measurement goes on the drawing with an empty ID and is counted by GetKeptCount. The next store
// after the restart writes the kept ones first and then its own. StoredArea reads the area from
// the row and gives -1 when there is no row or it is no measurement, so a missing row cannot match
// an expected area.
double StoredArea(CSbvProjDBMgr& mgr, const QString& id)
{
    std::unique_ptr<CSbvDox> row = mgr.LoadDox(id, 0, 3);
    return row && row->IsTko() ? static_cast<CSbvDoxTko*>(row.get())->GetOwnArea() : -1.0;
}

}  // namespace

// The drawing has 0.1 foot per pixel, so squares of 100, 50 and 30 pixels have areas of 100, 25
// and 9 square feet. The different sizes let the cases tell the rows apart.
class DoxEdServerStopTest : public StoppableServerTest<DoxEdDbTest> {
protected:
    // A square drawn and ended by the select command; the editor's answer.
    bool DrawAndCommit(int side)
    {
        DrawSquare(side);
        // A kept measurement counts as done, so this is true with the server stopped too. Only
        // GetKeptCount and the empty ID show that no row was written.
        const bool done = ed->Commit(true, false, true, 0);
        ed->Reset(true, CSbvDoxEd::ToolSelect);
        return done;
    }
    int StoredRows() { return CountRows(CSbvProjDBMgr::Doxels, QStringLiteral("5.")); }
    CSbvDox* DoxAt(int index) { return dwg.GetDoxs().at(index).get(); }
};

TEST_P(DoxEdServerStopTest, AMeasurementDrawnWhileTheServerIsDownIsKeptToldAndStoredByTheNextOperation)
{
    ASSERT_TRUE(DrawAndCommit(100));
    ASSERT_EQ(StoredRows(), 1);
    QStringList added;
    RDoxEdHooks hooks;
    hooks.doxAdded = [&added](QWidget*, const QString& id, const QString&, bool, const QString&) { added << id; };
    SetDoxEdHooks(hooks);

    ASSERT_TRUE(StoppableCluster("stop-one"));
    {
        // Each phase has a recorder in its own block, so its messages are counted apart from those
        // of the next phase.
        RMsgBoxRecorder boxes;
        EXPECT_TRUE(DrawAndCommit(50));
        ASSERT_EQ(boxes.Texts().size(), 1);
        EXPECT_TRUE(boxes.Texts().front().startsWith(QLatin1String("The project database server is not responding.")))
            << qPrintable(boxes.Texts().front());
        EXPECT_TRUE(boxes.Texts().front().contains(QLatin1String("is kept here")));
    }
    // On the drawing, not announced as stored, waiting in the editor.
    ASSERT_EQ(dwg.GetDoxs().size(), 2u);
    EXPECT_TRUE(DoxAt(1)->GetOwnID().isEmpty());
    EXPECT_EQ(ed->GetKeptCount(), 1);
    EXPECT_TRUE(added.isEmpty());

    ASSERT_TRUE(StoppableCluster("start-one"));
    {
        RMsgBoxRecorder boxes;
        // Nothing stores the kept square at the restart itself; committing this new one triggers
        // it.
        ASSERT_TRUE(DrawAndCommit(30));
        ASSERT_EQ(boxes.Texts().size(), 1);
        EXPECT_TRUE(boxes.Texts().front().startsWith(QLatin1String("The project database server answers again. Stored now:\n")))
            << qPrintable(boxes.Texts().front());
    }
    // Taken out while the list still exists, because the hook holds a reference to it.
    SetDoxEdHooks({});
    EXPECT_EQ(ed->GetKeptCount(), 0);
    ASSERT_EQ(dwg.GetDoxs().size(), 3u);
    EXPECT_EQ(StoredRows(), 3);
    // The kept square holds its place on the drawing, so it is still at index 1 and has merely
    // gained its ID.
    const QString kept = DoxAt(1)->GetOwnID();
    ASSERT_FALSE(kept.isEmpty());
    // Five feet square and three feet square.
    EXPECT_NEAR(StoredArea(*m_mgr, kept), 25.0, 1e-3);
    EXPECT_NEAR(StoredArea(*m_mgr, DoxAt(2)->GetOwnID()), 9.0, 1e-3);
    // Announced once stored: the kept one first, then the new one.
    EXPECT_EQ(added, (QStringList{kept, DoxAt(2)->GetOwnID()}));

    // Later operations find nothing left to store.
    RMsgBoxRecorder boxes;
    ASSERT_TRUE(ed->SelectDox(DoxAt(1)));
    ASSERT_TRUE(ed->Commit(true, false, true, 0));
    EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));
    EXPECT_EQ(StoredRows(), 3);
}

TEST_P(DoxEdServerStopTest, AKeptMeasurementWhoseEarlierAddReachedTheDatabaseIsNotStoredTwice)
{
    ASSERT_TRUE(StoppableCluster("stop-one"));
    {
        RMsgBoxRecorder boxes;
        ASSERT_TRUE(DrawAndCommit(50));
    }
    ASSERT_TRUE(StoppableCluster("start-one"));
    // The add went through while its answer was lost: the doxel has its ID and GUID and the
    // row is there, but the editor still keeps it.
    CSbvDox* dox = DoxAt(0);
    // Going to the manager directly gives the doxel its ID and row without the editor noticing, so
    // the kept count stays at 1.
    ASSERT_TRUE(m_mgr->NewDoxId(*dox));
    QString error;
    ASSERT_EQ(m_mgr->AddDox(*dox, error), 1) << qPrintable(error);
    const QString id = dox->GetOwnID();
    ASSERT_EQ(StoredRows(), 1);
    ASSERT_EQ(ed->GetKeptCount(), 1);

    RMsgBoxRecorder boxes;
    ASSERT_TRUE(DrawAndCommit(30));
    EXPECT_EQ(ed->GetKeptCount(), 0);
    // One row each for the squares of 50 and 30 pixels; adding the kept one again would have made
    // three.
    EXPECT_EQ(StoredRows(), 2);
    EXPECT_EQ(DoxAt(0)->GetOwnID(), id);
    EXPECT_NEAR(StoredArea(*m_mgr, id), 25.0, 1e-3);
    QString type;
    QString guidOf;
    // The GUID still leads to the row written by the first add, under the same ID.
    EXPECT_EQ(m_mgr->FindGuid(dox->GetVals().Guid, &type, &guidOf), 1);
    EXPECT_EQ(guidOf, id);
}

TEST_P(DoxEdServerStopTest, AChangeMadeWhileTheServerIsDownIsKeptAndWrittenOnceItAnswers)
{
    ASSERT_TRUE(DrawAndCommit(100));
    const QString id = DoxAt(0)->GetOwnID();
    ASSERT_TRUE(ed->SelectDox(DoxAt(0)));

    ASSERT_TRUE(StoppableCluster("stop-one"));
    {
        RMsgBoxRecorder boxes;
        // Corner 2 of the square, at (200,200), moves to (300,300). The measurement already has a
        // row, so what waits is a rewrite and not an add.
        Push(std::make_unique<RTestMovePt>(ed.get(), 2, POINT{300, 300}));
        ASSERT_EQ(boxes.Texts().size(), 1);
        EXPECT_TRUE(boxes.Texts().front().contains(QLatin1String("is kept here")));
    }
    // The drawing shows the change; the action stays on the undo stack.
    POINT p{};
    ASSERT_TRUE(dwg.FindDoxById(id)->GetPoint(2, p));
    EXPECT_EQ(p.x, 300);
    EXPECT_EQ(ed->GetKeptCount(), 1);
    // A second change of the kept doxel waits with it, without another message.
    {
        RMsgBoxRecorder boxes;
        Push(std::make_unique<RTestMovePt>(ed.get(), 1, POINT{300, 100}));
        EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));
    }

    ASSERT_TRUE(StoppableCluster("start-one"));
    RMsgBoxRecorder boxes;
    // Resetting the tool ends the work on the measurement but does not lose the waiting change, as
    // the row below shows.
    ed->Reset(true, CSbvDoxEd::ToolSelect);
    ASSERT_TRUE(DrawAndCommit(30));
    EXPECT_EQ(ed->GetKeptCount(), 0);
    std::unique_ptr<CSbvDox> row = LoadRow(id);
    ASSERT_TRUE(row);
    ASSERT_TRUE(row->GetPoint(2, p));
    EXPECT_EQ(p.x, 300);
    ASSERT_TRUE(row->GetPoint(1, p));
    EXPECT_EQ(p.x, 300);
    // The changed square was rewritten in its own row; the second row is the square just drawn.
    EXPECT_EQ(StoredRows(), 2);
}

TEST_P(DoxEdServerStopTest, DeletingAMeasurementThatWasNeverStoredTouchesNoRow)
{
    ASSERT_TRUE(DrawAndCommit(100));
    ASSERT_TRUE(StoppableCluster("stop-one"));
    RMsgBoxRecorder boxes;
    ASSERT_TRUE(DrawAndCommit(50));
    ASSERT_TRUE(ed->SelectDox(DoxAt(1)));
    // Succeeds with the server stopped, since there is no row to delete. The doxel also has to
    // leave the kept ones, or the next store would write a measurement no longer on the drawing.
    EXPECT_TRUE(ed->DeleteWorkDox(false));
    EXPECT_EQ(ed->GetKeptCount(), 0);
    EXPECT_EQ(dwg.GetDoxs().size(), 1u);

    ASSERT_TRUE(StoppableCluster("start-one"));
    ASSERT_TRUE(DrawAndCommit(30));
    EXPECT_EQ(StoredRows(), 2);
    // This recorder spans the whole case. Its one message tells that the second square was kept;
    // after the restart nothing was waiting, so none followed.
    EXPECT_EQ(boxes.Texts().size(), 1) << qPrintable(boxes.Texts().join('|'));
}

TEST_P(DoxEdServerStopTest, WithTheServerStoppedWritesSayItDoesNotRespondAndANewCopyIsKept)
{
    ASSERT_TRUE(DrawAndCommit(100));
    const QString id = DoxAt(0)->GetOwnID();
    // A separate object loaded while the server still answers; changing it touches neither the
    // editor nor the drawing.
    std::unique_ptr<CSbvDox> mine = LoadRow(id);
    ASSERT_TRUE(mine);
    ASSERT_TRUE(ed->SelectDox(DoxAt(0)));

    ASSERT_TRUE(StoppableCluster("stop-one"));
    mine->SetDesc(QStringLiteral("Changed while stopped"));
    QString error;
    EXPECT_EQ(m_mgr->UpdateDox(*mine, error), 0);
    EXPECT_EQ(error, QLatin1String("Server not responding"));
    CSbvDoxUpdDesc desc(id, QStringLiteral("Renamed while stopped"));
    EXPECT_NE(m_mgr->ApplyDoxAct(desc), 0) << "the row was not found gone";
    EXPECT_EQ(desc.Message(), QLatin1String("Server not responding"));
    EXPECT_EQ(m_mgr->DeleteDox(id, QStringLiteral("Square"), error), 0);
    EXPECT_EQ(error, QLatin1String("Server not responding"));
    // A clone with its ID cleared asks for a new ID, so that the loaded object keeps its own.
    std::unique_ptr<CSbvDox> probe = mine->Clone();
    probe->SetID(QString());
    EXPECT_EQ(m_mgr->NewDoxId(*probe), 0);

    // A copy made now cannot get its ID: it waits on the drawing like any measurement.
    {
        RMsgBoxRecorder boxes;
        // Copies the selected square 200 pixels to the side. The copy needs a new ID, which the
        // stopped server cannot give.
        Push(std::make_unique<CSbvDoxActDoxCopy>(ed.get(), 200, 0));
        ASSERT_EQ(boxes.Texts().size(), 1);
        EXPECT_TRUE(boxes.Texts().front().startsWith(QLatin1String("The project database server is not responding.")))
            << qPrintable(boxes.Texts().front());
    }
    ASSERT_EQ(dwg.GetDoxs().size(), 2u);
    EXPECT_TRUE(DoxAt(1)->GetOwnID().isEmpty());
    EXPECT_EQ(ed->GetKeptCount(), 1);

    ASSERT_TRUE(StoppableCluster("start-one"));
    RMsgBoxRecorder boxes;
    ed->Reset(true, CSbvDoxEd::ToolSelect);
    ASSERT_TRUE(DrawAndCommit(30));
    EXPECT_EQ(ed->GetKeptCount(), 0);
    // The original, its copy and the new square.
    EXPECT_EQ(StoredRows(), 3);
    ASSERT_FALSE(DoxAt(1)->GetOwnID().isEmpty());
    EXPECT_NEAR(StoredArea(*m_mgr, DoxAt(1)->GetOwnID()), 100.0, 1e-3);
    EXPECT_EQ(StoredArea(*m_mgr, id), StoredArea(*m_mgr, DoxAt(1)->GetOwnID()));
    std::unique_ptr<CSbvDox> row = LoadRow(id);
    ASSERT_TRUE(row);
    // The manager does not hold back a failed update for later as the editor does, so this
    // description never reached the row.
    EXPECT_NE(row->GetDesc(), QLatin1String("Changed while stopped"));
}

// The case below runs too: GoogleTest joins cases and instantiations at start-up, so their order
// in the source does not matter.
INSTANTIATE_TEST_SUITE_P(Pg, DoxEdServerStopTest, ::testing::Values(RTestEngine::Pg), ProjDbEngineName);

TEST_P(DoxEdServerStopTest, LeavingTheDrawingWhileMeasurementsAreKeptAsksAndNoKeepsThem)
{
    ASSERT_TRUE(StoppableCluster("stop-one"));
    {
        RMsgBoxRecorder told;
        EXPECT_TRUE(DrawAndCommit(50));
    }
    ASSERT_EQ(ed->GetKeptCount(), 1);
    {
        // No, the default: the drawing stays with the measurement still kept.
        RMsgBoxRecorder boxes;
        boxes.QueueAnswer(IDNO);
        EXPECT_FALSE(ed->AgreeToLeaveDwg());
        ASSERT_EQ(boxes.Texts().size(), 1);
        EXPECT_TRUE(boxes.Texts().front().contains(QLatin1String("1 measurement(s) of this drawing are not stored yet")))
            << qPrintable(boxes.Texts().front());
        // The second button of a Yes/No box is No, so pressing Enter at once keeps the drawing
        // open.
        EXPECT_EQ(boxes.Requests()[0].type & MB_DEFMASK, UINT(MB_DEFBUTTON2));
        EXPECT_EQ(ed->GetKeptCount(), 1);
        boxes.QueueAnswer(IDYES);
        // Yes only allows leaving. The measurement remains kept, which is why it can still be
        // stored below.
        EXPECT_TRUE(ed->AgreeToLeaveDwg());
    }
    // Once the server answers, leaving stores the kept measurement and asks nothing.
    ASSERT_TRUE(StoppableCluster("start-one"));
    RMsgBoxRecorder boxes;
    // Tries to store the kept measurement before asking; with none left waiting there is nothing
    // to ask.
    EXPECT_TRUE(ed->AgreeToLeaveDwg());
    EXPECT_EQ(ed->GetKeptCount(), 0);
    EXPECT_EQ(StoredRows(), 1);
    // The single message reports what was stored; it is not the question from above, and no answer
    // was queued for it.
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts().front().startsWith(QLatin1String("The project database server answers again.")));
}
