// The drawing list dialog in the running program, from the Drawing menu: every drawing of the
// project listed (the hidden one too), a drawing marked and hidden with mouse clicks in the
// grid, another deleted through "Do Selected...", and the program's drawing list following
// once the dialog is closed; a marked drawing moved into a folder of the project.
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiRoot.h"
#include "panels/dialogs/DlgDwgLst.h"
#include "panels/dialogs/DwgLstRecMgr.h"
#include "platform/testing/TestEnv.h"
#include "projects/dialogs/DlgProjMove.h"
#include "projects/dialogs/DlgRFolder.h"
#include "model/projects/SbvDwgTag.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/tests/GridClicks.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Drives the drawing list dialog of the running program over a project with three drawings, one of
// them hidden. SetUp stores the project and its drawings before the program starts; each test then
// starts it, waits until that project is current and hands WithDwgList a function that works while
// the dialog is open. In there ColumnOf and RowOf turn field ids and descriptions into the cell
// positions the mouse clicks need. Outcomes are compared in the dialog's own records and again in
// the project store, so a change that reached only the screen fails.
class ProgramDwgListTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // WithDwgList goes through the menu bar, so the ribbon is switched off before the program
        // reads its settings.
        GetAppPrefs()->WriteInt(RPref::Look_RibbonBar, 0);
        m_proj = AddProject(QString(), QStringLiteral("Mall"));
        m_ground = AddDrawing(m_proj, QStringLiteral("A Ground Floor"));
        m_roof = AddDrawing(m_proj, QStringLiteral("B Roof"));
        // The closing true hides this drawing: the dialog lists it, the program's own list does
        // not.
        m_old = AddDrawing(m_proj, QStringLiteral("C Old Survey"), 1700, 1100, true);
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
    }

    // Finds the column by the field id of its cell in row 0, so the grid needs at least one row.
    // Null cells are passed over; -1 means the field is not displayed.
    static int ColumnOf(CRGuiDlgMgrDwg& mgr, int field)
    {
        CRGuiGrid* grid = mgr.GetGrid();
        for (int i = 0; i < grid->GetDisplayedCount(); ++i) {
            if (grid->GetCellElem(i, 0) && grid->GetCellElem(i, 0)->GetFieldId() == field)
                return i;
        }
        return -1;
    }
    // The index in the record array doubles as the grid row, which holds as long as the grid shows
    // the records in array order. With equal descriptions the first one wins; -1 means the drawing
    // is not listed.
    static int RowOf(CRGuiDlgMgrDwg& mgr, const QString& desc)
    {
        CSbvDwgTagArray& dwgs = mgr.Records().Records();
        for (size_t i = 0; i < dwgs.size(); ++i) {
            if (dwgs[i]->Desc == desc)
                return int(i);
        }
        return -1;
    }
    // Drawing > Drawing List Window..., the dialog handed to act; true once it was shown and
    // has closed again.
    bool WithDwgList(const std::function<void(CRGuiDlgDwgLst&, CRGuiDlgMgrDwg&)>& act)
    {
        bool shown = false;
        ClickMenuItem(Frame().menuBar(), QStringLiteral("&Drawing"), QStringLiteral("Drawing List Window..."), [&] {
            vrnotest::WhenModalShows([&](QWidget* w) {
                auto* dlg = dynamic_cast<CRGuiDlgDwgLst*>(w);
                ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
                // Set only after the cast has succeeded: ASSERT_NE leaves just this lambda, so a
                // different window keeps shown false and WithDwgList returns false.
                shown = true;
                // act has to close the dialog itself; both tests end with reject().
                act(*dlg, *static_cast<CRGuiDlgMgrDwg*>(dlg->m_pMgr));
            });
        });
        // Both conditions are needed: no modal window is also the state before the dialog opens,
        // and shown is already true while it is still up.
        return WaitFor([&] { return shown && !QApplication::activeModalWidget(); });
    }
    QString m_proj;
    QString m_ground;
    QString m_roof;
    QString m_old;
};

}  // namespace

