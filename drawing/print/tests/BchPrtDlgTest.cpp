// The batch-print dialogs: choosing drawings and pages (whole drawings, single pages, Shift
// ranges, the drawings and pages that carry measurements), the status grid and its commands,
// and the configuration dialog's percent check.
#include "drawing/print/DlgBchPrtSel.h"

#include "drawing/print/BchPrtInfo.h"
#include "drawing/print/BchPrtMgr.h"
#include "drawing/print/DlgBchPrtCnfg.h"
#include "drawing/print/DlgBchPrtStat.h"
#include "drawing/print/PrtLayoutDwg.h"
#include "drawing/print/WndDwgPrtPrvw.h"
#include "drawing/print/tests/PrtFixtures.h"
#include "foundation/MsgBox.h"
#include "foundation/widgets/PrtBase.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiSkinElems.h"
#include "guikit/tests/GuiTestUtil.h"
#include "stores/tests/cases/ProjDbEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

// Drawings of project 5: 5.1 of five pages (count not yet known), 5.2 of one page (count not
// known), 5.3 with only a named view, 5.4 without a local copy.
class BchPrtSelTest : public ProjDbTest {
protected:
    void SetUp() override
    {
        ProjDbTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // tested here before the rows are added.
        if (HasFatalFailure())
            return;
        Tag(QStringLiteral("5.1"), QStringLiteral("Five pages"), 5);
        Tag(QStringLiteral("5.2"), QStringLiteral("One page"), 1);
        // The count is set by hand, so this drawing counts as a known single page; Tag leaves the
        // others at 0, which means not yet known.
        Tag(QStringLiteral("5.3"), QStringLiteral("Views only"), 1)->PageCount = 1;
        // With 0 pages no TIFF is written, and Temporary is what keeps the drawing out of the
        // dialog.
        Tag(QStringLiteral("5.4"), QStringLiteral("Not downloaded"), 0)->Temporary = 1;
        // DoxPage counts from 0: these two rows put a measurement on page 2 and an annotation on
        // page 4 of drawing 5.1.
        Dox(QStringLiteral("5.1.1"), QStringLiteral("5.1"), 1, QStringLiteral("Tko"));
        Dox(QStringLiteral("5.1.2"), QStringLiteral("5.1"), 3, QStringLiteral("Ano"));
        Dox(QStringLiteral("5.2.1"), QStringLiteral("5.2"), 0, QStringLiteral("Tko"));
        Dox(QStringLiteral("5.3.1"), QStringLiteral("5.3"), 0, QStringLiteral("View"));
    }
    // The pointer returned stays good while more tags are added, because the array moves only the
    // owning pointers and not the tags.
    CSbvDwgTag* Tag(const QString& id, const QString& desc, int pages)
    {
        auto tag = std::make_unique<CSbvDwgTag>();
        tag->DocID = id;
        tag->ProjID = QStringLiteral("5");
        tag->Desc = desc;
        tag->PageCount = 0;
        if (pages > 0)
            tag->DocFile = prttest::WhiteTiff(id + QStringLiteral(".tif"), 200, 100, 100, pages);
        dwgs.push_back(std::move(tag));
        return dwgs.back().get();
    }
    // The return type has to be void, as ASSERT_EQ leaves the function with a plain return.
    void Dox(const QString& doxId, const QString& docId, int page, const QString& type)
    {
        ASSERT_EQ(AddRow(CSbvProjDBMgr::Doxels, {{"DoxID", doxId}, {"DocID", docId}, {"DoxPage", QString::number(page)},
                                                 {"DoxType", type}}),
                  0);
    }
    // The pages the rows would queue, as "drawing:page".
    static QStringList Queued(const CDlgBchPrtSel& dlg)
    {
        QStringList out;
        // The expected lists name each page once even when a drawing is opened, so the page rows
        // must add nothing here; the choice is read from the drawing's row.
        for (int i = 0; i < dlg.GetRowCount(); ++i) {
            const CRGuiLRowBPSel* row = dlg.GetRow(i);
            for (int j = 0; j < row->PageCount(); ++j) {
                if (row->IsPageChecked(j))
                    out << QStringLiteral("%1:%2").arg(row->GetDwgTag()->DocID).arg(j);
            }
        }
        return out;
    }
    static QPoint Centre(const CRGui* element)
    {
        const RECT r = element->GetRect();
        return {int(r.left + r.right) / 2, int(r.top + r.bottom) / 2};
    }
    // Waits until the window is exposed and then flushes, so that the elements have their places
    // before a test clicks at their centres.
    void Show(CDlgBchPrtSel& dlg)
    {
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        guitest::Flush();
    }

