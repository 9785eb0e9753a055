// The drawing list dialog on a project database: its buttons follow the marks, hidden drawings
// are shown or left out, flags are stored against the version read, marked drawings are deleted
// with one question (a refused one stays listed), and a sort by the mark puts marked ones first.
#include "foundation/MsgBox.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDoxTko.h"
#include "panels/bar/tests/CPnlTestEnv.h"
#include "panels/dialogs/DlgDwgLst.h"
#include "panels/dialogs/DwgLstHooks.h"
#include "panels/dialogs/DwgLstRecMgr.h"
#include "platform/testing/TestEnv.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "stores/SbvProjDBMgr.h"
#include "stores/tests/model/ModelDbEnv.h"

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

// Gives each test a fresh project named "Mall", a test host pointing at it, and a delete hook that
// works on the test database. A test adds its drawings first and then calls Open, since the dialog
// lists what is stored when it opens.
class DwgLstDlgTest : public ModelDbTest {
protected:
    void SetUp() override
    {
        ModelDbTest::SetUp();
        host = TestCPnlHost::Install();
        CSbvProj proj;
        proj.Desc = QStringLiteral("Mall");
        proj.Folder = vrnotest::MakeTempFolder(QStringLiteral("dwglst"));
        // SetNewProjId fills in ProjID, which AddProj and the host below rely on, so it has to
        // come first.
        ASSERT_EQ(Db().SetNewProjId(proj), 1);
        ASSERT_EQ(Db().AddProj(proj), 1);
        host->projId = proj.ProjID;
        m_folder = proj.Folder;
        // Deletes from the real test database, except for the drawing named by refuseDelete, which
        // is refused with a message. The member is read when the hook is called, so a test may set
        // it after SetUp. The hook captures the fixture, so TearDown has to replace it.
        GetDwgLstHooks().deleteDwg = [this](const QString& docId) {
            QString error;
            if (docId == refuseDelete) {
                RMessageBox(QStringLiteral("Unable to delete drawing \"%1\" (7)").arg(docId));
                return false;
            }
            if (!Db().DeleteDwg(docId, error, true)) {
                RMessageBox(error);
                return false;
            }
            return true;
        };
    }
    void TearDown() override
    {
        // The dialog goes first, while the hooks, the host and the database it uses are still in
        // place.
        mgr.reset();
        GetDwgLstHooks() = RDwgLstHooks{};
        SetCPnlHost(nullptr);
        ModelDbTest::TearDown();
    }
    static CSbvProjDBMgr& Db() { return *CSbvProjDBMgr::Get(); }

    // Stores a drawing's record and returns its DocID. No image is written; the .tif path is only
    // text. With withTko the drawing also gets one measurement, which the delete question counts.
    QString AddDwg(const QString& desc, bool hidden = false, bool withTko = false)
    {
        CSbvDwgTag dwg;
        dwg.ProjID = host->projId;
        dwg.Desc = desc;
        dwg.DocFile = m_folder + QLatin1Char('/') + desc + QStringLiteral(".tif");
        dwg.Hidden = hidden;
        EXPECT_EQ(Db().AddDwgTag(dwg, nullptr), 1);
        if (withTko) {
            CSbvDoxTko tko(nullptr);
            tko.SetDwgID(dwg.DocID);
            for (const POINT& p : {POINT{0, 0}, POINT{40, 0}, POINT{40, 30}})
                tko.AddPt(p.x, p.y, false);
            QString error;
            // The measurement needs its id before it is added; if no id can be made, AddDox is not
            // tried.
            EXPECT_TRUE(Db().NewDoxId(tko) && Db().AddDox(tko, error)) << qPrintable(error);
        }
        return dwg.DocID;
    }
    void Open()
    {
        mgr = std::make_unique<CRGuiDlgMgrDwg>();
        mgr->ShowModeless(CRGuiDlgMgrDwg::TemplateId, nullptr);
        Dlg()->resize(700, 400);
        // Lets the event loop run, so work the dialog put off while opening is done before the
        // test looks at it.
        QTest::qWait(20);
    }
    // Usable only after Open, because mgr is null until then.
    CRGuiDlgDwgLst* Dlg() const { return static_cast<CRGuiDlgDwgLst*>(mgr->GetDialog()); }
    QPushButton* Button(int id) const { return Dlg()->findChild<QPushButton*>(QString::number(id)); }
    // The descriptions in the order of the records, so one comparison checks both what is listed
    // and how it is sorted.
    QStringList Descs() const
    {
        QStringList out;
        for (const auto& dwg : mgr->Records().Records())
            out << dwg->Desc;
        return out;
    }
    // Returns -1 for a drawing that is not listed, which Mark turns into a failure.
    int IndexOf(const QString& desc) const
    {
        const QStringList d = Descs();
        return int(d.indexOf(desc));
    }
    void Mark(const QString& desc)
    {
        ASSERT_GE(IndexOf(desc), 0) << qPrintable(desc);
        // The mark is set on the record itself and not through the grid's cell, so Refill is
        // needed to bring the dialog up to date.
        mgr->Records().At(IndexOf(desc))->Selected = 1;
        mgr->Refill();
    }
    // Chooses the entry of the "Do Selected..." menu.
    void DoSelected(int command)
    {
        // The choice must be arranged before the click, because the click opens the menu and the
        // test gets no turn until it closes.
        vrnotest::WhenMenuShows(command);
        QTest::mouseClick(Button(CRGuiDlgMarkList::IdDoSelected), Qt::LeftButton);
    }