TEST_F(ProgramDwgListTest, TheDrawingListMarksHidesAndDeletesDrawingsOfTheProject)
{
    ASSERT_NE(StartProgramShown(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Mgr().GetCurProjId() == m_proj && Dwg(); }));
    ASSERT_EQ(Mgr().GetDwgs().size(), 2u);

    ASSERT_TRUE(WithDwgList([&](CRGuiDlgDwgLst& list, CRGuiDlgMgrDwg& records) {
        CRGuiDlgDwgLst* dlg = &list;
        CRGuiDlgMgrDwg* mgr = &records;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Drawing List Window"));
        ASSERT_EQ(mgr->Records().GetRecordCount(), 3);
        const int sel = ColumnOf(*mgr, RDwgLstField::Sel);
        const int hidden = ColumnOf(*mgr, RDwgLstField::Hidden);
        ASSERT_GE(sel, 0);
        ASSERT_GE(hidden, 0);
        auto* doSelected = dlg->findChild<QPushButton*>(QString::number(CRGuiDlgMarkList::IdDoSelected));
        ASSERT_NE(doSelected, nullptr);
        // Nothing is marked yet. The button follows the number of marks: on after the survey is
        // marked, off again once it is deleted.
        EXPECT_FALSE(doSelected->isEnabled());

        // The roof is hidden with two clicks in its Hidden cell (focus, then toggle).
        const int roof = RowOf(*mgr, QStringLiteral("B Roof"));
        ClickGridCell(*mgr->GetGrid(), hidden, roof);
        ClickGridCell(*mgr->GetGrid(), hidden, roof);
        EXPECT_EQ(mgr->Records().At(roof)->Hidden, 1);
        // The store already has the new value while the dialog is still open, so hiding does not
        // wait for the dialog to close.
        EXPECT_EQ(CSbvProjDBMgr::Get()->FetchDwgTag(m_roof)->Hidden, 1) << qPrintable(m_boxes->Texts().join('|'));

        // The old survey is marked in its Sel cell; the buttons follow.
        const int old = RowOf(*mgr, QStringLiteral("C Old Survey"));
        ClickGridCell(*mgr->GetGrid(), sel, old);
        ClickGridCell(*mgr->GetGrid(), sel, old);
        EXPECT_EQ(mgr->Records().At(old)->Selected, 1);
        EXPECT_TRUE(doSelected->isEnabled());
        EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("drawing-list")));

        // Deleted through "Do Selected...", the question answered Yes.
        vrnotest::WhenMenuShows(CRGuiDlgMgrDwg::CmdDelete);
        // The menu choice is registered before this click because the menu opens from within it;
        // the checks that follow count on the deletion being finished.
        QTest::mouseClick(doSelected, Qt::LeftButton);
        // Looked up anew, since the index in old no longer stands for the survey after the
        // deletion.
        EXPECT_EQ(RowOf(*mgr, QStringLiteral("C Old Survey")), -1) << qPrintable(m_boxes->Texts().join('|'));
        EXPECT_EQ(mgr->Records().GetRecordCount(), 2);
        EXPECT_FALSE(doSelected->isEnabled());
        // Closing with reject() takes nothing back: the hiding and the deletion are both found in
        // the store afterwards.
        dlg->reject();
    }));
    // The 1 counts marked drawings; the roof, hidden but not marked, is not included.
    EXPECT_TRUE(m_boxes->Texts().contains(QStringLiteral("Are you sure you want to delete 1 drawings?")))
        << qPrintable(m_boxes->Texts().join('|'));

    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    EXPECT_FALSE(db->FetchDwgTag(m_old));
    ASSERT_TRUE(db->FetchDwgTag(m_roof));
    EXPECT_EQ(db->FetchDwgTag(m_roof)->Hidden, 1);
    // After the refresh the program lists the ground floor alone.
    ASSERT_TRUE(WaitFor([&] { return Mgr().GetDwgs().size() == 1; }));
    // Three drawings less the deleted survey and the hidden roof leave one.
    EXPECT_EQ(Mgr().GetDwgs().front()->DocID, m_ground);
}

