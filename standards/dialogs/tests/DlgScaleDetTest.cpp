// Detail scales: the editor's description and border checks, adding and rewriting through
// the drawing, the list of the page's detail scales and its "RScaleDetailClip" drag.
#include "foundation/MsgBox.h"
#include "foundation/tests/FreshPrefs.h"
#include "platform/testing/TestEnv.h"
#include "standards/dialogs/DlgScaleDetEdit.h"
#include "standards/dialogs/DlgScaleDetList.h"
#include "standards/dialogs/XListDrag.h"
#include "standards/dialogs/tests/ScaleSites.h"

#include <QDialogButtonBox>
#include <QDrag>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the detail scale editor and list with button clicks and with clicks on a test drawing
// window, then checks what that window recorded: detail scales, hints, updates and repaints. The
// message boxes go to a recorder, which also gives the queued answers. A border pick and the
// return from the editor to the list are completed by queued events, so the event queue has to run
// before their results are checked. Dialogs delete themselves after they end, which is why the
// fixture holds them in guarded pointers.
class DlgScaleDetTest : public FreshPrefsTest {
protected:
    void SetUp() override
    {
        FreshPrefsTest::SetUp();
        wnd = std::make_unique<RTestDwgWnd>();
    }
    void TearDown() override
    {
        // Both dialogs go before the window they were given; a dialog that is already gone leaves
        // a null pointer, and deleting null does nothing.
        delete edit.data();
        delete list.data();
        wnd.reset();
        FreshPrefsTest::TearDown();
    }
    // The editor the list opened, once it is shown.
    CDlgScaleDetEdit* OpenedEditor()
    {
        // An editor that has ended can remain a hidden child of the window until its deferred
        // deletion, so the visible one is the one in use.
        for (auto* e : wnd->findChildren<CDlgScaleDetEdit*>()) {
            if (e->isVisible())
                return e;
        }
        return nullptr;
    }
    // The cast is unchecked: the ID must belong to a line edit, and for Click below to a push
    // button.
    QLineEdit* Edit(CDlgScale* d, int id) { return static_cast<QLineEdit*>(d->GetCtrl(id)); }
    void Click(CDlgScale* d, int id) { QTest::mouseClick(static_cast<QPushButton*>(d->GetCtrl(id)), Qt::LeftButton); }
    void ClickOk(QDialog* d)
    {
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }
    // Presses the border button and picks two opposite corners in the window. The rubber rectangle
    // must be there after the first corner, and the pick is completed from the event queue, so the
    // queue runs before the caller looks at the dialog.
    void SetBorder(CDlgScale* d, POINT a, POINT b)
    {
        Click(d, CDlgScale::IdcSetBorder);
        wnd->Click(a.x, a.y);
        EXPECT_EQ(wnd->rubber, RubberRect);
        wnd->Click(b.x, b.y);
        QCoreApplication::processEvents();
    }
    CDlgScaleDetList& OpenList()
    {
        // The assignment does not delete a list opened before, so a test that opens a second one
        // deletes the first itself.
        list = new CDlgScaleDetList(wnd.get(), &stds);
        list->Create();
        return *list;
    }
    QStringList Rows() const { return vrnotest::ListTexts(list->GetList()); }

    RMsgBoxRecorder boxes;
    RMemStdScales stds;
    std::unique_ptr<RTestDwgWnd> wnd;
    QPointer<CDlgScaleDetEdit> edit;
    QPointer<CDlgScaleDetList> list;
};

TEST_F(DlgScaleDetTest, NewDetailNeedsADescriptionAndABorderAndIsAddedOnTheShownPage)
{
    wnd->page = 2;
    edit = new CDlgScaleDetEdit(wnd.get(), nullptr, wnd.get(), &stds);
    edit->SetDetail(nullptr);
    edit->Create();
    TypeInto(Edit(edit, CDlgScale::IdcDwgDist), QStringLiteral("1/2"));
    ClickOk(edit);
    TypeInto(Edit(edit, CDlgScale::IdcDetDesc), QStringLiteral("Stair"));
    ClickOk(edit);
    // One message for each OK: the first stops at the missing description although the border is
    // missing too, so the description is checked first.
    EXPECT_EQ(boxes.Texts(), QStringList({"Detail description required", "Border must be set"}));
    EXPECT_TRUE(wnd->detScales.empty());
    // Picked from the lower right to the upper left; the stored rectangle must still come out
    // ordered, with left 100, top 50, right 300 and bottom 200.
    SetBorder(edit, {300, 200}, {100, 50});
    // The editor is back after the pick, but the detail is added by OK and not by setting the
    // border.
    EXPECT_TRUE(edit->isVisible());
    ClickOk(edit);
    ASSERT_EQ(wnd->detScales.size(), 1u);
    const CRScaleDet& det = *wnd->detScales[0];
    EXPECT_EQ(det.Desc, QStringLiteral("Stair"));
    EXPECT_EQ(det.Page, 2);
    EXPECT_EQ(det.Rect.left, 100);
    EXPECT_EQ(det.Rect.top, 50);
    EXPECT_EQ(det.Rect.right, 300);
    EXPECT_EQ(det.Rect.bottom, 200);
    EXPECT_DOUBLE_EQ(det.Scale.DwgDist, 0.5);
    // No scale description was typed. It is composed from the distances and units and keeps the
    // fraction as typed, while DwgDist holds its value 0.5.
    EXPECT_EQ(det.Scale.Desc, QStringLiteral("1/2 Inch = 1 Foot"));
    EXPECT_EQ(wnd->hints, std::vector<int>({HintBorderPt1, HintBorderPt2}));
}