    CSbvDwgTagArray dwgs;
};

// Child 0 of a row is its check button. In these tests image 4 is the checked state and 5 the
// unchecked one.
int ImageOf(const CRGuiLRowBPSel* row) { return static_cast<CRGuiBtnTrans*>(row->GetChild(0))->m_nImage; }

}  // namespace

TEST_P(BchPrtSelTest, WholeDrawingsOrSinglePagesAreQueued)
{
    CDlgBchPrtSel dlg(nullptr, dwgs, QStringLiteral("5"));
    Show(dlg);
    // Three of the four drawings: 5.4 is marked Temporary.
    ASSERT_EQ(dlg.GetRowCount(), 3) << "a drawing without a local copy is not offered";
    CRGuiLRowBPSel* five = dlg.GetRow(0);
    ASSERT_EQ(five->m_nExpand, CRGuiLRowBPSel::PagesHidden);
    EXPECT_TRUE(five->m_bUsed);
    EXPECT_TRUE(dlg.GetRow(2)->m_bUsed) << "a drawing with a named view shows bold";

    // Checking the collapsed row queues all its pages.
    guitest::Click(dlg.GetRoot(), Centre(five));
    // The click on the row before this one gives it the focus; this one hits the check button
    // itself.
    guitest::Click(dlg.GetRoot(), Centre(five->GetChild(0)));
    EXPECT_EQ(Queued(dlg), (QStringList{"5.1:0", "5.1:1", "5.1:2", "5.1:3", "5.1:4"}));
    EXPECT_EQ(dwgs[0]->PageCount, 5) << "learnt by opening the drawing";

    // Opened into its pages, page 3 unchecked leaves pages 1, 2, 4 and 5.
    guitest::Click(dlg.GetRoot(), Centre(five->GetChild(1)));
    // Three drawing rows and the five pages of 5.1.
    ASSERT_EQ(dlg.GetRowCount(), 8);
    EXPECT_EQ(five->m_nExpand, CRGuiLRowBPSel::PagesShown);
    // Row 0 is the drawing, so row 3 is page 3, which Queued reports as 5.1:2 because it counts
    // from 0.
    EXPECT_EQ(dlg.GetRow(3)->m_strText, QStringLiteral("  3"));
    EXPECT_TRUE(dlg.GetRow(2)->m_bUsed) << "page 2 carries a measurement";
    EXPECT_FALSE(dlg.GetRow(3)->m_bUsed);
    guitest::Click(dlg.GetRoot(), Centre(dlg.GetRow(3)));
    guitest::Click(dlg.GetRoot(), Centre(dlg.GetRow(3)->GetChild(0)));
    EXPECT_EQ(Queued(dlg), (QStringList{"5.1:0", "5.1:1", "5.1:3", "5.1:4"}));
    EXPECT_EQ(ImageOf(five), 4) << "the drawing row's own check stays";
    EXPECT_EQ(ImageOf(dlg.GetRow(3)), 5);

    // Closed again, the choice of pages stays; the space key opens it again.
    guitest::Click(dlg.GetRoot(), Centre(five));
    guitest::Key(dlg.GetRoot(), Qt::Key_Space);
    EXPECT_EQ(dlg.GetRowCount(), 3);
    guitest::Key(dlg.GetRoot(), Qt::Key_Space);
    ASSERT_EQ(dlg.GetRowCount(), 8);
    // The page rows were closed and opened again in between, so this shows that the unchecked page
    // is remembered apart from its row.
    EXPECT_EQ(ImageOf(dlg.GetRow(3)), 5);
    EXPECT_EQ(Queued(dlg), (QStringList{"5.1:0", "5.1:1", "5.1:3", "5.1:4"}));
}