    TestCPnlHost* host = nullptr;
    std::unique_ptr<CRGuiDlgMgrDwg> mgr;
    QString m_folder;
    QString refuseDelete;
};

}  // namespace

TEST_F(DwgLstDlgTest, TheButtonsFollowTheMarks)
{
    AddDwg(QStringLiteral("b Roof"));
    AddDwg(QStringLiteral("A Ground"));
    Open();
    // The drawings were added the other way round, so this shows the list goes by description.
    EXPECT_EQ(Descs(), (QStringList{"A Ground", "b Roof"}));
    EXPECT_TRUE(Button(CRGuiDlgMarkList::IdSelectAll)->isEnabled());
    EXPECT_FALSE(Button(CRGuiDlgMarkList::IdSelectClear)->isEnabled());
    EXPECT_FALSE(Button(CRGuiDlgMarkList::IdDoSelected)->isEnabled());

    QTest::mouseClick(Button(CRGuiDlgMarkList::IdSelectAll), Qt::LeftButton);
    // The selection state is 0 with no mark, 1 with some and 2 with all; the buttons checked in
    // this test follow from it.
    EXPECT_EQ(mgr->Records().GetSelState(), 2);
    EXPECT_FALSE(Button(CRGuiDlgMarkList::IdSelectAll)->isEnabled());
    EXPECT_TRUE(Button(CRGuiDlgMarkList::IdDoSelected)->isEnabled());

    QTest::mouseClick(Button(CRGuiDlgMarkList::IdSelectClear), Qt::LeftButton);
    EXPECT_EQ(mgr->Records().GetSelState(), 0);

    // A mark set in the grid's Sel cell: the buttons follow once its notice comes.
    CRGuiGrid* grid = mgr->GetGrid();
    // Column 0 of row 1 is the Sel cell of the second drawing, the one checked below through
    // At(1).
    CRGui* sel = grid->GetCellElem(0, 1);
    ASSERT_NE(sel, nullptr);
    ASSERT_EQ(sel->GetFieldId(), RDwgLstField::Sel);
    QString message;
    QString stored;
    CRGuiDSrc* dsrc = grid->GetDSrc(sel);
    ASSERT_TRUE(dsrc->PutText(sel, YesNoText(true), message, stored));
    // The buttons change only when the cell's notice is handled, which needs a turn of the event
    // loop.
    QTest::qWait(20);
    EXPECT_EQ(mgr->Records().GetSelState(), 1);
    EXPECT_TRUE(mgr->Records().At(1)->Selected);
    EXPECT_TRUE(Button(CRGuiDlgMarkList::IdSelectAll)->isEnabled());
    EXPECT_TRUE(Button(CRGuiDlgMarkList::IdSelectClear)->isEnabled());
}

