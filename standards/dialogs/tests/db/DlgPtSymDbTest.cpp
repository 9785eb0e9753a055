// The point-symbol dialogs over the standards database: the list in symbol order with its
// buttons, viewing a standard symbol, cloning (a new description is required), editing and
// deleting own symbols, a captured pattern made into a new symbol, the editing lock, and the
// capture editor's black threshold.
#include "standards/dialogs/tests/db/TraceDlgSites.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/records/PtSymLib.h"
#include "model/records/PtSymbol.h"
#include "model/search/PSrchBitmap.h"
#include "search/wnd/PSrchPatBar.h"
#include "search/wnd/WndPSrchPat.h"
#include "standards/SbvStdSec.h"
#include "standards/dialogs/DlgPtSymDragEdit.h"
#include "standards/dialogs/DlgPtSymEdit.h"
#include "standards/dialogs/DlgPtSymList.h"
#include "standards/dialogs/XComboPtSym.h"
#include "standards/dialogs/XListBoxPtSym.h"
#include "standards/dialogs/tests/ScaleSites.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <memory>
#include <vector>

namespace {

using L = CDlgPtSymList;
using E = CDlgPtSymEdit;

// In library order, so a name's position is also its index: "Circle - filled" is 4. The nine
// entries fill rows 0 to 8, and own symbols start at row 9. The leading space in " None" is part
// of the name.
const QStringList kStandard = {" None",          "Horz/vert cross", "Diagonal cross",
                               "Square - filled", "Circle - filled", "Triangle - filled",
                               "Square frame",    "Circular frame",  "Triangular frame"};

// Tests the symbol dialogs against two holders of the same data: the shared symbol library, which
// the dialogs and AddOwn use, and the database, which StoredSymbols and StoredSymbol read
// directly. The library is shared by the whole process, so it is freed before and after each test.
// Symbols and the lock must be in place before a dialog is shown, and handlers for modal editors
// before the press that opens them.
class DlgPtSymDbTest : public TraceDlgTest {
protected:
    void SetUp() override
    {
        TraceDlgTest::SetUp();
        // Drops whatever library an earlier test in the same process left, so that its symbols
        // don't turn up here.
        FreePtSymLib();
    }
    void TearDown() override
    {
        // Freed before the base class takes down the database the library was used with.
        FreePtSymLib();
        TraceDlgTest::TearDown();
    }