TEST_P(BchPrtSelTest, AShiftClickSetsTheRangeFromTheFocusRow)
{
    CDlgBchPrtSel dlg(nullptr, dwgs, QStringLiteral("5"));
    Show(dlg);
    // Opened directly, without a click, so that no check and no focus is set before the range
    // begins.
    dlg.GetRow(0)->ToggleExpand();
    ASSERT_EQ(dlg.GetRowCount(), 8);
    // The focus on page 1, then Shift and the check of page 5: pages 1 to 5 take the opposite
    // of page 5's check.
    guitest::Click(dlg.GetRoot(), Centre(dlg.GetRow(1)));
    // The focus row is the start of the range, so the test stops here if the click did not move
    // it.
    ASSERT_EQ(dlg.GetRoot()->GetFocusElem(), dlg.GetRow(1));
    guitest::Click(dlg.GetRoot(), Centre(dlg.GetRow(5)->GetChild(0)), Qt::ShiftModifier);
    // Page 5 was unchecked, so its opposite, checked, goes to all five pages.
    EXPECT_EQ(Queued(dlg), (QStringList{"5.1:0", "5.1:1", "5.1:2", "5.1:3", "5.1:4"}));
    // The focus moves to the row clicked with Shift.
    EXPECT_EQ(dlg.GetRoot()->GetFocusElem(), dlg.GetRow(5));
    EXPECT_EQ(ImageOf(dlg.GetRow(0)), 5) << "the drawing row is outside the range";
}

TEST_P(BchPrtSelTest, AOnePageDrawingLosesItsExpandButton)
{
    CDlgBchPrtSel dlg(nullptr, dwgs, QStringLiteral("5"));
    Show(dlg);
    CRGuiLRowBPSel* one = dlg.GetRow(1);
    // Two children, the check and the expand button: while the count is unknown the row still
    // offers to open its pages.
    ASSERT_EQ(one->GetCount(), 2) << "its page count is not known yet";
    guitest::Click(dlg.GetRoot(), Centre(one));
    // Space tries to open the pages. That reads the drawing, finds one page, and takes the expand
    // button away instead of adding rows.
    guitest::Key(dlg.GetRoot(), Qt::Key_Space);
    EXPECT_EQ(dwgs[1]->PageCount, 1);
    EXPECT_EQ(one->GetCount(), 1);
    EXPECT_EQ(one->m_nExpand, CRGuiLRowBPSel::NoPages);
    // A second press finds nothing to expand and must leave both the rows and the checks alone.
    guitest::Key(dlg.GetRoot(), Qt::Key_Space);
    EXPECT_EQ(dlg.GetRowCount(), 3);
    EXPECT_TRUE(Queued(dlg).isEmpty()) << "space does not check";
    // Return is the key that checks the focused row.
    guitest::Key(dlg.GetRoot(), Qt::Key_Return);
    EXPECT_EQ(Queued(dlg), QStringList{"5.2:0"});
}

