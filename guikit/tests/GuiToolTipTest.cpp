// The tooltip window: a tip when the mouse rests over an element with a tip text, its size and
// place, what hides it, and messages above rows.
#include "GuiTestUtil.h"

#include "foundation/ScreenFns.h"
#include "guikit/GuiContVSB.h"
#include "guikit/GuiEdit.h"
#include "guikit/GuiToolTip.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScreen>

#include <gtest/gtest.h>

using namespace guitest;

namespace {

// Drives the tooltip window of a root with hand-made help and mouse events and checks its
// visibility, owner, text and screen rectangle. The fixture puts two edit fields over one data
// source, lays them out and shows the window before each test. Tip texts come from the map in the
// data source, keyed by field id, so a test fills the map before Rest asks for a tip. Rest and
// MoveTo send their events straight to the root, so the result can be checked as soon as they
// return.
class ToolTipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        a = dsrc.Add("A", "");
        b = dsrc.Add("B", "");
        root = new CRGuiRoot(&window);
        root->setGeometry(0, 0, 300, 200);
        auto* cont = root->AddNew<CRGuiContVSB>();
        cont->m_pDSrc = &dsrc;
        first = cont->AddNew<CRGuiEditDSrc>(a);
        second = cont->AddNew<CRGuiEditDSrc>(b);
        // The tests aim at the centres of the fields, which have real places only after the
        // layout.
        root->Relayout();
        ShowActive(&window);
        tip = root->GetToolTip();
    }
    void Rest(const QPoint& at)
    {
        QHelpEvent hover(QEvent::ToolTip, at, root->mapToGlobal(at));
        QApplication::sendEvent(root, &hover);
    }
    void MoveTo(const QPoint& at)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), root->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(root, &move);
    }
    // Declared before the window and so destroyed after it; the container keeps a plain pointer to
    // this source.
    TestDSrc dsrc;
    int a = 0, b = 0;
    NotifyWindow window;
    CRGuiRoot* root = nullptr;
    CRGuiEditDSrc* first = nullptr;
    CRGuiEditDSrc* second = nullptr;
    CRGuiToolTip* tip = nullptr;
};

}  // namespace

TEST_F(ToolTipTest, RestingOverAnElementWithATipShowsItBelowThePointer)
{
    dsrc.tips[a] = "Height of the wall";
    const QPoint at = Centre(first);
    Rest(at);
    ASSERT_TRUE(tip->IsShown());
    EXPECT_EQ(tip->GetMode(), CRGuiToolTip::ModePoint);
    EXPECT_EQ(tip->GetOwner(), first);
    EXPECT_EQ(tip->GetText(), "Height of the wall");
    const RECT r = tip->GetWindowRect();
    const QPoint global = root->mapToGlobal(at);
    EXPECT_EQ(r.left, global.x());
    EXPECT_EQ(r.top, global.y() + 24);
    int w = 0;
    // The wrap limit is four inches in pixels, 384 at 96 dpi. The call returns the height and puts
    // the width in w; the tip adds 8 pixels to each.
    const int h = root->MeasureWrapped("Height of the wall", 4 * root->GetDpiX(), nullptr, &w);
    EXPECT_EQ(r.right - r.left, w + 8);
    EXPECT_EQ(r.bottom - r.top, h + 8);
    EXPECT_TRUE(tip->isVisible());
    // Moving within the element keeps the tip where it is; leaving the element hides it.
    MoveTo(at + QPoint(5, 0));
    EXPECT_TRUE(tip->IsShown());
    EXPECT_EQ(tip->GetWindowRect(), r);
    MoveTo(Centre(second));
    EXPECT_FALSE(tip->IsShown());
    EXPECT_FALSE(tip->isVisible());
}

TEST_F(ToolTipTest, AnElementWithoutATipShowsNothing)
{
    // The second field has an empty text while the first has no entry in the map at all; both must
    // count as no tip.
    dsrc.tips[b] = "";
    Rest(Centre(first));
    EXPECT_FALSE(tip->IsShown());
    Rest(Centre(second));
    EXPECT_FALSE(tip->IsShown());
}

TEST_F(ToolTipTest, ALongTipWrapsAtFourInches)
{
    dsrc.tips[a] = QString("word ").repeated(200).trimmed();
    Rest(Centre(first));
    ASSERT_TRUE(tip->IsShown());
    const RECT r = tip->GetWindowRect();
    // At 96 dpi the widest tip allowed is 384 + 8 = 392 pixels, margins included.
    EXPECT_LE(r.right - r.left, 4 * root->GetDpiX() + 8);
    EXPECT_GT(r.bottom - r.top, 3 * root->GetTextHeight());
}

TEST_F(ToolTipTest, ATipNearTheScreenEdgeMovesIntoTheWorkAreaKeepingItsSize)
{
    dsrc.tips[a] = "Near the edge";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Five pixels from the corner there is no room for the text, so an unmoved tip would leave the
    // work area.
    tip->ShowAtPoint(screen.right() - 5, screen.bottom() - 5, first, "Near the edge");
    const RECT r = tip->GetWindowRect();
    // The right side of a RECT is exclusive but QRect::right() is left + width - 1, so the limit
    // is built from left and width.
    EXPECT_LE(r.right, screen.left() + screen.width());
    EXPECT_LE(r.bottom, screen.top() + screen.height());
    int w = 0;
    const int h = root->MeasureWrapped("Near the edge", 4 * root->GetDpiX(), nullptr, &w);
    EXPECT_EQ(r.right - r.left, w + 8);
    EXPECT_EQ(r.bottom - r.top, h + 8);
}

TEST_F(ToolTipTest, APressHidesATipButNotAMessageAboveARow)
{
    dsrc.tips[a] = "tip";
    Rest(Centre(first));
    ASSERT_TRUE(tip->IsShown());
    // Kept in a variable because the same press is sent again below, when a message above a row is
    // showing.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(Centre(first)), root->mapToGlobal(QPointF(Centre(first))),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(root, &press);
    EXPECT_FALSE(tip->IsShown());

    tip->ShowAboveRow(second, "A message that is wider than the row it belongs to, by far");
    EXPECT_EQ(tip->GetMode(), CRGuiToolTip::ModeAboveRow);
    QApplication::sendEvent(root, &press);
    MoveTo(QPoint(1, 1));
    EXPECT_TRUE(tip->IsShown());
    // Centred on the row, its lower edge on the row's upper edge.
    const RECT r = tip->GetWindowRect();
    const QPoint rowTop = root->mapToGlobal(QPoint(second->m_x, second->m_y));
    EXPECT_EQ(r.bottom, rowTop.y());
    const int rowCentre = rowTop.x() + second->m_cx / 2;
    // Halving an odd width drops half a pixel, so the two centres may differ by one.
    EXPECT_LE(std::abs((r.left + r.right) / 2 - rowCentre), 1);
    tip->Hide();
    EXPECT_FALSE(tip->IsShown());
    EXPECT_EQ(tip->GetOwner(), nullptr);
    EXPECT_TRUE(tip->GetText().isEmpty());
}