TEST_F(DlgScaleDetTest, RefusedAddKeepsTheDialogWithItsValues)
{
    wnd->AddDetail(QStringLiteral("Stair"), 0, {0, 0, 10, 10});
    edit = new CDlgScaleDetEdit(wnd.get(), nullptr, wnd.get(), &stds);
    edit->SetDetail(nullptr);
    edit->Create();
    // Differs from the stored name in case alone, so the refusal shows that names on a page are
    // compared without regard to case.
    TypeInto(Edit(edit, CDlgScale::IdcDetDesc), QStringLiteral("stair"));
    SetBorder(edit, {20, 20}, {40, 40});
    ClickOk(edit);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Detail scale \"stair\" already exists on this page")});
    EXPECT_EQ(wnd->detScales.size(), 1u);
    ASSERT_FALSE(edit.isNull());
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(Edit(edit, CDlgScale::IdcDetDesc)->text(), QStringLiteral("stair"));
}

TEST_F(DlgScaleDetTest, EditingKeepsTheStoredScaleDescriptionAndRewritesOnlyAChange)
{
    CRScaleDet& stored = wnd->AddDetail(QStringLiteral("Stair"), 0, {0, 0, 10, 10});
    stored.Scale.Desc = QStringLiteral("Stair scale");
    edit = new CDlgScaleDetEdit(wnd.get(), nullptr, wnd.get(), &stds);
    edit->SetDetail(&stored);
    edit->Create();
    // "Stair scale" is not a text composed from the distances, so the editor treats it as typed.
    // Changing the distance to 3/4 then stores 0.75 and leaves the description as it was.
    EXPECT_EQ(edit->GetDescMode(), CDlgScale::DescTyped);
    EXPECT_EQ(Edit(edit, CDlgScale::IdcDesc)->text(), QStringLiteral("Stair scale"));
    TypeInto(Edit(edit, CDlgScale::IdcDwgDist), QStringLiteral("3/4"));
    EXPECT_EQ(Edit(edit, CDlgScale::IdcDesc)->text(), QStringLiteral("Stair scale"));
    ClickOk(edit);
    ASSERT_EQ(wnd->detScales.size(), 1u);
    EXPECT_DOUBLE_EQ(wnd->detScales[0]->Scale.DwgDist, 0.75);
    EXPECT_EQ(wnd->detScales[0]->Scale.Desc, QStringLiteral("Stair scale"));
    EXPECT_EQ(wnd->detUpdates, 1);
    EXPECT_TRUE(boxes.Texts().isEmpty());

    // OK without a change writes nothing.
    edit = new CDlgScaleDetEdit(wnd.get(), nullptr, wnd.get(), &stds);
    // Taken from the drawing again, as the reference `stored` holds only as long as the update
    // leaves that object in place.
    edit->SetDetail(wnd->detScales[0].get());
    edit->Create();
    ClickOk(edit);
    EXPECT_EQ(wnd->detUpdates, 1);
    // A deferred deletion is a posted event that processEvents can leave waiting outside a running
    // event loop, so it is sent here directly. The null receiver stands for any object, which
    // includes the first editor if it still waits.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(edit.isNull());
}

TEST_F(DlgScaleDetTest, DetailFromAFavouriteCannotBeSavedUntilItsBorderIsSet)
{
    CRScaleDet fav;
    fav.Desc = QStringLiteral("Wall section");
    // The favourite brings an ID and a rectangle, and neither may be taken over: OK asks for a
    // border in spite of the rectangle, and the added detail has an ID other than 99.
    fav.ID = QStringLiteral("99");
    fav.Rect = {5, 5, 50, 50};
    fav.Scale.Unset = 0;
    fav.Scale.DwgDist = 1.5;
    edit = new CDlgScaleDetEdit(wnd.get(), nullptr, wnd.get(), &stds);
    edit->SetFromDetail(fav);
    edit->Create();
    EXPECT_EQ(Edit(edit, CDlgScale::IdcDetDesc)->text(), QStringLiteral("Wall section"));
    EXPECT_EQ(Edit(edit, CDlgScale::IdcDwgDist)->text(), QStringLiteral("1.5"));
    ClickOk(edit);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Border must be set")});
    SetBorder(edit, {1, 1}, {9, 9});
    ClickOk(edit);
    ASSERT_EQ(wnd->detScales.size(), 1u);
    EXPECT_NE(wnd->detScales[0]->ID, QStringLiteral("99"));
}