TEST_F(ProgramDwgListTest, MarkedDrawingsAreMovedIntoAFolderOfTheProjectAndTheListFollows)
{
    const QString folder = ProjectFolder(m_proj) + QStringLiteral("/Roofs");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The system's folder browser (the setting "UseDirPick") names the sub-folder.
    GetAppPrefs()->WriteStr(RPref::UseDirPick, QStringLiteral("1"));
    QString root;
    FolderBrowseService() = [&](const QString&, const QString&, const QString& limit, const QString&, QString& chosen) {
        // Kept to check later that the browser was limited to the project's folder.
        root = limit;
        chosen = folder;
        return true;
    };
    ASSERT_NE(StartProgramShown(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Mgr().GetCurProjId() == m_proj && Dwg(); }));

    QString title, outside, listed;
    ASSERT_TRUE(WithDwgList([&](CRGuiDlgDwgLst& list, CRGuiDlgMgrDwg& records) {
        CRGuiDlgDwgLst* dlg = &list;
        CRGuiDlgMgrDwg* mgr = &records;
        const int sel = ColumnOf(*mgr, RDwgLstField::Sel);
        const int roof = RowOf(*mgr, QStringLiteral("B Roof"));
        ClickGridCell(*mgr->GetGrid(), sel, roof);
        ClickGridCell(*mgr->GetGrid(), sel, roof);
        // Once the move window has scanned: "Move Files", then "Close".
        auto* poll = new QTimer;
        // The move window opens from within the click on "Do Selected...", so a timer has to work
        // it while that click is still running.
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            auto* move = dynamic_cast<CDlgProjMove*>(QApplication::activeModalWidget());
            // Other modal windows, such as the list itself, fail the cast, and a scan still
            // running fails the state; either way the next tick tries again.
            if (!move || move->GetState() != CDlgProjMove::Scanned)
                return;
            // Stopped before the clicks, which may handle events and would otherwise let the timer
            // enter this code again. It is deleted later because its own signal is still being
            // delivered.
            poll->stop();
            poll->deleteLater();
            // Title and text are copied out now, as the window is closed by the time they are
            // compared.
            title = move->windowTitle();
            outside = move->findChild<QLineEdit*>(QString::number(CDlgProjMove::IdcOutside))->text();
            QTest::mouseClick(move->GetMoveButton(), Qt::LeftButton);
            EXPECT_EQ(move->GetState(), CDlgProjMove::Finished);
            QTest::mouseClick(move->GetCancelButton(), Qt::LeftButton);
        });
        poll->start(10);
        vrnotest::WhenMenuShows(CRGuiDlgMgrDwg::CmdMove);
        QTest::mouseClick(dlg->findChild<QPushButton*>(QString::number(CRGuiDlgMarkList::IdDoSelected)),
                          Qt::LeftButton);
        // The list shows the record read again.
        listed = mgr->Records().At(RowOf(*mgr, QStringLiteral("B Roof")))->DocFile;
        dlg->reject();
    }));
    // The function refers to the locals root and folder, so it must not stay installed after the
    // test.
    FolderBrowseService() = nullptr;
    EXPECT_TRUE(m_boxes->Texts().contains(QStringLiteral(
        "Are you sure you want to move 1 drawings?\r\n\r\nNote: you will not be allowed to move the drawings outside the "
        "current project folder")))
        << qPrintable(m_boxes->Texts().join('|'));
    EXPECT_EQ(root, ProjectFolder(m_proj));
    EXPECT_EQ(title, QLatin1String("Move Selected Drawings"));
    EXPECT_EQ(outside, QLatin1String("N/A"));
    const QString moved = folder + QStringLiteral("/B Roof.tif");
    EXPECT_EQ(listed, moved);
    EXPECT_EQ(CSbvProjDBMgr::Get()->FetchDwgTag(m_roof)->DocFile, moved);
    EXPECT_TRUE(QFileInfo::exists(moved));
    // Tells a move from a copy, which would leave the old file in place.
    EXPECT_FALSE(QFileInfo::exists(DrawingFile(m_proj, QStringLiteral("B Roof"))));
    // The other drawing stays where it was.
    EXPECT_EQ(CSbvProjDBMgr::Get()->FetchDwgTag(m_ground)->DocFile, DrawingFile(m_proj, QStringLiteral("A Ground Floor")));
}