TEST_P(BchPrtSelTest, SelectUsedChecksThePagesWithMeasurementsOrAnnotations)
{
    CDlgBchPrtSel dlg(nullptr, dwgs, QStringLiteral("5"));
    Show(dlg);
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1107")), Qt::LeftButton);
    // Drawing 5.3 is missing although its row shows bold: its only entry is a named view, neither
    // a measurement nor an annotation.
    EXPECT_EQ(Queued(dlg), (QStringList{"5.1:1", "5.1:3", "5.2:0"}));
    EXPECT_EQ(dlg.GetRowCount(), 8) << "the used drawing shows its pages";
    // Button 1106 clears every choice and 1105 selects everything.
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1106")), Qt::LeftButton);
    EXPECT_TRUE(Queued(dlg).isEmpty());
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1105")), Qt::LeftButton);
    // Five pages of 5.1 and one each of 5.2 and 5.3.
    EXPECT_EQ(Queued(dlg).size(), 7);
}

TEST_P(BchPrtSelTest, AProjectWithoutLocalCopiesOffersNothing)
{
    // Marked after SetUp but before the dialog is made, so the dialog sees no drawing with a local
    // copy.
    for (auto& tag : dwgs)
        tag->Temporary = 1;
    CDlgBchPrtSel dlg(nullptr, dwgs, QStringLiteral("5"));
    Show(dlg);
    EXPECT_EQ(dlg.GetRowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, BchPrtSelTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);

// --- the status dialog and the configuration dialog ----------------------------------------------

namespace {

class BchPrtStatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = vrnotest::MakeTempFolder(QStringLiteral("stat"));
        // The printer is set before the first job is added. Its sheets are 2 by 1.5 inches, which
        // the sheet count in the percent test depends on.
        SetAppPrinter(*prttest::PdfPrinter(folder + QStringLiteral("/out.pdf"), 2, 1.5));
        mgr = std::make_unique<CSbvBchPrtMgr>(nullptr, [] {});
        for (const char* desc : {"North", "South", "East"}) {
            auto tag = std::make_unique<CSbvDwgTag>();
            tag->Desc = QString::fromLatin1(desc);
            // 200 by 100 pixels at 100 dpi make a drawing of 2 by 1 inches.
            tag->DocFile = prttest::WhiteTiff(tag->Desc + QStringLiteral(".tif"), 200, 100, 100);
            // Only the first job is expected to bring up a modal dialog. The handler is set
            // beforehand because AddJob does not return while that dialog is open, and the tag
            // joins the list after the call, so the test for an empty list holds just once.
            if (tags.empty())
                vrnotest::WhenModalShows([](QWidget* shown) { static_cast<QDialog*>(shown)->accept(); });
            EXPECT_TRUE(mgr->AddJob(*tag, 0));
            tags.push_back(std::move(tag));
        }
    }
    // The index is a position in the queue, so it shifts when a purge removes an earlier job.
    CSbvBchPrtDwg& Job(int i) const { return *mgr->GetQueue()[size_t(i)]; }
    // A cell's text as its data source gives it.
    static QString Cell(CDlgBchPrtStat& dlg, int col, int row)
    {
        CRGui* cell = dlg.GetGrid()->GetCellElem(col, row);
        QString text;
        // Asks the data source rather than the screen, so a changed job shows up here without a
        // repaint.
        dlg.GetGrid()->GetDSrc(cell)->GetText(cell, text);
        return text;
    }

    QString folder;
    std::vector<std::unique_ptr<CSbvDwgTag>> tags;
    std::unique_ptr<CSbvBchPrtMgr> mgr;
};

}  // namespace