TEST_F(DwgLstDlgTest, HiddenDrawingsAreShownOrLeftOutAndTheFlagIsStored)
{
    const QString shown = AddDwg(QStringLiteral("Shown"));
    AddDwg(QStringLiteral("Hidden"), true);
    Open();
    EXPECT_EQ(Descs(), (QStringList{"Hidden", "Shown"}));

    Mark(QStringLiteral("Shown"));
    DoSelected(CRGuiDlgMgrDwg::CmdHiddenOn);
    // Switched on, it stays listed until the next reload, and the row holds it.
    EXPECT_EQ(Descs(), (QStringList{"Hidden", "Shown"}));
    EXPECT_EQ(Db().FetchDwgTag(shown)->Hidden, 1);

    Dlg()->ShowHiddenBox()->setChecked(false);
    // Both drawings carry the flag by now, so leaving hidden ones out empties the list.
    EXPECT_TRUE(Descs().isEmpty());
    Dlg()->ShowHiddenBox()->setChecked(true);
    EXPECT_EQ(Descs(), (QStringList{"Hidden", "Shown"}));
}

TEST_F(DwgLstDlgTest, AFlagWrittenOverAnotherUsersChangeIsRefusedAndTheRowReadAgain)
{
    const QString id = AddDwg(QStringLiteral("Roof"));
    Open();
    // Another writer changes the row after the dialog read it.
    QByteArray theirs;
    QString error;
    ASSERT_EQ(Db().SetDwgIsSpec(id, true, &theirs, error), 1);
    RMsgBoxRecorder boxes;
    // The row still holds the version read before the other write, so the flag is refused and the
    // database keeps Hidden at 0.
    EXPECT_FALSE(mgr->Records().StoreFlag(0, RDwgLstField::Hidden, true));
    EXPECT_EQ(boxes.Texts(), QStringList{"Drawing has been changed by another user"});
    EXPECT_EQ(Db().FetchDwgTag(id)->Hidden, 0);
    // The record was read again: it shows the other change and the next write goes through.
    EXPECT_EQ(mgr->Records().At(0)->IsSpec, 1);
    EXPECT_TRUE(mgr->Records().StoreFlag(0, RDwgLstField::Hidden, true));
    EXPECT_EQ(Db().FetchDwgTag(id)->Hidden, 1);
    // Both changes are there: the second write was made from the record as read again and did not
    // undo the other user's flag.
    EXPECT_EQ(Db().FetchDwgTag(id)->IsSpec, 1);
}

TEST_F(DwgLstDlgTest, MarkedDrawingsAreDeletedAfterOneQuestionAndARefusedOneStays)
{
    // A is the one drawing with a measurement, hence the "1 of these drawings" in the warning
    // below.
    AddDwg(QStringLiteral("A"), false, true);
    const QString b = AddDwg(QStringLiteral("B"));
    AddDwg(QStringLiteral("C"));
    AddDwg(QStringLiteral("D"));
    refuseDelete = b;
    Open();
    for (const char* d : {"A", "B", "C"})
        Mark(QString::fromLatin1(d));
    RMsgBoxRecorder boxes;
    // The answer has to be queued before the command runs, since the question is asked and
    // answered inside DoSelected.
    boxes.QueueAnswer(IDYES);
    DoSelected(CRGuiDlgMgrDwg::CmdDelete);
    ASSERT_GE(boxes.Texts().size(), 1);
    EXPECT_EQ(boxes.Texts().front(),
              QStringLiteral("Are you sure you want to delete 3 drawings?\n\nWARNING: 1 of these drawings have measurements"));
    // Everything after the question is the one refusal, so A and C went without a message and B's
    // refusal did not stop C from being deleted.
    EXPECT_EQ(boxes.Texts().mid(1), QStringList{QStringLiteral("Unable to delete drawing \"%1\" (7)").arg(b)});
    EXPECT_EQ(Descs(), (QStringList{"B", "D"}));
    CSbvDwgTagArray stored;
    Db().ListDwgTags(stored, host->projId, false, true);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0]->Desc, QLatin1String("B"));

    // Answered No, nothing goes.
    boxes.Clear();
    boxes.QueueAnswer(IDNO);
    // Record 1 is D, as B and D are left. It has no measurements, so the question comes without
    // the warning.
    mgr->DeleteRecords({1});
    EXPECT_EQ(boxes.Texts(), QStringList{"Are you sure you want to delete 1 drawings?"});
    EXPECT_EQ(Descs(), (QStringList{"B", "D"}));
}

