// The scale dialogs' side of the drawing window: the picking tool pushed with its owner, the
// hint whose Back and Cancel report to it, the page scale of the shown page and the mask bits.
#include "drawing/window/WndDwgLt.h"

#include "drawing/display/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/tests/WndDwgTestUtil.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDialog>

#include <gtest/gtest.h>

namespace {

// The tests drive a real drawing window through two recording helpers, one counting the Back and
// Cancel reports and one keeping a plain list of tool numbers. The fixture installs its hooks
// before it creates the window, so the window gets this tool stack and its dialog bits land in the
// fixture's mask. Each test then calls the window and reads the effect back from the stack, the
// owner, the mask, the stored settings or the window's own getters.
class PickOwner : public RScalePickOwner {
public:
    int backs = 0;
    int cancels = 0;
    int OnPickPoint(int, int) override { return 0; }
    void OnPickBack() override { ++backs; }
    void OnPickCancel() override { ++cancels; }
};

class PushStack : public RDwgToolStack {
public:
    // Starts with 0 as the base entry, so TopType can call back() without checking for an empty
    // list.
    std::vector<int> types{0};
    void Dispatch(int, int, int, int) override {}
    bool Push(int type) override
    {
        types.push_back(type);
        return true;
    }
    void Pop() override
    {
        // The base entry is never removed: {0, 5} pops to {0}, and a further Pop leaves {0}.
        if (types.size() > 1)
            types.pop_back();
    }
    int TopType() const override { return types.back(); }
    QCursor TopCursor() const override { return QCursor(); }
    bool IsFeedbackShown() const override { return false; }
    void HideFeedback() override {}
    void PaintFeedback(QPainter&) override {}
};

// Searches all descendants for an exact text match, including the "< " of Back. Check boxes are
// found too, as QCheckBox derives from QAbstractButton. Returns null when nothing matches, so the
// caller decides whether absence is a failure.
QAbstractButton* Button(QWidget* hint, const QString& text)
{
    for (QAbstractButton* b : hint->findChildren<QAbstractButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

class WndDwgScaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RDwgWndHooks hooks;
        hooks.createToolStack = [this](CRWndDwgLt&) {
            auto made = std::make_unique<PushStack>();
            // The raw pointer is taken before ownership passes to the caller, and is valid only
            // while that stack lives.
            stack = made.get();
            return made;
        };
        // Setting ORs the bits in and clearing removes just those bits: 0 with 32 set gives 32,
        // and clearing 32 gives 0 again.
        hooks.setDlgOpen = [this](bool set, WORD bits) { mask = set ? WORD(mask | bits) : WORD(mask & ~bits); };
        SetDwgWndHooks(std::move(hooks));
        // Two empty entries make two pages without ink.
        ASSERT_EQ(dwg.LoadImage(wndtest::InkTiff(QStringLiteral("plan.tif"), 800, 600, {{}, {}}), 0), 1);
        wnd = std::make_unique<CRWndDwgLt>();
        wnd->resize(400, 300);
        wnd->show();
        wnd->SetDwg(&dwg);
    }
    void TearDown() override
    {
        // The window goes first, while the hooks it may call still exist. The hooks are then
        // replaced because their lambdas capture this fixture, which is about to be destroyed.
        wnd.reset();
        SetDwgWndHooks({});
    }

    // Declared before the window, which is given its address, so it is also destroyed after it.
    CSorbelDwg dwg;
    std::unique_ptr<CRWndDwgLt> wnd;
    PushStack* stack = nullptr;
    WORD mask = 0;
};

}  // namespace

TEST_F(WndDwgScaleTest, ThePickToolKnowsItsOwnerUntilItIsPopped)
{
    PickOwner owner;
    wnd->PushPickTool(&owner);
    EXPECT_EQ(stack->TopType(), CRWndDwgLt::ToolScalePick);
    EXPECT_EQ(wnd->GetPickOwner(), &owner);
    wnd->SetRubberBand(RubberLine, POINT{10, 10});
    EXPECT_EQ(wnd->GetRubberBand(), RubberLine);
    wnd->PopPickTool();
    EXPECT_EQ(stack->TopType(), 0);
    EXPECT_EQ(wnd->GetPickOwner(), nullptr);
    // Popping the pick tool must also end the rubber band set above, not just forget the owner.
    EXPECT_EQ(wnd->GetRubberBand(), RubberOff);
    // Another tool on top is left alone.
    wnd->PushMsMgr(CRWndDwgLt::ToolZoomRect);
    wnd->PopPickTool();
    EXPECT_EQ(stack->TopType(), CRWndDwgLt::ToolZoomRect);
}

