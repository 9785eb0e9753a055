// Measurements dropped on the main drawing window while the project database server is stopped:
// the user is told once that the server does not respond and nothing is shown that is not
// stored; once the server answers the same drop is stored.
#include "drawing/window/DropTarget.h"

#include "drawing/window/tests/StoredDwgWnd.h"
#include "foundation/ClipText.h"
#include "foundation/MsgBox.h"
#include "guikit/GuiDropTarget.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvFav.h"

#include <QMimeData>

#include <gtest/gtest.h>

namespace {

// Drives the window's own drop target twice with the same group, once with the server stopped and
// once with it running. The fixture supplies the dragged group through a hook, DragAndDrop sends
// the mime data, and the test compares the drawing's doxels in memory with the rows listed from
// the database.
std::unique_ptr<CSbvFav> RectFav(int right, int bottom)
{
    CSbvDoxAnoRect rect;
    rect.AddPoint(0, 0, false);
    rect.AddPoint(right, bottom, false);
    auto fav = std::make_unique<CSbvFav>();
    fav->SetDoxel(rect);
    fav->SetMember(1);
    return fav;
}

class DropServerStopTest : public StoppableServerTest<StoredDwgWndTest> {
protected:
    void SetUp() override
    {
        StoppableServerTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is checked
        // here before the window is opened.
        if (HasFatalFailure())
            return;
        RDwgDropHooks hooks;
        // The dragged text is ignored; m_group is read only when the hook runs, so it may be
        // filled further down.
        hooks.findDraggedFav = [this](const QString&) { return m_group.get(); };
        SetDwgDropHooks(std::move(hooks));
        OpenStoredDwg(800, 600, {});
        // A group of two rectangles.
        m_group = std::make_unique<CSbvFav>();
        m_group->SetType(CSbvFav::TypeGroup);
        m_group->InsertMember(0, RectFav(50, 40));
        m_group->InsertMember(1, RectFav(20, 30));
    }
    void TearDown() override
    {
        // The hook captured this, so it is cleared before the fixture goes.
        SetDwgDropHooks({});
        StoppableServerTest::TearDown();
    }
    void DragAndDrop(POINT at)
    {
        QMimeData data;
        data.setData(GetFavRowClipFormat(), GlobalAllocText(QStringLiteral("1")));
        // A failed assertion leaves only this helper: the drop is skipped and the test body runs
        // on.
        ASSERT_EQ(wnd->GetDropTarget()->OnDragEnter(&data, at), DROPEFFECT_COPY);
        wnd->GetDropTarget()->OnDropEx(at);
    }
    int StoredRows()
    {
        std::vector<std::unique_ptr<CSbvDox>> doxs;
        m_mgr->ListProjDoxes(QStringLiteral("5"), doxs, QString(), false);
        return int(doxs.size());
    }

    std::unique_ptr<CSbvFav> m_group;
};

}  // namespace

TEST_P(DropServerStopTest, ADropWhileTheServerIsStoppedIsToldOnceAndStoresNothingUntilItAnswers)
{
    ASSERT_TRUE(StoppableCluster("stop-one"));
    {
        RMsgBoxRecorder boxes;
        DragAndDrop({100, 100});
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Server not responding")});
    }
    EXPECT_TRUE(dwg->GetDoxs().empty());

    ASSERT_TRUE(StoppableCluster("start-one"));
    RMsgBoxRecorder boxes;
    DragAndDrop({100, 100});
    EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));
    // The group's two rectangles give two doxels and two rows; a leftover of the first drop would
    // raise the count.
    EXPECT_EQ(dwg->GetDoxs().size(), 2u);
    EXPECT_EQ(StoredRows(), 2);
}

INSTANTIATE_TEST_SUITE_P(Pg, DropServerStopTest, ::testing::Values(RTestEngine::Pg), ProjDbEngineName);