TEST_F(DlgScaleDetTest, CalibratingADetailReadsTheFieldsFirst)
{
    edit = new CDlgScaleDetEdit(wnd.get(), nullptr, wnd.get(), &stds);
    edit->SetDetail(nullptr);
    edit->Create();
    TypeInto(Edit(edit, CDlgScale::IdcDwgDist), QStringLiteral("2x"));
    Click(edit, CDlgScale::IdcCalibrate);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Invalid drawing distance")});
    // The entry is refused before picking begins, so the window has not been given a tool.
    EXPECT_EQ(wnd->tool, nullptr);
    TypeInto(Edit(edit, CDlgScale::IdcDwgDist), QStringLiteral("2"));
    Click(edit, CDlgScale::IdcCalibrate);
    EXPECT_EQ(wnd->hints.back(), HintCalPt1);
    wnd->Click(0, 0);
    EXPECT_EQ(wnd->rubber, RubberLine);
    // 100 pixels straight down at the window's 200 pixels per inch are 0.5 inch, which replaces
    // the typed 2.
    wnd->Click(0, 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(Edit(edit, CDlgScale::IdcDwgDist)->text(), QStringLiteral("0.5"));
}

TEST_F(DlgScaleDetTest, ListShowsTheNamedDetailsOfTheShownPageSorted)
{
    auto page = std::make_unique<CRScaleDet>();  // the page scale: no description
    page->Scale.Unset = 0;
    wnd->detScales.push_back(std::move(page));
    wnd->AddDetail(QStringLiteral("Stair"), 0, {0, 0, 10, 10});
    wnd->AddDetail(QStringLiteral("Kitchen"), 0, {20, 20, 30, 30});
    wnd->AddDetail(QStringLiteral("Roof"), 1, {0, 0, 10, 10});
    OpenList();
    // Four scales are stored and two are listed: the page scale has no description, and Roof is on
    // page 1. Kitchen comes first although Stair was added before it.
    EXPECT_EQ(Rows(), QStringList({"Kitchen", "Stair"}));
    EXPECT_EQ(list->GetList()->currentRow(), 0);
    EXPECT_TRUE(list->GetButton(CDlgScaleDetList::IdcEdit)->isEnabled());
    // The bit is on as long as the list exists; deleting the list below must take it away again.
    EXPECT_EQ(wnd->dlgMask & 32, 32);
    wnd->page = 1;
    delete list.data();
    EXPECT_EQ(wnd->dlgMask & 32, 0);
    // The new list reads the window's page when it opens, so page 1 gives its single detail, Roof.
    OpenList();
    EXPECT_EQ(Rows(), QStringList({"Roof"}));
}

TEST_F(DlgScaleDetTest, PageWithOnlyItsPageScaleShowsAnEmptyList)
{
    auto page = std::make_unique<CRScaleDet>();
    wnd->detScales.push_back(std::move(page));
    OpenList();
    EXPECT_TRUE(Rows().isEmpty());
    // Edit and Delete need a row to work on and are off in an empty list; Add needs none.
    EXPECT_FALSE(list->GetButton(CDlgScaleDetList::IdcEdit)->isEnabled());
    EXPECT_FALSE(list->GetButton(CDlgScaleDetList::IdcDelete)->isEnabled());
    EXPECT_TRUE(list->GetButton(CDlgScaleDetList::IdcAdd)->isEnabled());
}

TEST_F(DlgScaleDetTest, AddFromTheListHidesItAndShowsItAgainRefilled)
{
    OpenList();
    QTest::mouseClick(list->GetButton(CDlgScaleDetList::IdcAdd), Qt::LeftButton);
    EXPECT_FALSE(list->isVisible());
    // The list creates the editor itself, so the test has to look for it among the window's
    // children.
    edit = OpenedEditor();
    ASSERT_NE(edit, nullptr);
    TypeInto(Edit(edit, CDlgScale::IdcDetDesc), QStringLiteral("Porch"));
    SetBorder(edit, {0, 0}, {10, 10});
    ClickOk(edit);
    // The list is shown and refilled from a queued event, not within the click on OK.
    QCoreApplication::processEvents();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(Rows(), QStringList({"Porch"}));
    // The drawing has to be repainted after the add; how often is left open.
    EXPECT_GE(wnd->repaints, 1);

    // Cancelling an edit shows the list as it was.
    QTest::mouseClick(list->GetButton(CDlgScaleDetList::IdcEdit), Qt::LeftButton);
    edit = OpenedEditor();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(Edit(edit, CDlgScale::IdcDetDesc)->text(), QStringLiteral("Porch"));
    QTest::mouseClick(edit->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(wnd->detScales.size(), 1u);
}

TEST_F(DlgScaleDetTest, DeleteAsksAndRemovesThroughTheDrawing)
{
    wnd->AddDetail(QStringLiteral("Stair"), 0, {0, 0, 10, 10});
    wnd->AddDetail(QStringLiteral("Kitchen"), 0, {20, 20, 30, 30});
    OpenList();
    // The answer is queued before the click, since the question is asked and answered within it.
    boxes.QueueAnswer(IDNO);
    QTest::mouseClick(list->GetButton(CDlgScaleDetList::IdcDelete), Qt::LeftButton);
    EXPECT_EQ(wnd->detScales.size(), 2u);
    boxes.QueueAnswer(IDYES);
    QTest::mouseClick(list->GetButton(CDlgScaleDetList::IdcDelete), Qt::LeftButton);
    // The question names Kitchen both times: it is the first row in sorted order, and the refused
    // delete leaves it selected.
    EXPECT_EQ(boxes.Texts(), QStringList({"Are you sure you want to delete detail scale \"Kitchen\"",
                                          "Are you sure you want to delete detail scale \"Kitchen\""}));
    EXPECT_EQ(Rows(), QStringList({"Stair"}));
    ASSERT_EQ(wnd->detScales.size(), 1u);

    // Gone from the drawing meanwhile: the drawing's message.
    boxes.Clear();
    wnd->detScales.clear();
    boxes.QueueAnswer(IDYES);
    QTest::mouseClick(list->GetButton(CDlgScaleDetList::IdcDelete), Qt::LeftButton);
    ASSERT_EQ(boxes.Texts().size(), 2);
    EXPECT_TRUE(boxes.Texts()[1].startsWith(QStringLiteral("Detail scale \""))) << qPrintable(boxes.Texts()[1]);
    // A failed delete keeps its row, so the list does not change although the drawing no longer
    // has the detail.
    EXPECT_EQ(Rows(), QStringList({"Stair"}));
}

TEST_F(DlgScaleDetTest, DraggingARowCarriesTheDrawingAndTheDetailId)
{
    // The description contains a semicolon, the character that follows the drawing's ID in the
    // dragged text; the detail's ID must still be read back whole.
    wnd->AddDetail(QStringLiteral("Stair;2"), 0, {0, 0, 10, 10});
    OpenList();
    ASSERT_TRUE(ShowActive(list));
    CRXListDrag* view = list->GetList();
    const QRect rect = view->visualItemRect(view->item(0));
    QWidget* port = view->viewport();
    QTest::mousePress(port, Qt::LeftButton, {}, rect.center());
    // Two pixels to the side stay within the pressed item's rectangle, where a drag must not
    // begin.
    QTest::mouseMove(port, rect.center() + QPoint(2, 0));
    EXPECT_EQ(view->findChild<QDrag*>(), nullptr);  // still on the item
    // The event reports the left button as held, which CRXListDrag requires of a move, and its
    // position 5 pixels below the row's last line is outside the pressed rectangle.
    QMouseEvent move(QEvent::MouseMove, QPointF(rect.center().x(), rect.bottom() + 5), view->mapToGlobal(rect.center()),
                     Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(port, &move);
    // sendEvent returns after the drag's exec has ended. The list gives the drag a deferred
    // deletion, so it is still a child of the view and its data can be read.
    auto* drag = view->findChild<QDrag*>();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->supportedActions(), Qt::CopyAction);
    ASSERT_TRUE(drag->mimeData()->hasFormat(QStringLiteral("RScaleDetailClip")));
    QString dwgId, id;
    ASSERT_TRUE(GetScaleDetClip(*drag->mimeData(), dwgId, id));
    EXPECT_EQ(dwgId, QStringLiteral("12.7"));
    EXPECT_EQ(id, wnd->detScales[0]->ID);
    const QByteArray bytes = drag->mimeData()->data(QStringLiteral("RScaleDetailClip"));
    // The dragged text is zero-terminated, and the drawing's ID stands before the first semicolon.
    EXPECT_TRUE(bytes.endsWith('\0'));
    EXPECT_TRUE(bytes.startsWith("12.7;")) << bytes.constData();
}

}  // namespace