    // An own symbol with a small block at the corner; the library's copy.
    static const CSbvPtSymbol* AddOwn(const QString& desc)
    {
        CPSrchBitmap mask;
        mask.Resize(CSbvPtSymbol::Side, CSbvPtSymbol::Side);
        // The last argument is the reach on each side of the centre, so the block is 2 * 2 + 1 = 5
        // pixels wide and covers 0 to 4 in both directions.
        mask.SetSquare(2, 2, true, 2);
        CSbvPtSymbol symbol;
        symbol.Desc = desc;
        symbol.SetBitsFromMask(mask);
        // The local symbol ends with this function; the pointer returned is to the library's own.
        return CSbvPtSymLib::Get().Add(symbol);
    }
    // The stored symbols' descriptions, sorted.
    QStringList StoredSymbols()
    {
        CSbvPtSymbolPtrArray symbols;
        m_stds.ListPtSymbols(symbols);
        QStringList descs;
        for (const auto& s : symbols)
            descs << s->Desc;
        // Sorting makes the result independent of the table's order, so an expected list has to be
        // sorted the same way before it is compared.
        descs.sort();
        return descs;
    }
    std::unique_ptr<CSbvPtSymbol> StoredSymbol(const QString& desc)
    {
        CSbvPtSymbolPtrArray symbols;
        m_stds.ListPtSymbols(symbols);
        for (auto& s : symbols) {
            // Moved out of the array, so the caller owns the symbol and may keep it after the
            // others are gone.
            if (s->Desc == desc)
                return std::move(s);
        }
        return nullptr;
    }
    // Keeps the order of the rows, unlike StoredSymbols, because the tests check that order.
    static QStringList Rows(const CRXListBoxPtSym* list)
    {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            rows << list->GetSymbol(i)->Desc;
        return rows;
    }
    static void Press(L& dlg, int id) { QTest::mouseClick(dlg.GetButton(id), Qt::LeftButton); }
    static void Select(L& dlg, const QString& desc)
    {
        CRXListBoxPtSym* list = dlg.GetList();
        const QStringList rows = Rows(list);
        const int row = int(rows.indexOf(desc));
        // An assertion in a helper leaves only the helper; the calling test goes on with the old
        // selection.
        ASSERT_GE(row, 0) << qPrintable(desc);
        // A row outside the visible part has its rectangle outside the viewport, and the click
        // would miss it.
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        // Confirms that the click landed, since the buttons tested next depend on the selection.
        ASSERT_EQ(list->GetSelSymbol(), list->GetSymbol(row));
    }
    // Draws one black pixel with the editor's 1-pixel pen (not at the origin: a click there would
    // land in the middle of the window).
    static void DrawPixel(E* dlg, int x, int y)
    {
        CPSrchPatBar* bar = dlg->GetToolBar();
        // The colour and the pen are chosen through the toolbar's own buttons, so the drawing
        // doesn't depend on what was active before.
        QTest::mouseClick(bar->widgetForAction(bar->GetAction(CPSrchPatBar::CmdBlack)), Qt::LeftButton);
        QTest::mouseClick(bar->widgetForAction(bar->GetAction(CPSrchPatBar::CmdPen1)), Qt::LeftButton);
        CWndPSrchPat* wnd = dlg->GetPatternWnd();
        const int z = wnd->GetZoom();
        // Aims at the middle of the enlarged pixel and allows for the scroll offset. With a zoom
        // of 10 and no offset, pixel (1, 1) is clicked at (15, 15).
        QTest::mouseClick(wnd->viewport(), Qt::LeftButton, {}, QPoint(x * z + z / 2, y * z + z / 2) - wnd->GetOffset());
    }
    static void Lock()
    {
        CSbvStdSec& lock = CSbvStdSec::Get();
        lock.SetPassword(QStringLiteral("site"));
        lock.SetFlag(CSbvStdSec::PtSymbols, true);
        lock.Save(false);
    }
};

}  // namespace