TEST_F(WndDwgScaleTest, TheHintReportsBackAndCancelToItsOwner)
{
    PickOwner owner;
    const RScaleHint* second = GetScaleHint(HintCalPt2);
    ASSERT_TRUE(second);
    wnd->ShowHint(*second, &owner);
    QWidget* hint = wnd->GetHint();
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->windowTitle(), QString::fromUtf8(second->title));
    QAbstractButton* back = Button(hint, QStringLiteral("< Back"));
    // Back must exist exactly when the hint's table entry asks for it, so the test follows the
    // entry instead of assuming either case.
    ASSERT_EQ(back != nullptr, second->showBack);
    if (back)
        back->click();
    EXPECT_EQ(owner.backs, second->showBack ? 1 : 0);
    // The same hint is searched again after the Back click, so that click must not delete it at
    // once.
    QAbstractButton* cancel = Button(hint, QStringLiteral("Cancel"));
    ASSERT_TRUE(cancel);
    cancel->click();
    EXPECT_EQ(owner.cancels, 1);

    // One hint at a time; closing when none is open does nothing.
    wnd->ShowHint(*GetScaleHint(HintCalPt1), &owner);
    QWidget* first = wnd->GetHint();
    EXPECT_NE(first, nullptr);
    wnd->CloseHint();
    // Pending events run before the null check, so closing need not take effect immediately.
    QApplication::processEvents();
    EXPECT_EQ(wnd->GetHint(), nullptr);
    wnd->CloseHint();
}

TEST_F(WndDwgScaleTest, TheHintsCheckBoxTurnsTheScaleHintsOff)
{
    PickOwner owner;
    wnd->ShowHint(*GetScaleHint(HintCalPt1), &owner);
    QWidget* hint = wnd->GetHint();
    ASSERT_TRUE(hint);
    auto* keep = qobject_cast<QCheckBox*>(Button(hint, QStringLiteral("Display hints when setting scales")));
    ASSERT_TRUE(keep);
    EXPECT_TRUE(keep->isChecked()) << "hints are on until the user turns them off";
    keep->click();
    // Starts at the opposite of the expected value, so a read that leaves it untouched fails the
    // check below.
    int on = 1;
    ASSERT_TRUE(GetAppPrefs()->ReadBool(RPref::HintUse_Scale, on));
    EXPECT_EQ(on, 0);
    wnd->CloseHint();
    QApplication::processEvents();

    // The next hint shows the stored choice; ticking it again turns the hints back on.
    wnd->ShowHint(*GetScaleHint(HintCalPt2), &owner);
    keep = qobject_cast<QCheckBox*>(Button(wnd->GetHint(), QStringLiteral("Display hints when setting scales")));
    ASSERT_TRUE(keep);
    EXPECT_FALSE(keep->isChecked());
    // This also leaves the stored setting on, which the first check of this test relies on if it
    // runs again in the same process.
    keep->click();
    ASSERT_TRUE(GetAppPrefs()->ReadBool(RPref::HintUse_Scale, on));
    EXPECT_EQ(on, 1);
    wnd->CloseHint();
}

TEST_F(WndDwgScaleTest, ThePageScaleAndTheMaskGoToTheShownPageAndTheFrame)
{
    EXPECT_EQ(wnd->GetImgPage(), 0);
    // The 100 comes from the resolution InkTiff writes into each page.
    EXPECT_EQ(wnd->GetDpiX(), 100);
    EXPECT_EQ(wnd->GetPageScale(), nullptr);
    CRScale scale;
    scale.ActDist = 48;
    scale.DwgDist = 1;
    wnd->SetPageScale(scale);
    ASSERT_TRUE(wnd->GetPageScale());
    EXPECT_DOUBLE_EQ(wnd->GetPageScale()->ActDist, 48);
    wnd->SetDlgOpen(true, 32);
    EXPECT_EQ(mask, 32);
    wnd->SetDlgOpen(false, 32);
    EXPECT_EQ(mask, 0);
    const POINT img = wnd->WndToImg(POINT{100, 100});
    // Compared with the view's own mapping rather than fixed numbers, so the check holds for
    // whatever client size and zoom the window has.
    EXPECT_EQ(img, wnd->GetVwMgr().WndToImg(100, 100));
}