TEST_F(DwgLstDlgTest, SortingBySelPutsTheMarkedFirstAndAReloadKeepsTheOrder)
{
    for (const char* d : {"A", "B", "C", "D"})
        AddDwg(QString::fromLatin1(d));
    Open();
    Mark(QStringLiteral("C"));
    Mark(QStringLiteral("D"));
    CRGuiGrid* grid = mgr->GetGrid();
    grid->Sort(0, true, false);
    EXPECT_EQ(mgr->Records().GetSortField(), RDwgLstField::Sel);
    // Only the marked pair is compared; the order of A and B behind it is left open.
    EXPECT_EQ(Descs().mid(0, 2), (QStringList{"C", "D"}));
    grid->Sort(0, false, false);
    // Descending turns it round: the two unmarked drawings come first and the marked ones take
    // places 2 and 3.
    EXPECT_EQ(Descs().mid(2), (QStringList{"C", "D"}));
    // The description column, descending, stays the order after the records are read again.
    mgr->Records().Sort(grid->GetCellElem(2, 0), false, false, 0);
    mgr->Reload();
    EXPECT_EQ(Descs(), (QStringList{"D", "C", "B", "A"}));
}

TEST(DwgLstTexts, EachStatusHasItsTooltip)
{
    EXPECT_EQ(CRGuiDSrcDwg::StatusText(4), QLatin1String("Drawing in project With takeoff"));
    EXPECT_EQ(CRGuiDSrcDwg::StatusText(8), QLatin1String("Drawing WITH TAKEOFF deleted on planroom"));
    // A status without a text gives an empty tooltip.
    EXPECT_TRUE(CRGuiDSrcDwg::StatusText(9).isEmpty());
}

TEST_F(DwgLstDlgTest, TheRowMenuDeletesThatDrawingAndOffersMovingOnlyWhenTheProgramCan)
{
    AddDwg(QStringLiteral("A"));
    AddDwg(QStringLiteral("B"));
    Open();
    CRGui* desc = mgr->GetGrid()->GetCellElem(2, 1);
    ASSERT_NE(desc, nullptr);
    // The point is handed over by address as the notice's argument, so it must live until OnNotify
    // returns. Five pixels in from the corner lies inside B's description cell.
    POINT at{desc->m_x + 5, desc->m_y + 5};
    QStringList offered;
    bool moveEnabled = true;
    // Set up before the menu opens, because the handler has to run while the menu is up. It notes
    // the entries, makes the delete entry the active one and presses Return to choose it.
    vrnotest::WhenModalShows([&](QWidget* shown) {
        auto* popup = qobject_cast<QMenu*>(shown);
        ASSERT_NE(popup, nullptr);
        for (QAction* a : popup->actions()) {
            offered << a->text();
            if (a->data().toInt() == CRGuiDSrcDwg::NotifyMove)
                moveEnabled = a->isEnabled();
            if (a->data().toInt() == CRGuiDSrcDwg::NotifyDelete)
                popup->setActiveAction(a);
        }
        QTest::keyClick(popup, Qt::Key_Return);
    });
    RMsgBoxRecorder boxes;
    boxes.QueueAnswer(IDYES);
    desc->OnNotify(RGuiCode::ContextMenu, reinterpret_cast<RGuiArg>(&at));
    // Gives the chosen command time to be carried out before the results are checked.
    QTest::qWait(30);
    EXPECT_EQ(offered, (QStringList{"Delete drawing \"B\"", "Move drawing \"B\""}));
    EXPECT_FALSE(moveEnabled) << "no project move is installed";
    EXPECT_EQ(boxes.Texts(), QStringList{"Are you sure you want to delete 1 drawings?"});
    EXPECT_EQ(Descs(), QStringList{"A"});
}