TEST_P(DlgPtSymDbTest, StandardSymbolsComeFirstAndAreOnlyViewed)
{
    // Added in reverse alphabetical order, so that the expected rows prove the sorting.
    AddOwn(QStringLiteral("Zeta post"));
    AddOwn(QStringLiteral("Anchor"));
    L dlg;
    ASSERT_TRUE(ShowActive(&dlg));
    EXPECT_EQ(Rows(dlg.GetList()), kStandard + QStringList({"Anchor", "Zeta post"}));
    EXPECT_EQ(dlg.GetList()->currentRow(), 0);
    EXPECT_FALSE(dlg.GetButton(L::IdcDragNew)->isEnabled()) << "no drawing to capture from";

    Select(dlg, QStringLiteral("Square - filled"));
    EXPECT_TRUE(dlg.GetButton(L::IdcEdit)->isEnabled());
    EXPECT_TRUE(dlg.GetButton(L::IdcClone)->isEnabled());
    EXPECT_FALSE(dlg.GetButton(L::IdcDelete)->isEnabled());
    Select(dlg, QStringLiteral("Anchor"));
    EXPECT_TRUE(dlg.GetButton(L::IdcDelete)->isEnabled());
    Shot(&dlg, QStringLiteral("ptsym-list.png"));

    // A standard symbol opens read-only with Close.
    Select(dlg, QStringLiteral("Square - filled"));
    // Each variable starts with a value the checks below reject, so a viewer that never opened
    // cannot pass.
    bool okShown = true, descReadOnly = false, penEnabled = true;
    QString cancelText;
    int blackPixels = 0;
    OnNextModal([&](QDialog* d) {
        auto* edit = dynamic_cast<E*>(d);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->GetMode(), E::ModeView);
        okShown = edit->GetButtons()->button(QDialogButtonBox::Ok)->isVisible();
        cancelText = edit->GetButtons()->button(QDialogButtonBox::Cancel)->text();
        descReadOnly = edit->GetDescEdit()->isReadOnly();
        penEnabled = edit->GetToolBar()->GetAction(CPSrchPatBar::CmdPen1)->isEnabled();
        // A click that would draw if the pattern could be edited. The pixels are counted after it,
        // so the count shows that nothing changed.
        QTest::mouseClick(edit->GetPatternWnd()->viewport(), Qt::LeftButton, {}, QPoint(3, 3));
        blackPixels = edit->GetPatternWnd()->GetPattern().CountOn();
        Shot(d, QStringLiteral("ptsym-view.png"));
        // The handler has to close the viewer, or the press on Edit would not return.
        QTest::mouseClick(edit->GetButtons()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    Press(dlg, L::IdcEdit);
    EXPECT_FALSE(okShown);
    EXPECT_EQ(cancelText, QStringLiteral("Close"));
    EXPECT_TRUE(descReadOnly);
    EXPECT_FALSE(penEnabled);
    EXPECT_EQ(blackPixels, 16 * 16) << "the filled square, untouched by the click";
}

TEST_P(DlgPtSymDbTest, ACloneNeedsADescriptionOfItsOwnAndIsAddedInOrder)
{
    L dlg;
    ASSERT_TRUE(ShowActive(&dlg));
    Select(dlg, QStringLiteral("Circle - filled"));
    QStringList shown;
    bool stayed = false;
    OnNextModal([&](QDialog* d) {
        auto* edit = dynamic_cast<E*>(d);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->GetMode(), E::ModeClone);
        EXPECT_EQ(edit->GetButtons()->button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
        // Expected to be refused, because the description is still that of the symbol being
        // cloned.
        ClickOk(*edit);
        stayed = edit->isVisible();
        // Copied here, so that only the message from the first OK is compared.
        shown = boxes.Texts();
        // Pixel (1, 1) lies outside the circle. It is white before, so drawing it adds exactly one
        // black pixel.
        DrawPixel(edit, 1, 1);
        TypeInto(edit->GetDescEdit(), QStringLiteral("Circle with tick"));
        EXPECT_TRUE(ClickOk(*edit));
    });
    Press(dlg, L::IdcClone);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(shown, QStringList{"You must change the description"});
    const std::unique_ptr<CSbvPtSymbol> stored = StoredSymbol(QStringLiteral("Circle with tick"));
    ASSERT_NE(stored, nullptr);
    EXPECT_FALSE(stored->IsStandard());
    EXPECT_TRUE(stored->GetMask()->IsOn(1, 1));
    // Index 4 is the cloned "Circle - filled". One pixel more than its count also shows that the
    // library's original did not take the change.
    EXPECT_EQ(stored->GetMask()->CountOn(), CSbvPtSymLib::Get().FindByIndex(4)->GetMask()->CountOn() + 1);
    ASSERT_NE(dlg.GetList()->GetSelSymbol(), nullptr);
    EXPECT_EQ(dlg.GetList()->GetSelSymbol()->Desc, QStringLiteral("Circle with tick"));
    EXPECT_EQ(Rows(dlg.GetList()).indexOf(QStringLiteral("Circle with tick")), 9) << "after every standard symbol";
}

TEST_P(DlgPtSymDbTest, AnOwnSymbolIsRewrittenAndSortedAgainAfterAnEdit)
{
    AddOwn(QStringLiteral("Bolt"));
    AddOwn(QStringLiteral("Cable tray"));
    L dlg;
    ASSERT_TRUE(ShowActive(&dlg));
    Select(dlg, QStringLiteral("Bolt"));
    QPoint spot;
    OnNextModal([&](QDialog* d) {
        auto* edit = dynamic_cast<E*>(d);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->GetMode(), E::ModeEdit);
        EXPECT_EQ(edit->GetButtons()->button(QDialogButtonBox::Ok)->text(), QStringLiteral("Save"));
        // Read before the hot spot is picked, so it shows the placement the symbol had on opening.
        spot = edit->GetPatternWnd()->GetPlacement();
        // The hot spot picked at pixel (5, 6).
        CPSrchPatBar* bar = edit->GetToolBar();
        QTest::mouseClick(bar->widgetForAction(bar->GetAction(CPSrchPatBar::CmdPick)), Qt::LeftButton);
        CWndPSrchPat* wnd = edit->GetPatternWnd();
        const int z = wnd->GetZoom();
        // The same conversion as in DrawPixel, but with the pick tool active, so the click sets
        // the hot spot and draws nothing.
        QTest::mouseClick(wnd->viewport(), Qt::LeftButton, {}, QPoint(5 * z + z / 2, 6 * z + z / 2) - wnd->GetOffset());
        TypeInto(edit->GetDescEdit(), QStringLiteral("Tie rod"));
        EXPECT_TRUE(ClickOk(*edit));
    });
    Press(dlg, L::IdcEdit);
    EXPECT_EQ(spot, QPoint(16, 16));
    QStringList expected = kStandard + QStringList({"Cable tray", "Tie rod"});
    // Brings the names into the order StoredSymbols returns. That "Bolt" is missing shows that the
    // edit replaced the symbol and did not add a second one.
    expected.sort();
    EXPECT_EQ(StoredSymbols(), expected);
    const std::unique_ptr<CSbvPtSymbol> stored = StoredSymbol(QStringLiteral("Tie rod"));
    ASSERT_NE(stored, nullptr);
    // The picked pixel is stored as the symbol's Left and Top.
    EXPECT_EQ(QPoint(stored->Left, stored->Top), QPoint(5, 6));
    // Skips the nine standard rows. "Bolt" stood before "Cable tray"; under its new name it comes
    // after.
    EXPECT_EQ(Rows(dlg.GetList()).mid(9), QStringList({"Cable tray", "Tie rod"}));
    EXPECT_EQ(dlg.GetList()->GetSelSymbol()->Desc, QStringLiteral("Tie rod"));
}

TEST_P(DlgPtSymDbTest, DeleteAsksFirstAndStandardSymbolsStay)
{
    AddOwn(QStringLiteral("Bolt"));
    L dlg;
    ASSERT_TRUE(ShowActive(&dlg));
    Select(dlg, QStringLiteral("Square - filled"));
    // The Delete button is disabled for a standard symbol, but the key still reaches the list,
    // which must answer with a message.
    QTest::keyClick(dlg.GetList(), Qt::Key_Delete);
    EXPECT_EQ(boxes.Texts(),
              QStringList{"Point symbol \"Square - filled\" is a standard symbol\nStandard point symbols can not be deleted"});
    // Cleared so that the next comparison sees the question alone.
    boxes.Clear();

    Select(dlg, QStringLiteral("Bolt"));
    const QString question = QStringLiteral(
        "WARNING: If point symbol \"Bolt\" is used\nby standard traces or measurements, it will be replaced\n"
        "by a solid filled circle in those traces and measurements.\n\nAre you SURE you want to delete symbol \"Bolt\"?");
    boxes.QueueAnswer(IDNO);
    Press(dlg, L::IdcDelete);
    EXPECT_EQ(boxes.Texts(), QStringList{question});
    EXPECT_TRUE(StoredSymbols().contains(QStringLiteral("Bolt")));
    EXPECT_TRUE(Rows(dlg.GetList()).contains(QStringLiteral("Bolt")));
    boxes.Clear();
    boxes.QueueAnswer(IDYES);
    Press(dlg, L::IdcDelete);
    EXPECT_FALSE(StoredSymbols().contains(QStringLiteral("Bolt")));
    EXPECT_EQ(Rows(dlg.GetList()), kStandard);
    // The library has dropped the symbol too and is back to the nine standard ones.
    EXPECT_EQ(CSbvPtSymLib::Get().GetCount(), 9);
}

TEST_P(DlgPtSymDbTest, ACapturedPatternOpensTheEditorToAddANewSymbol)
{
    CPSrchBitmap captured;
    captured.Resize(CSbvPtSymbol::Side, CSbvPtSymbol::Side);
    // A reach of 3 gives a block of 2 * 3 + 1 = 7 pixels a side, the 49 black pixels expected
    // below.
    captured.SetSquare(10, 10, true, 3);
    // Must be set before the list is shown, because showing it is what opens the editor on the
    // captured pattern.
    CSbvPtSymLib::Get().SetCapturedMask(&captured);
    L dlg;
    // No mode the test expects, so it cannot pass by chance if the handler does not run.
    int mode = -1;
    QString okText;
    QPoint spot;
    int pixels = 0;
    OnNextModal([&](QDialog* d) {
        auto* edit = dynamic_cast<E*>(d);
        ASSERT_NE(edit, nullptr);
        mode = edit->GetMode();
        okText = edit->GetButtons()->button(QDialogButtonBox::Ok)->text();
        spot = edit->GetPatternWnd()->GetPlacement();
        pixels = edit->GetPatternWnd()->GetPattern().CountOn();
        TypeInto(edit->GetDescEdit(), QStringLiteral("Captured valve"));
        Shot(d, QStringLiteral("ptsym-add.png"));
        EXPECT_TRUE(ClickOk(*edit));
    });
    // The editor opens over the list as soon as the list shows.
    dlg.show();
    // Waits on the database and not on the dialog: the symbol is stored only once the editor has
    // been filled in and accepted. After five seconds the wait gives up and the test fails.
    ASSERT_TRUE(QTest::qWaitFor([&] { return StoredSymbol(QStringLiteral("Captured valve")) != nullptr; }, 5000));
    EXPECT_EQ(mode, E::ModeAdd);
    EXPECT_EQ(okText, QStringLiteral("Add"));
    EXPECT_EQ(spot, QPoint(16, 16));
    EXPECT_EQ(pixels, 49);
    // Otherwise the next time the list is shown, it would offer the same pattern again.
    EXPECT_EQ(CSbvPtSymLib::Get().GetCapturedMask(), nullptr) << "taken once";
    EXPECT_EQ(StoredSymbol(QStringLiteral("Captured valve"))->GetMask()->CountOn(), 49);
    EXPECT_EQ(dlg.GetList()->GetSelSymbol()->Desc, QStringLiteral("Captured valve"));

    // The trace dialogs' symbol list offers it.
    CRXComboPtSym combo;
    // A separate list filled from the shared library, so it shows that the new symbol is available
    // outside the dialog that added it.
    combo.FillFromLibrary();
    QStringList offered;
    for (int i = 0; i < combo.count(); ++i)
        offered << combo.GetSymbol(i)->Desc;
    EXPECT_EQ(offered, kStandard + QStringList{"Captured valve"});
}

TEST_P(DlgPtSymDbTest, UnderTheLockSymbolsAreOnlyViewed)
{
    AddOwn(QStringLiteral("Bolt"));
    Lock();
    L dlg;
    ASSERT_TRUE(ShowActive(&dlg));
    Select(dlg, QStringLiteral("Bolt"));
    EXPECT_FALSE(dlg.GetButton(L::IdcDragNew)->isEnabled());
    EXPECT_FALSE(dlg.GetButton(L::IdcClone)->isEnabled());
    EXPECT_FALSE(dlg.GetButton(L::IdcDelete)->isEnabled());
    // Edit stays enabled because it is also the way to view a symbol.
    EXPECT_TRUE(dlg.GetButton(L::IdcEdit)->isEnabled());
    // Without the lock the key would ask about deleting "Bolt". Here it must do nothing, not even
    // show a message.
    QTest::keyClick(dlg.GetList(), Qt::Key_Delete);
    EXPECT_TRUE(boxes.Texts().isEmpty());
    bool okEnabled = true;
    OnNextModal([&](QDialog* d) {
        auto* edit = dynamic_cast<E*>(d);
        ASSERT_NE(edit, nullptr);
        okEnabled = edit->GetButtons()->button(QDialogButtonBox::Ok)->isEnabled();
        // With OK disabled, rejecting is how the handler ends the modal editor.
        edit->reject();
    });
    Press(dlg, L::IdcEdit);
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(StoredSymbols().contains(QStringLiteral("Bolt")));
}

TEST_P(DlgPtSymDbTest, TheCaptureSliderGrabsAgainAtItsThresholdAndKeepsIt)
{
    CSbvPrefs* prefs = GetAppPrefs();
    ASSERT_NE(prefs, nullptr);
    // Stored before the dialog is built, which takes the slider's starting value from it.
    prefs->WriteInt(RPref::GrayCvt_PtSym, 128);
    std::vector<int> grabs;
    // The darker the threshold, the larger the black block.
    const RPtSymGrab grab = [&](int threshold, CPSrchBitmap& mask) {
        // Records each call, so the test can tell how often and with which threshold the dialog
        // grabbed.
        grabs.push_back(threshold);
        mask.Resize(40, 30);
        // Whole-number division: 255 / 64 = 3 gives a block of 7 by 7, while the starting 128
        // would give 2 and a block of 5 by 5. The size therefore shows which threshold the mask
        // was made with.
        mask.SetSquare(20, 15, true, threshold / 64);
        return true;
    };
    CPSrchBitmap first;
    first.Resize(40, 30);
    // The rectangle is 140 - 100 = 40 wide and 230 - 200 = 30 high, the same size as the masks.
    CDlgPtSymDragEdit dlg(RECT{100, 200, 140, 230}, grab);
    dlg.SetMask(first);
    ASSERT_TRUE(ShowActive(&dlg));
    EXPECT_TRUE(dlg.GetSlider()->isVisible());
    EXPECT_EQ(dlg.GetSlider()->value(), 128);
    dlg.GetSlider()->setFocus();
    // End moves the slider straight to its maximum of 255, in one step.
    QTest::keyClick(dlg.GetSlider(), Qt::Key_End);
    // A single entry also shows that opening the dialog did not grab; until the slider moves, the
    // mask from SetMask is used.
    EXPECT_EQ(grabs, std::vector<int>{255});
    int stored = 0;
    prefs->ReadInt(RPref::GrayCvt_PtSym, stored);
    EXPECT_EQ(stored, 255);
    EXPECT_EQ(dlg.GetMask().CountOn(), 7 * 7);
    // The library's capture threshold follows the same preference, so later captures use the value
    // chosen here.
    EXPECT_EQ(CSbvPtSymLib::GetCaptureThreshold(), 255);
    Shot(&dlg, QStringLiteral("ptsym-drag.png"));

    // Continue hands the mask on; without a drawing to grab from the slider is not offered.
    QPushButton* proceed = nullptr;
    // The button is found by its text, so the test also fails if "Continue" is renamed.
    for (QAbstractButton* button : dlg.findChild<QDialogButtonBox*>()->buttons()) {
        if (button->text() == QStringLiteral("Continue"))
            proceed = qobject_cast<QPushButton*>(button);
    }
    ASSERT_NE(proceed, nullptr);
    QTest::mouseClick(proceed, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // An empty grab function stands for having no drawing to grab from.
    CDlgPtSymDragEdit plain(RECT{0, 0, 16, 16}, {});
    ASSERT_TRUE(ShowActive(&plain));
    EXPECT_FALSE(plain.GetSlider()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Sqlite, DlgPtSymDbTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