TEST_F(BchPrtStatTest, TheGridShowsTheQueueAndItsRowCommandsChangeIt)
{
    Job(1).m_bMarked = 1;
    CDlgBchPrtStat dlg(*mgr);
    // Clears the manager's link to the dialog, so that the check after show proves that showing
    // the dialog sets it.
    mgr->SetStatusDlg(nullptr);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    guitest::Flush();
    EXPECT_EQ(mgr->GetStatusDlg(), &dlg);
    EXPECT_EQ(dlg.GetGrid()->GetRecordCount(), 3);
    EXPECT_EQ(Cell(dlg, 2, 0), QStringLiteral("North"));
    EXPECT_EQ(Cell(dlg, 3, 0), QStringLiteral("  1"));
    // The status cell gives a number: 33 for a job that is waiting, and 36 below once it is
    // canceled.
    EXPECT_EQ(Cell(dlg, 1, 0), QStringLiteral("33"));
    EXPECT_EQ(dlg.GetButton(CDlgBchPrtStat::IdcPause)->text(), QStringLiteral("Continue Printing"));
    // No job is completed or canceled yet, so there is nothing to purge.
    EXPECT_FALSE(dlg.GetButton(CDlgBchPrtStat::IdcPurge)->isEnabled());

    // The row menu's Cancel, then Re-queue.
    dlg.OnRowCmd(CDlgBchPrtStat::CmdCancel, 0);
    EXPECT_EQ(Job(0).GetState(), CSbvBchPrtDwg::Canceled);
    EXPECT_EQ(Cell(dlg, 1, 0), QStringLiteral("36"));
    QString tip;
    CRGui* status = dlg.GetGrid()->GetCellElem(1, 0);
    // An ASSERT because the text compared next is filled in only if the call succeeds.
    ASSERT_TRUE(dlg.GetGrid()->GetRecMgr()->GetRowDSrc(status)->GetToolTipText(status, 0, 0, tip));
    EXPECT_EQ(tip, QStringLiteral("Printing canceled"));
    EXPECT_TRUE(dlg.GetButton(CDlgBchPrtStat::IdcPurge)->isEnabled());
    dlg.OnRowCmd(CDlgBchPrtStat::CmdRequeue, 0);
    EXPECT_EQ(Cell(dlg, 1, 0), QStringLiteral("33"));

    // A completed job is purged without asking; the grid loses its row.
    Job(2).SetState(CSbvBchPrtDwg::Completed);
    // The state was set on the job itself, so the dialog has to be told before its buttons and
    // grid can follow.
    dlg.OnJobChange();
    RMsgBoxRecorder boxes;
    QTest::mouseClick(dlg.GetButton(CDlgBchPrtStat::IdcPurge), Qt::LeftButton);
    // Only a canceled job raises the question, so the recorder must have caught no box.
    EXPECT_TRUE(boxes.Texts().isEmpty());
    EXPECT_EQ(dlg.GetGrid()->GetRecordCount(), 2);

    // A canceled one makes it ask; No keeps the canceled job.
    Job(0).SetState(CSbvBchPrtDwg::Canceled);
    Job(1).SetState(CSbvBchPrtDwg::Completed);
    dlg.OnJobChange();
    // Queued before the click, because the question is asked while the click is being handled.
    boxes.QueueAnswer(IDNO);
    QTest::mouseClick(dlg.GetButton(CDlgBchPrtStat::IdcPurge), Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Do you want to purge the 1 canceled drawings too?")});
    // South was completed and goes without regard to the answer; North was canceled and stays, so
    // one row is left.
    ASSERT_EQ(dlg.GetGrid()->GetRecordCount(), 1);
    EXPECT_EQ(Cell(dlg, 2, 0), QStringLiteral("North"));
    // Button 1 closes the dialog, and the manager must then let go of its pointer.
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
    EXPECT_EQ(mgr->GetStatusDlg(), nullptr);
}

TEST_F(BchPrtStatTest, OpeningTheStatusClearsTheMarksAndDoSelectedFollowsThem)
{
    // All three are marked so that the button found disabled below can only mean that opening the
    // dialog cleared the marks.
    for (int i = 0; i < 3; ++i)
        Job(i).m_bMarked = 1;
    bool disabled = false;
    bool enabled = false;
    // Set before ShowStatus, which does not return until the dialog closes. The findings go into
    // variables that outlive the handler and are checked after it.
    vrnotest::WhenModalShows([&](QWidget* shown) {
        auto* dlg = dynamic_cast<CDlgBchPrtStat*>(shown);
        // Leaves only the handler when it fails; the test goes on after ShowStatus.
        ASSERT_NE(dlg, nullptr);
        guitest::Flush();
        QPushButton* doSelected = dlg->GetButton(CDlgBchPrtStat::IdcDoSelected);
        // Read before any click, while no row is marked.
        disabled = !doSelected->isEnabled();
        // The "Sel" check of the second row, clicked.
        const RECT box = dlg->GetRoot()->GetCheckRect(dlg->GetGrid()->GetCellElem(0, 1));
        // The first click takes the focus, the second the check.
        const QPoint at(int(box.left + box.right) / 2, int(box.top + box.bottom) / 2);
        guitest::Click(dlg->GetRoot(), at);
        guitest::Click(dlg->GetRoot(), at);
        // Read straight after the second click, so the button must follow the mark at once.
        enabled = doSelected->isEnabled();
        // "Do Selected..." and its Cancel.
        vrnotest::WhenMenuShows(CDlgBchPrtStat::CmdCancel);
        QTest::mouseClick(doSelected, Qt::LeftButton);
        // Without this the dialog would stay open and ShowStatus would not return.
        dlg->accept();
    });
    mgr->ShowStatus();
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(Job(0).m_bMarked, 0);
    EXPECT_EQ(Job(1).m_bMarked, 1);
    // Only the marked job is canceled; the first, unmarked one is still queued.
    EXPECT_EQ(Job(1).GetState(), CSbvBchPrtDwg::Canceled);
    EXPECT_EQ(Job(0).GetState(), CSbvBchPrtDwg::Queued);
}

TEST_F(BchPrtStatTest, TheConfigurationRefusesAPercentOutside5To500)
{
    CDlgBchPrtCnfg dlg;
    // A copy, so the dialog's changes are read back through GetCnfg and the manager's default is
    // not edited here.
    CSbvBchPrtInfo cnfg = *mgr->GetDefCnfg();
    dlg.SetCnfg(cnfg);
    dlg.SetPreviewJob(&Job(0));
    RMsgBoxRecorder boxes;
    std::vector<bool> shown;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* d = static_cast<CDlgBchPrtCnfg*>(w);
        EXPECT_TRUE(d->GetPreview() && d->GetPreview()->isVisible());
        EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("1083"))->text(), QStringLiteral("1Hx2W"));
        // The percent edit is usable only with this scaling, which the assertion below confirms.
        vrnotest::PickInCombo(d->findChild<QComboBox*>(QStringLiteral("1089")), QStringLiteral("Percent of Original"));
        auto* percent = d->findChild<QSpinBox*>(QStringLiteral("1441"));
        ASSERT_TRUE(percent->isEnabled());
        // One value below the range, one above and one inside. Each round takes the focus and
        // selects the old text, so the typing replaces it instead of adding to it.
        for (const char* typed : {"4", "600", "250"}) {
            percent->setFocus();
            percent->selectAll();
            QTest::keyClicks(percent, QString::fromLatin1(typed));
            QTest::keyClick(percent, Qt::Key_Return);
            // Visible after Return means the value was refused; the first two rounds keep the
            // dialog open and 250 closes it.
            shown.push_back(d->isVisible());
        }
    });
    ASSERT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false}));
    // One message for each refused value and none for 250.
    EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("Invalid scale percentage (use 5% to 500%)"),
                                          QStringLiteral("Invalid scale percentage (use 5% to 500%)")}));
    // The value 2 is ScalePercent in the layout's enumeration.
    EXPECT_EQ(dlg.GetCnfg().m_nScaling, 2);
    EXPECT_EQ(dlg.GetCnfg().m_nPercent, 250);
    // 250% of 2 by 1 inches is 5 by 2.5. Width 5 over 2 rounds up to 3 sheets and height 2.5 over
    // 1.5 to 2, which makes 6.
    EXPECT_EQ(dlg.GetLayout().PageCount(), 6) << "the preview's layout follows: 5 × 2.5 inches on 2 × 1.5 inch sheets";
}
