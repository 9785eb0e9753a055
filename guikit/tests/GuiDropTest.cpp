// Drag and drop between elements: routing of the system's drag events through the root's drop
// target, the element that claimed the drag, and the handler that arms a text drag.
#include "GuiTestUtil.h"

#include "guikit/GuiCont.h"
#include "guikit/GuiDropTarget.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace guitest;

namespace {

// A leaf that accepts text drops and logs the actions it is told.
class Catcher : public CRGui {
public:
    explicit Catcher(bool accepts) : m_bAccepts(accepts) {}
    void SetSize(int width, int) override
    {
        m_cx = width;
        m_cy = 40;
    }
    bool OnDrop(int action, int x, int y) override
    {
        actions.push_back(action);
        CRGuiDropTarget* target = m_pRoot->GetDropTarget();
        if (!m_bAccepts || action == DROP_LEAVE || action == DROP_LEFT_TARGET)
            return false;
        if (action == DROP_DROP) {
            dropped = target->m_pDataObject->text();
            keyState = target->m_nKeyState;
            effects = target->m_nEffects;
            // The effect answered for the drop is the one the element claims while dropping.
            target->SetTarget(target->m_nDefaultEffect, this);
            return true;
        }
        keyState = target->m_nKeyState;
        target->SetTarget(DROPEFFECT_COPY, this);
        return true;
    }
    QString GetText(int) const override { return m_strText; }
    std::vector<int> actions;
    QString dropped;
    QString m_strText;
    int keyState = -1;
    int effects = -1;
    bool m_bAccepts;
};

class DropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = new CRGuiRoot(&window);
        root->setGeometry(0, 0, 200, 200);
        auto* stack = root->AddNew<StackCont>();
        first = stack->AddNew<Catcher>(true);
        second = stack->AddNew<Catcher>(true);
        refuser = stack->AddNew<Catcher>(false);
        root->EnableDrop();
        root->Relayout();
        ShowActive(&window);
        data.setText("Brick wall");
    }
    bool Enter(const QPoint& p)
    {
        QDragEnterEvent e(p, Qt::CopyAction, &data, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(root, &e);
        return e.isAccepted() && e.dropAction() == Qt::CopyAction;
    }
    // Qt hands later drag events only to the widget its own drag loop entered, so they come
    // through the root's drop target as the window would pass them.
    bool Over(const QPoint& p)
    {
        return root->GetDropTarget()->OnDragOver(&data, MK_LBUTTON, p.x(), p.y(), true) == DROPEFFECT_COPY;
    }
    bool Drop(const QPoint& p)
    {
        return root->GetDropTarget()->OnDrop(&data, DROPEFFECT_COPY, DROPEFFECT_COPY | DROPEFFECT_MOVE, p.x(),
                                             p.y()) == DROPEFFECT_COPY;
    }
    NotifyWindow window;
    CRGuiRoot* root = nullptr;
    Catcher* first = nullptr;
    Catcher* second = nullptr;
    Catcher* refuser = nullptr;
    QMimeData data;
};

}  // namespace

TEST_F(DropTest, ADragMovingToASecondElementTellsTheFirstItLeftThenDropsOnTheSecond)
{
    EXPECT_TRUE(Enter(Centre(first)));
    EXPECT_EQ(first->actions, std::vector<int>{DROP_ENTER});
    EXPECT_EQ(first->keyState, MK_LBUTTON | MK_SHIFT);
    EXPECT_TRUE(Over(Centre(first)));
    EXPECT_TRUE(Over(Centre(second)));
    EXPECT_EQ(first->actions, (std::vector<int>{DROP_ENTER, DROP_OVER, DROP_LEFT_TARGET}));
    EXPECT_EQ(second->actions, std::vector<int>{DROP_OVER});
    EXPECT_TRUE(Drop(Centre(second)));
    EXPECT_EQ(second->actions, (std::vector<int>{DROP_OVER, DROP_DROP}));
    EXPECT_EQ(second->dropped, "Brick wall");
    // During the drop the key state reads 0 and the allowed effects are known.
    EXPECT_EQ(second->keyState, 0);
    EXPECT_EQ(second->effects, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    EXPECT_EQ(root->GetDropTarget()->m_pDataObject, nullptr);
    EXPECT_EQ(root->GetDropTarget()->m_nEffects, 0);
}

TEST_F(DropTest, AnElementThatClaimsNothingAnswersNoEffect)
{
    EXPECT_FALSE(Over(Centre(refuser)));
    EXPECT_FALSE(Drop(Centre(refuser)));
    EXPECT_EQ(refuser->actions, (std::vector<int>{DROP_OVER, DROP_DROP}));
    EXPECT_TRUE(refuser->dropped.isEmpty());
}

TEST_F(DropTest, ADragLeaveIsRoutedAtTheTopLeftCorner)
{
    Over(Centre(second));
    root->GetDropTarget()->OnDragLeave();
    EXPECT_EQ(second->actions, (std::vector<int>{DROP_OVER, DROP_LEFT_TARGET}));
    EXPECT_EQ(first->actions, std::vector<int>{DROP_LEAVE});  // the element at (0, 0)
}

TEST_F(DropTest, AnElementWithoutTextStartsNoDrag)
{
    EXPECT_EQ(first->StartDragText(), DROPEFFECT_NONE);
}

TEST_F(DropTest, ACancelledTextDragAnswersNoEffect)
{
    first->m_strText = "Footing";
    // Where the drag returns at once the key would come after the case: it goes with the window.
    QTimer::singleShot(100, &window, [this] { QTest::keyClick(&window, Qt::Key_Escape); });
    EXPECT_EQ(first->StartDragText(), DROPEFFECT_NONE);
}

TEST_F(DropTest, AQuickClickOnAnArmedDragStaysAClick)
{
    first->m_strText = "Footing";
    const QPoint p = Centre(first);
    root->SetMouseHandler(std::make_unique<CRGuiMsHndlrDrgDrp>(first, p.x(), p.y()));
    // Moves within 4 pixels keep it armed; the release goes on to the tree.
    root->OnMouseEvent(RGM_MOVE, MK_LBUTTON, p.x() + 3, p.y() - 3);
    EXPECT_NE(root->GetMouseHandler(), nullptr);
    root->OnMouseEvent(RGM_LUP, 0, p.x() + 3, p.y());
    EXPECT_EQ(root->GetMouseHandler(), nullptr);
}
