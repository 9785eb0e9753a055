// Pattern search in the program: the bar's Start/Resume, a rectangle dragged around a symbol on
// the drawing, the set-up dialog, the search, the review and the kept matches as a count
// measurement of the drawing; searches still waiting make leaving the project ask.
#include "drawing/hints/DlgHint.h"
#include "drawing/window/WndDwg.h"
#include "editing/editor/DwgDoxEd.h"
#include "editing/editor/SbvDoxEd.h"
#include "editing/tools/DlgDoxDesc.h"
#include "editing/tools/MsMgr.h"
#include "editing/tools/ToolBars.h"
#include "foundation/AppCmds.h"
#include "foundation/DoxEdCmds.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/drawing/SorbelDwg.h"
#include "model/records/Trace.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/bar/CPnlSet.h"
#include "panels/bar/GuiCPnlPSrch.h"
#include "panels/meas/GuiCPnlQtyLst.h"
#include "panels/meas/QtyList.h"
#include "platform/testing/MouseDrag.h"
#include "platform/testing/TestEnv.h"
#include "search/mgr/DlgPSrchCurrDwg.h"
#include "search/mgr/DlgPSrchMultDwg.h"
#include "search/mgr/DlgPSrchPat.h"
#include "search/mgr/BtnPSrchRefine.h"
#include "search/mgr/DlgPSrchRef.h"
#include "search/mgr/DlgPSrchRename.h"
#include "search/mgr/DlgPSrchRvw.h"
#include "standards/dialogs/DlgTrDoxList.h"
#include "standards/dialogs/DlgTrace.h"
#include "standards/dialogs/ListBoxTrace.h"
#include "search/mgr/PSrchMgr.h"
#include "search/run/PSrchDwgPg.h"
#include "search/run/PSrchSearch.h"
#include "search/wnd/PSrchPatBar.h"
#include "search/wnd/WndPSrchPat.h"
#include "search/wnd/WndPSrchRef.h"
#include "search/wnd/WndPSrchRvw.h"
#include "shell/CmdMgr.h"
#include "shell/CmdMgrBar.h"
#include "shell/MainFrame.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <functional>

namespace {

// 16 by 12 cells of 3 by 3 pixels, no symmetry of its own: every quarter turn differs.
constexpr const char* kSymbol[] = {
    "################", "################", "##..............", "##..............",
    "##.....######...", "##.....######...", "##..............", "##..............",
    "##..........##..", "##..........##..", "##..........##..", "##..........##..",
};
// Edge of one symbol cell in pixels, which makes the symbol 16 * 3 = 48 wide and 12 * 3 = 36 high.
// Several tests carry numbers worked out from it, such as the refinement rectangle from (13, 9) to
// (49, 25), so a change here has to be followed there.
constexpr int kCell = 3;
constexpr int kSymW = 16 * kCell;
constexpr int kSymH = 12 * kCell;

// left and top are the corner of the box the symbol fills after turning. With an odd number of
// turns that box is 36 wide and 48 high instead of 48 by 36, which matters wherever a middle or an
// extent is worked out from a place.
struct RPlace {
    int left, top, turn;  // turn: quarter turns clockwise
};
// Five copies, two of them turned, and the look-alike (no middle bar).
constexpr RPlace kCopies[] = {{200, 200, 0}, {700, 250, 0}, {400, 620, 1}, {1200, 720, 0}, {1000, 420, 3}};
// Kept apart from kCopies because it must be found yet rank below them. At x = 1400 it also lies
// outside the search areas that the tests draw, which end at 820 and 1300.
constexpr RPlace kLookAlike{1400, 300, 0};

// Maps a pixel to its cell by whole division, so x must be 0 to 47 and y 0 to 35. The look-alike
// drops cells 7 to 12 of rows 4 and 5: pixel (22, 13) falls in cell (7, 4), which is set for the
// symbol and clear for the look-alike. That is 12 cells, or 108 pixels.
bool SymbolOn(int x, int y, bool lookAlike)
{
    const int cx = x / kCell, cy = y / kCell;
    if (lookAlike && (cy == 4 || cy == 5) && cx >= 7 && cx < 13)
        return false;
    return kSymbol[cy][cx] == '#';
}

// Sets just the black pixels of the symbol and leaves the rest as it is, so the page has to be
// filled with white first.
void Stamp(QImage& page, const RPlace& at, bool lookAlike)
{
    for (int y = 0; y < kSymH; ++y)
        for (int x = 0; x < kSymW; ++x) {
            if (!SymbolOn(x, y, lookAlike))
                continue;
            // A clockwise quarter turn takes (x, y) to (h - 1 - y, x).
            int px = x, py = y, w = kSymW, h = kSymH;
            // Width and height change places after each turn because the next turn works on the
            // turned box. Three turns take the top left pixel (0, 0) to (35, 0), then with a
            // height of 48 to (47, 35), then with a height of 36 to (0, 47), the bottom left
            // corner of a box 36 by 48.
            for (int t = 0; t < at.turn; ++t) {
                const int nx = h - 1 - py, ny = px;
                px = nx;
                py = ny;
                std::swap(w, h);
            }
            page.setPixel(at.left + px, at.top + py, qRgb(0, 0, 0));
        }
}

// Holds the two projects and the drawing, plus helpers that build on one another: ClickPSrchButton
// starts the tool, PickPatternAndSearch drags the pattern and answers the set-up dialog, and
// SearchInBackground and SearchToReview wait for the outcome. Handlers for modal windows are armed
// before the action that opens them, because that action may not return until the window closes.
// Helpers that use ASSERT return void, as the macro requires, and hand results out through
// parameters.
class ProgramPSrchTest : public ShellTest {
protected:
    // Prepares the databases, the sheet and the preferences but does not start the program, so a
    // test can still add drawings or change preferences that must be in place at the start. The
    // second project has no drawing; it is there to be switched to.
    void SetUp() override
    {
        ShellTest::SetUp();
        GetAppPrefs()->WriteInt(RPref::Look_RibbonBar, 0);
        MakeDatabases();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
        m_other = AddProject(QStringLiteral("2"), QStringLiteral("Depot"));
        const QString file = ProjectFolder(m_proj) + QStringLiteral("/Symbols.tif");
        // A height of whole blocks of 8: the drawing shows the file's rows where they are.
        QImage page(1700, 1104, QImage::Format_RGB32);
        page.fill(Qt::white);
        for (const RPlace& p : kCopies)
            Stamp(page, p, false);
        Stamp(page, kLookAlike, true);
        // The page holds pure black and pure white, so a threshold conversion to one bit loses
        // nothing and no dither dots appear that would disturb the ranks.
        QImage mono = page.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
        // 11811 dots per metre times 0.0254 is 300 dots per inch, the resolution the tests pass to
        // CalcPerPixel and give to a pattern they store themselves.
        mono.setDotsPerMeterX(11811);
        mono.setDotsPerMeterY(11811);
        ASSERT_TRUE(mono.save(file, "TIFF"));
        m_dwg = AddDrawingFile(m_proj, QStringLiteral("A Symbols"), file);
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
        // Both IDs, joined with a semicolon, so that the Recent Projects menu offers "Depot" to
        // leave for and "Mall" to come back to.
        GetAppPrefs()->WriteStr(RPref::ProjRecent, m_proj + QLatin1Char(';') + m_other);
    }
    // Gives -1 when the window has no tool stack, so a test can poll for a tool type without
    // checking for the stack itself.
    static int TopTool()
    {
        const RDwgToolStack* tools = GetMainDwgWnd()->GetToolStack();
        return tools ? tools->TopType() : -1;
    }
    // Both points are in the view's own pixels; callers turn sheet positions into them with
    // SheetToWnd first. The pointer is taken to the starting point before the drag begins.
    static void DragOnView(QPoint from, QPoint to)
    {
        QTest::mouseMove(View(), from);
        vrnotest::DragMouse(View(), from, to);
    }
    // The pattern search bar shown from the View menu and its button of the command clicked.
    void ClickPSrchButton(UINT id)
    {
        QToolBar* bar = CSbvCmdMgr::Get()->GetBar(CSbvCmdMgrBar::BarPSrch);
        ASSERT_NE(bar, nullptr);
        // A test may come here more than once, for example to run a second search, and then finds
        // the bar already up; the menu entry is clicked only while the bar is hidden.
        if (!bar->isVisible())
            ClickMenuItem(Frame().menuBar(), QStringLiteral("&View"), QStringLiteral("Pattern Search Toolbar"));
        ASSERT_TRUE(WaitFor([bar] { return bar->isVisible(); }));
        QToolButton* button = nullptr;
        // The button is recognised by the command number kept in its action's data, so a change of
        // text or icon does not matter. A button without a default action is passed over before
        // its data is read.
        for (QToolButton* b : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            if (b->defaultAction() && b->defaultAction()->data().toUInt() == id)
                button = b;
        ASSERT_NE(button, nullptr);
        // The idle pass comes before the enabled check, so that the check reads the button's state
        // after the pass and not the one it had when the bar was shown.
        IdleUpdate();
        ASSERT_TRUE(button->isEnabled());
        ClickThroughWindow(button, button->rect().center());
    }
    void ClickStart() { ClickPSrchButton(RCmd::PSrchStart); }
    // Clicks the check box of the area list's row of that text.
    static void CheckArea(CDlgPSrchPat& dlg, const QString& text)
    {
        // Needs exactly one row of that text, so a missing or doubled area stops here. The state
        // is asserted at the end because a click that misses the check box would otherwise go
        // unnoticed until the search covered the wrong area.
        QListWidget& list = dlg.GetAreaList();
        const QList<QListWidgetItem*> found = list.findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << qPrintable(text);
        const QRect row = list.visualItemRect(found.front());
        // Aims at the check box and not at the text: in a row 20 pixels high the first click lands
        // 12 pixels from the left. The second try, 10 pixels from the left, is made only if the
        // first had no effect, since a second hit would clear the box again.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(row.left() + row.height() / 2 + 2, row.center().y()));
        if (found.front()->checkState() != Qt::Checked)  // the indicator may sit a little further in
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(row.left() + 10, row.center().y()));
        ASSERT_EQ(found.front()->checkState(), Qt::Checked);
    }
    // Picks the pattern around the first copy and answers the set-up dialog: the whole drawing,
    // in the foreground or not.
    void PickPatternAndSearch(bool immediate, bool allTurns, bool* dlgSeen,
                              const QString& area = QStringLiteral("<Entire Drawing>"), bool exclPrev = false)
    {
        ClickStart();
        // The drag further down must reach the pattern tool, so the helper waits until that tool
        // is on top of the stack.
        ASSERT_TRUE(WaitFor([] { return TopTool() == CSbvMsMgr::TypePSrchPat; }));
        // The handler keeps copies of the parameters, and through the copied pointer it writes to
        // the caller's flag, which therefore has to outlive it. The flag must be false on entry:
        // if it were still true from an earlier call, the wait at the end would return at once.
        vrnotest::WhenModalShows([=, this](QWidget* w) {
            auto* dlg = dynamic_cast<CDlgPSrchPat*>(w);
            ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
            *dlgSeen = true;
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Edit Pattern for Search"));
            EXPECT_GT(dlg->GetMask().CountOn(), 0);
            CheckArea(*dlg, area);
            QCheckBox* excl = nullptr;
            // This box is looked up by its label, while the other two come from the dialog's
            // getters. If the label changes, the null check that follows stops the handler before
            // it clicks.
            for (QCheckBox* box : dlg->findChildren<QCheckBox*>())
                if (box->text() == QLatin1String("Exclude previous count measurements"))
                    excl = box;
            ASSERT_NE(excl, nullptr);
            // A box is clicked only if its state differs from the wanted one, because the dialog
            // may come up with choices from an earlier search. The click lands 8 pixels from the
            // left, on the indicator, and the state is checked after it.
            for (auto [box, on] : {std::pair{&dlg->GetImmediate(), immediate}, std::pair{&dlg->GetAllRot(), allTurns},
                                   std::pair{excl, exclPrev}}) {
                if (box->isChecked() != on)
                    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
                EXPECT_EQ(box->isChecked(), on) << qPrintable(box->text());
            }
            EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("psrch-pattern")));
            QPushButton* search = nullptr;
            for (QAbstractButton* b : dlg->findChild<QDialogButtonBox*>()->buttons())
                if (b->text() == QLatin1String("Search"))
                    search = qobject_cast<QPushButton*>(b);
            ASSERT_NE(search, nullptr);
            QTest::mouseClick(search, Qt::LeftButton);
        });
        const RPlace& first = kCopies[0];
        // The drag leaves 6 pixels round the first copy: from (194, 194) to (254, 242) on the
        // sheet. Match positions therefore lie 6 pixels left of and above the symbol, which is why
        // tests add 6 to Left and Top before comparing them with a place.
        DragOnView(SheetToWnd({first.left - 6, first.top - 6}), SheetToWnd({first.left + kSymW + 6, first.top + kSymH + 6}));
        // Shows just that the set-up dialog came up. Whether a search was queued, finished or put
        // up for review is left for the caller to wait for.
        ASSERT_TRUE(WaitFor([dlgSeen] { return *dlgSeen; }, 10000));
    }
    // The program on the drawing, measured and shown whole, two workers allowed.
    void StartScaled()
    {
        ASSERT_NE(StartOnDwg(), nullptr);
        // Gives the open page the same 8.0 that the tests store by hand as ActDist for further
        // drawings. The test of the detail scale relies on it for its ratio of 0.25.
        ScaleOpenDwg(8.0, QStringLiteral("2000;0;0"));
        // Written after the start, and a test that needs a search to stay waiting can set it to 0
        // after this helper returns.
        GetAppPrefs()->WriteInt(RPref::PSrchThreadMax, 2);
    }
    // The program on the scaled drawing (started when asked), the pattern searched in the
    // background in all turns, the search finished and the pattern-search panel up: that search.
    CPSrchSearch* SearchInBackground(bool start = true)
    {
        bool dlgSeen = false;
        if (start)
            StartScaled();
        // Not immediate, so no review opens by itself. A caller that has already started the
        // program passes false for start, and both ways meet here.
        PickPatternAndSearch(false, true, &dlgSeen);
        CPSrchMgr* mgr = CPSrchMgr::Get(false);
        // Waits for exactly one search, so the helper suits a test whose list is still empty. A
        // missing manager, a timeout or a panel that does not come gives null, which callers
        // assert on.
        if (!mgr || !WaitFor([mgr] { return mgr->GetSearches().size() == 1; }))
            return nullptr;
        // The manager owns the search; the pointer returned here is good only while the search
        // stays in the manager's list.
        CPSrchSearch* search = mgr->GetSearches().front().get();
        if (!WaitFor([search] { return search->GetStage() == CPSrchSearch::Done; }, 20000) ||
            !WaitFor([] { return SearchPanel() != nullptr; }))
            return nullptr;
        return search;
    }
    // The pattern picked and searched at once, in all turns: its review.
    CDlgPSrchRvw* SearchToReview()
    {
        bool dlgSeen = false;
        StartScaled();
        // A failed ASSERT inside the helper does not end this method. The wait for the review then
        // runs out and null is returned, which is what the callers test for.
        PickPatternAndSearch(true, true, &dlgSeen);
        return WaitFor([] { return ReviewShown() != nullptr; }, 20000) ? ReviewShown() : nullptr;
    }
    // The review's "Select Min %" typed over and left with Tab.
    static void SetSelectMin(CDlgPSrchRvw& review, const QString& percent)
    {
        // The old value is replaced as a whole, and the Tab takes the focus away from the field.
        // Callers read the selection straight afterwards, so the new minimum must be in force by
        // the time this returns.
        TypeOver(&review.GetSelectMin(), percent);
        QTest::keyClick(&review.GetSelectMin(), Qt::Key_Tab);
    }
    // Searches the top-level windows afresh on each call, so it can be polled for the review
    // coming as well as going. A hidden dialog counts as none, even if its object still exists.
    static CDlgPSrchRvw* ReviewShown()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = dynamic_cast<CDlgPSrchRvw*>(w); dlg && dlg->isVisible())
                return dlg;
        return nullptr;
    }
    // The Quantity List's rows, label and value.
    static QStringList QtyRows()
    {
        // Looks for the panel in bars 0 and 1 and stops at the first hit. Without a panel the list
        // is empty, so a test can poll this while the panel is still being built.
        CRGuiCPnlQtyLst* panel = nullptr;
        for (int bar = 0; bar < 2 && !panel; ++bar)
            if (CRCPnlSet* set = GetBarCPnlSet(bar))
                panel = set->GetPanelAs<CRGuiCPnlQtyLst>(RCPnlKind::QtyLst);
        if (!panel)
            return {};
        QStringList rows;
        CRGuiListQty* list = panel->GetList();
        for (int i = 0; i < list->GetCount(); ++i) {
            const auto* row = static_cast<const CRGuiLRowQty*>(list->GetChild(i));
            // Label and value are joined by a bar, which the reader splits again: a row for a
            // count of 5 reads "Point Count (Ea)|5", perhaps with blanks round the number.
            rows << (row->m_strLabel + QLatin1Char('|') + row->m_strValue);
        }
        return rows;
    }
    // Goes through bars 0 to 3 and returns the first pattern-search panel found. Null means that
    // the panel is not up yet, so tests poll this after starting a background search.
    static CRGuiCPnlPSrch* SearchPanel()
    {
        for (int bar = 0; bar < 4; ++bar)
            if (CRCPnlSet* set = GetBarCPnlSet(bar))
                if (auto* panel = set->GetPanelAs<CRGuiCPnlPSrch>(RCPnlKind::PSrch))
                    return panel;
        return nullptr;
    }
    // Collects the take-off doxels in the drawing's order without looking at the kind of their
    // trace; a test that cares checks the kind itself. The pointers belong to the drawing, so they
    // are fetched again after each save instead of being kept. With no drawing open the result is
    // empty.
    static std::vector<const CSbvDoxTko*> Counts()
    {
        std::vector<const CSbvDoxTko*> counts;
        if (CSorbelDwg* dwg = Dwg())
            for (const auto& dox : dwg->GetDoxs())
                if (auto* tko = dynamic_cast<const CSbvDoxTko*>(dox.get()))
                    counts.push_back(tko);
        return counts;
    }

    // Chooses the entry of the popup menu that shows next, then hands the next modal window
    // to then.
    static void AnswerMenu(int command, std::function<void(QWidget*)> then = {})
    {
        // Popup menus reach WhenModalShows too, so the same mechanism serves for menu and dialog.
        // This has to be called before the click that opens the menu. The follow-up handler is
        // copied into the lambda, because this method has returned by the time the menu shows.
        vrnotest::WhenModalShows([command, then](QWidget* w) {
            auto* menu = qobject_cast<QMenu*>(w);
            ASSERT_NE(menu, nullptr) << w->metaObject()->className();
            QAction* entry = nullptr;
            // The entry is matched by the number in its data, so its wording can change without
            // harm. A missing or disabled entry fails here, before anything is chosen.
            for (QAction* a : menu->actions())
                if (a->data().toInt() == command)
                    entry = a;
            ASSERT_NE(entry, nullptr) << command;
            ASSERT_TRUE(entry->isEnabled()) << qPrintable(entry->text());
            // Armed before Return is pressed, since the dialog may open while that key press is
            // still being handled; armed afterwards, the handler would come too late.
            if (then)
                vrnotest::WhenModalShows(then);
            menu->setActiveAction(entry);
            QTest::keyClick(menu, Qt::Key_Return);
        });
    }
    // The dialog's own push button of that text (the review has no button box).
    static QPushButton* PushButtonOf(QWidget& dlg, const QString& text)
    {
        // Compares the raw button text, in which a displayed ampersand is written twice: the
        // button that reads "Save & Continue" is asked for as "Save && Continue".
        for (QPushButton* b : dlg.findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    static QPoint Centre(const RECT& r) { return {int(r.left + r.right) / 2, int(r.top + r.bottom) / 2}; }
    // For dialogs that have a button box. Null tells that no button carries the text, which the
    // pattern edit test uses to prove that "Search" is absent there.
    static QPushButton* ButtonOf(QDialog& dlg, const QString& text)
    {
        for (QAbstractButton* b : dlg.findChild<QDialogButtonBox*>()->buttons())
            if (b->text() == text)
                return qobject_cast<QPushButton*>(b);
        return nullptr;
    }

    // In the refine dialog: the zoom chosen with the keyboard, then a rectangle dragged from one
    // mask pixel to another.
    static void DragRefineRect(CDlgPSrchRef& dlg, int zoomSteps, QPoint fromPx, QPoint toPx)
    {
        // Steps down from whatever zoom is current, so the result depends on the earlier choice:
        // three steps bring a first refine dialog to zoom 4, and a later dialog that remembers the
        // 4 is given 0 steps.
        QComboBox& zoom = dlg.GetZoomCombo();
        zoom.setFocus();
        for (int k = 0; k < zoomSteps; ++k)
            QTest::keyClick(&zoom, Qt::Key_Down);
        CWndPSrchRef& wnd = dlg.GetWnd();
        // Finds the middle of a mask pixel on the screen. At zoom 4, pixel 13 starts at 13 * 4 =
        // 52 and its middle is at 54, to which the border is added and from which the scroll
        // offset is taken. Aiming at the middle keeps the drag clear of pixel edges. Zoom and
        // offset are read at the call, after the zoom keys have taken effect.
        const auto at = [&wnd](QPoint px) {
            const int z = wnd.GetZoom(), b = CWndPSrchRef::Border;
            return QPoint(b + px.x() * z + z / 2, b + px.y() * z + z / 2) - wnd.GetOffset();
        };
        vrnotest::DragMouse(wnd.viewport(), at(fromPx), at(toPx));
    }
    // The review of a search to review at once, with its six matches.
    void ReviewSixMatches(CDlgPSrchRvw*& review, CPSrchSearch*& search)
    {
        ASSERT_NO_FATAL_FAILURE(review = SearchToReview());
        ASSERT_NE(review, nullptr);
        // The reviewed search comes from the manager. Both results go out through reference
        // parameters, because the ASSERT macros need a function that returns void.
        search = CPSrchMgr::Get(false)->GetReviewed();
        ASSERT_NE(search, nullptr);
        // Five copies and the look-alike. Tests use fixed indices such as 5 for the last match and
        // depend on this number.
        ASSERT_EQ(search->GetDwgSrch().Matches.size(), 6u);
    }
    // The pattern's refinements as stored.
    QString StoredRefines() const
    {
        CPSrchPatDefArray stored;
        QString user;
        GetAppPrefs()->ReadStr(RPref::UserID, user);
        // Reads from the database and not from the manager's memory, so the result proves what was
        // stored. If there is not exactly one pattern, the text says how many there are, and a
        // failed comparison then shows the reason.
        CSbvProjDBMgr::Get()->ListPatDefs(m_proj, user, stored);
        if (stored.size() != 1)
            return QStringLiteral("%1 patterns").arg(stored.size());
        QStringList refines;
        // Gives width, height and selection percentage, as in "37x17 sel 70"; several refinements
        // are joined with semicolons in their stored order.
        for (const CPSrchRefine& r : stored.front()->Refines)
            refines << QStringLiteral("%1x%2 sel %3").arg(r.Mask.GetWidth()).arg(r.Mask.GetHeight()).arg(r.SelPcnt);
        return refines.join(u';');
    }

    QString m_proj;
    QString m_other;
    QString m_dwg;
};

}  // namespace

// Follows one pattern through the whole path: dragged, searched at once in all turns, reviewed,
// saved and selected again as a count on the drawing. The first copy doubles as the pattern, so it
// is among the five matches.
TEST_F(ProgramPSrchTest, APatternDraggedOnTheDrawingIsFoundReviewedAndKeptAsACount)
{
    ASSERT_NO_FATAL_FAILURE(StartScaled());

    bool dlgSeen = false;
    ASSERT_NO_FATAL_FAILURE(PickPatternAndSearch(true, true, &dlgSeen));
    ASSERT_TRUE(WaitFor([] { return ReviewShown() != nullptr; }, 20000));
    CDlgPSrchRvw* review = ReviewShown();
    CWndPSrchRvw& grid = review->GetGrid();
    CPSrchSearch* search = CPSrchMgr::Get(false)->GetReviewed();
    ASSERT_NE(search, nullptr);
    // Refers to the live list of the reviewed search, so later changes of Kept show through it
    // without another fetch. It is not used any more once Save has ended the review.
    const auto& matches = search->GetDwgSrch().Matches;
    // A Rank of 10000 stands for 100.00%. The two turned copies reach it as well, because the
    // search was asked to try all turns.
    int exact = 0;
    for (const auto& m : matches)
        exact += m.Rank == 10000 ? 1 : 0;
    EXPECT_EQ(exact, 5);
    EXPECT_TRUE(review->windowTitle().startsWith(QStringLiteral("Pattern Search Review: ")))
        << qPrintable(review->windowTitle());
    EXPECT_GE(grid.Count(), 5);
    EXPECT_TRUE(SaveScreenshot(review->grab().toImage(), QStringLiteral("psrch-review")));
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("psrch-review-frame")));
    // The look-alike is offered below the copies; a minimum of 95% leaves it out.
    ASSERT_EQ(matches.size(), 6u);
    // The list runs from the best match to the worst, so the look-alike is the last one. Its rank
    // must lie under 9500 for the minimum of 95% below to leave it out.
    EXPECT_LT(matches.back().Rank, 9500);
    SetSelectMin(*review, QStringLiteral("95"));
    int selected = 0;
    for (const auto& m : matches)
        selected += m.Kept ? 1 : 0;
    EXPECT_EQ(selected, 5);
    EXPECT_EQ(review->windowTitle(), QStringLiteral("Pattern Search Review: 6 Reviewed, 5 Selected, 1 NOT Selected"));
    // A click on a cell drops its match, a second keeps it again.
    ASSERT_TRUE(matches.front().Kept);
    // Taken once and used for both clicks, so the second lands on the same cell and undoes the
    // first: the selection goes from 5 to 4 and back to 5.
    const QPoint cell = grid.CellRect(0).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
    EXPECT_FALSE(matches.front().Kept);
    EXPECT_TRUE(review->windowTitle().contains(QStringLiteral(", 4 Selected"))) << qPrintable(review->windowTitle());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
    EXPECT_TRUE(matches.front().Kept);

    QTest::mouseClick(&review->GetSave(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return ReviewShown() == nullptr; }));
    // The count is waited for separately from the closing of the dialog, so the test does not
    // depend on which comes first.
    ASSERT_TRUE(WaitFor([this] { return !Counts().empty(); }))
        << qPrintable(m_boxes->Texts().join('|')) << " doxels " << Dwg()->GetDoxs().size();
    const auto counts = Counts();
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts.front()->GetTotalPts(), 5);
    // One point on the middle of each copy, in drawing pixels.
    const std::vector<POINT> points = counts.front()->GetItemPts(0);
    ASSERT_EQ(points.size(), 5u);
    for (const RPlace& copy : kCopies) {
        // A turned copy fills 36 by 48, so its middle is found with the sides exchanged: the one
        // at (400, 620) has it at (418, 644), while the first copy, unturned, has it at (224,
        // 218). A difference of 2 pixels each way is allowed.
        const QSize size = copy.turn % 2 ? QSize(kSymH, kSymW) : QSize(kSymW, kSymH);
        const QPoint mid(copy.left + size.width() / 2, copy.top + size.height() / 2);
        EXPECT_TRUE(std::any_of(points.begin(), points.end(), [mid](POINT p) {
            return std::abs(p.x - mid.x()) <= 2 && std::abs(p.y - mid.y()) <= 2;
        })) << mid.x() << "," << mid.y();
    }
    ASSERT_NE(counts.front()->GetTrace(), nullptr);
    EXPECT_EQ(counts.front()->GetTrace()->Desc, QStringLiteral("Pattern Search"));
    EXPECT_EQ(counts.front()->GetTrace()->GetKind(), int(CRTrace::Count));
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join('|'));
    IdleUpdate();
    // A click on one of its points selects it: the Quantity List shows its count.
    ClickSheet({{kCopies[0].left + kSymW / 2, kCopies[0].top + kSymH / 2}});
    EXPECT_TRUE(WaitFor([] { 
        const QStringList rows = QtyRows();
        return std::any_of(rows.begin(), rows.end(), [](const QString& r) {
            // section(u'|', 1) takes what follows the first bar, so the value is compared alone
            // and a 5 in the label cannot satisfy the check.
            return r.contains(QStringLiteral("Point Count (Ea)|")) && r.section(u'|', 1).trimmed() == QLatin1String("5");
        });
     }))
        << qPrintable(QtyRows().join(u' '));
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("psrch-counted")));
}

// Leaves the project twice with a search that cannot start. Answering No must change nothing;
// answering Yes must empty the manager's list and bring pattern and search back with the project.
TEST_F(ProgramPSrchTest, LeavingTheProjectWithSearchesWaitingAsks)
{
    ASSERT_NE(StartOnDwg(), nullptr);
    // No worker may start: the search stays waiting.
    GetAppPrefs()->WriteInt(RPref::PSrchThreadMax, 0);
    bool dlgSeen = false;
    ASSERT_NO_FATAL_FAILURE(PickPatternAndSearch(false, false, &dlgSeen));
    CPSrchMgr* mgr = CPSrchMgr::Get(false);
    ASSERT_NE(mgr, nullptr);
    // The search is added after the dialog closes, so the test waits for it before counting.
    ASSERT_TRUE(WaitFor([mgr] { return mgr->GetSearches().size() == 1; }));
    int waiting = 0, running = 0, toReview = 0;
    mgr->CountSearches(&waiting, &running, &toReview);
    EXPECT_EQ(waiting, 1);
    EXPECT_EQ(running, 0);

    // No: the program stays on the project with its search.
    m_boxes->Clear();
    m_boxes->QueueAnswer(IDNO);
    ClickSubMenuItem(Frame().menuBar(), QStringLiteral("&Project"), QStringLiteral("Recent Projects"), {},
                     QStringLiteral("Depot"));
    ASSERT_TRUE(WaitFor([this] { return !m_boxes->Texts().isEmpty(); }));
    EXPECT_EQ(m_boxes->Texts().front(), QStringLiteral("You have 1 searches waiting to start.\n"
                                                       "These will be re-queued when you return to the project\n\n"
                                                       "Do you still wish to leave the project?"));
    // The project and the list are checked together: refusing to leave may neither switch the
    // project nor drop the search that the question was about.
    EXPECT_EQ(Mgr().GetCurProjId(), m_proj);
    EXPECT_EQ(mgr->GetSearches().size(), 1u);

    // Yes: the other project opens and the search is put away; it comes back with its project.
    m_boxes->Clear();
    m_boxes->QueueAnswer(IDYES);
    ClickSubMenuItem(Frame().menuBar(), QStringLiteral("&Project"), QStringLiteral("Recent Projects"), {},
                     QStringLiteral("Depot"));
    ASSERT_TRUE(WaitFor([this] { return Mgr().GetCurProjId() == m_other; }));
    EXPECT_EQ(m_boxes->Texts().size(), 1);
    // The manager itself lives on when the project changes, so the same pointer serves before and
    // after; only its list is emptied.
    EXPECT_TRUE(mgr->GetSearches().empty());
    ClickSubMenuItem(Frame().menuBar(), QStringLiteral("&Project"), QStringLiteral("Recent Projects"), {},
                     QStringLiteral("Mall"));
    ASSERT_TRUE(WaitFor([this] { return Mgr().GetCurProjId() == m_proj; }));
    ASSERT_TRUE(WaitFor([mgr] { return mgr->GetSearches().size() == 1; }));
    // One pattern after the return shows that it was read back once and not added to a copy left
    // from before.
    EXPECT_EQ(mgr->GetPatDefs().size(), 1u);
}

// Takes the slower path: the search runs without a review, is listed in the panel under its
// pattern, and a double click there opens the review. The selection is left at its default, so the
// look-alike is saved too and the count has 6 points instead of 5.
TEST_F(ProgramPSrchTest, ASearchLeftToTheBackgroundIsListedInThePanelAndReviewedFromIt)
{
    ASSERT_NO_FATAL_FAILURE(StartScaled());
    bool dlgSeen = false;
    ASSERT_NO_FATAL_FAILURE(PickPatternAndSearch(false, true, &dlgSeen));
    CPSrchMgr* mgr = CPSrchMgr::Get(false);
    ASSERT_TRUE(WaitFor([mgr] { return mgr->GetSearches().size() == 1; }));
    CPSrchSearch* search = mgr->GetSearches().front().get();
    // The stage has to be Done before the absence of a review is checked; earlier the check would
    // pass just because the search was still running.
    ASSERT_TRUE(WaitFor([search] { return search->GetStage() == CPSrchSearch::Done; }, 20000));
    EXPECT_EQ(ReviewShown(), nullptr) << "a background search waits for its review";

    // The panel came up with the pattern and its search, ready for review.
    ASSERT_TRUE(WaitFor([] { return SearchPanel() != nullptr; }));
    CRGuiCPnlPSrch* panel = SearchPanel();
    // With null for the pattern, FindRow looks for the search alone. The row must be at least 1,
    // because the pattern has its own row directly above, at row - 1.
    const int row = panel->FindRow(nullptr, search);
    ASSERT_GE(row, 1);
    ASSERT_TRUE(panel->GetRow(row - 1)->IsPattern());
    EXPECT_EQ(panel->GetRow(row - 1)->GetPattern().GetDesc(), QStringLiteral("Pattern Search"));
    QString tip;
    ASSERT_TRUE(panel->GetRow(row)->GetToolTipText(0, 0, tip));
    EXPECT_TRUE(tip.endsWith(QStringLiteral(" Ready for review"))) << qPrintable(tip);
    EXPECT_TRUE(tip.startsWith(QStringLiteral("A Symbols/<Entire Drawing>"))) << qPrintable(tip);
    IdleUpdate();
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("psrch-panel")));

    // A double click on the search opens its review; Save keeps the selected matches.
    const RECT r = panel->GetRow(row)->GetRect();
    // Sent to the panel's root widget, because rows are drawn inside it and are not widgets
    // themselves; the row's rectangle is in the root's coordinates.
    QTest::mouseDClick(panel->GetRoot(), Qt::LeftButton, {}, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    ASSERT_TRUE(WaitFor([] { return ReviewShown() != nullptr; }));
    CDlgPSrchRvw* review = ReviewShown();
    EXPECT_EQ(review->windowTitle(), QStringLiteral("Pattern Search Review: 6 Reviewed, 6 Selected, 0 NOT Selected"));
    QTest::mouseClick(&review->GetSave(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return ReviewShown() == nullptr && !Counts().empty(); }));
    EXPECT_EQ(Counts().front()->GetTotalPts(), 6) << "the look-alike's 87.5% is above the selection's 70%";
    // Reviewed and saved, the search is done: it leaves the list and the panel.
    EXPECT_TRUE(WaitFor([mgr] { return mgr->GetSearches().empty(); }));
    EXPECT_LT(SearchPanel()->FindRow(nullptr, search), 1);
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join('|'));
}

TEST_F(ProgramPSrchTest, ANamedSearchAreaDrawnOnTheDrawingLimitsTheSearch)
{
    ASSERT_NO_FATAL_FAILURE(StartScaled());

    // Add Search Rectangle asks for the area's name first, then takes two corners: the area
    // holds the first two copies only.
    vrnotest::WhenModalShows([](QWidget* w) {
        auto* dlg = dynamic_cast<CDlgDoxDesc*>(w);
        ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
        QTest::keyClicks(dlg->GetEdit(), QStringLiteral("North wing"));
        QTest::keyClick(dlg->GetEdit(), Qt::Key_Return);
    });
    ASSERT_NO_FATAL_FAILURE(ClickPSrchButton(RDoxEdCmd::AddAnoPSrchRect));
    // The rectangle holds the copies at (200, 200) and (700, 250), which end at (248, 236) and
    // (748, 286). The nearest other copy starts at x = 1000 or y = 620 and stays outside.
    ClickSheet({{150, 150}, {820, 330}});
    // Looks through the drawing on each call, so it can be polled until the area appears. The cast
    // of the null pointer gives both return statements the same type, which a lambda without a
    // stated return type needs.
    const auto area = [] {
        for (const auto& dox : Dwg()->GetDoxs())
            if (dox->IsPSrch())
                return dox.get();
        return static_cast<CSbvDox*>(nullptr);
    };
    ASSERT_TRUE(WaitFor([&] { return area() != nullptr; })) << qPrintable(m_boxes->Texts().join(u'|'));
    EXPECT_EQ(area()->GetDesc(), QStringLiteral("North wing"));
    EXPECT_FALSE(area()->GetOwnID().isEmpty()) << "the area is stored";

    bool dlgSeen = false;
    ASSERT_NO_FATAL_FAILURE(PickPatternAndSearch(true, true, &dlgSeen, QStringLiteral("North wing")));
    ASSERT_TRUE(WaitFor([] { return ReviewShown() != nullptr; }, 20000));
    const auto& matches = CPSrchMgr::Get(false)->GetReviewed()->GetDwgSrch().Matches;
    std::vector<QPoint> found;
    for (const auto& m : matches)
        if (m.Rank == 10000)
            found.push_back(QPoint(m.Left + 6, m.Top + 6));
    // Matches of equal rank may come in any order, so they are put in order of x before the
    // comparison.
    std::sort(found.begin(), found.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
    EXPECT_EQ(found, (std::vector<QPoint>{{kCopies[0].left, kCopies[0].top}, {kCopies[1].left, kCopies[1].top}}));
    EXPECT_TRUE(ReviewShown()->windowTitle().startsWith(QStringLiteral("Pattern Search Review: 2 Reviewed")))
        << qPrintable(ReviewShown()->windowTitle());
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("psrch-area")));
}

TEST_F(ProgramPSrchTest, ASecondSearchExcludingPreviousCountsOffersOnlyWhatWasNotCounted)
{
    ASSERT_NO_FATAL_FAILURE(StartScaled());
    bool dlgSeen = false;
    ASSERT_NO_FATAL_FAILURE(PickPatternAndSearch(true, true, &dlgSeen));
    ASSERT_TRUE(WaitFor([] { return ReviewShown() != nullptr; }, 20000));
    // Keeps the look-alike out of the first count, so that it remains the one symbol not yet
    // counted. The same 95% is then still in force in the second review.
    SetSelectMin(*ReviewShown(), QStringLiteral("95"));
    QTest::mouseClick(&ReviewShown()->GetSave(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return ReviewShown() == nullptr && !Counts().empty(); }));
    ASSERT_EQ(Counts().front()->GetTotalPts(), 5);

    // The same symbol again, previous counts excluded: only the look-alike is left to review.
    dlgSeen = false;
    // The flag was set back to false just before; otherwise the helper would not wait for the
    // second dialog. The last argument turns on the exclusion of earlier counts.
    ASSERT_NO_FATAL_FAILURE(PickPatternAndSearch(true, true, &dlgSeen, QStringLiteral("<Entire Drawing>"), true));
    ASSERT_TRUE(WaitFor([] { return ReviewShown() != nullptr; }, 20000));
    const auto& matches = CPSrchMgr::Get(false)->GetReviewed()->GetDwgSrch().Matches;
    // The five counted places are gone from the result altogether and not merely deselected, which
    // leaves one match at the look-alike's place, unselected because it ranks below 95%.
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(QPoint(matches.front().Left + 6, matches.front().Top + 6), QPoint(kLookAlike.left, kLookAlike.top));
    EXPECT_LT(matches.front().Rank, 10000);
    EXPECT_EQ(ReviewShown()->windowTitle(), QStringLiteral("Pattern Search Review: 1 Reviewed, 0 Selected, 1 NOT Selected"))
        << "the selection keeps its 95% of the first review";
}

// Uses one pattern for three things in turn: a second search from the panel, a new name and a
// changed mask. The last two are then read from the database again.
TEST_F(ProgramPSrchTest, ThePanelSearchesACheckedPatternAgainAndItsRowMenuRenamesAndEditsIt)
{
    CPSrchSearch* first = nullptr;
    ASSERT_NO_FATAL_FAILURE(first = SearchInBackground());
    ASSERT_NE(first, nullptr);
    CPSrchMgr* mgr = CPSrchMgr::Get(false);
    CRGuiCPnlPSrch* panel = SearchPanel();
    CRGuiRoot* root = panel->GetRoot();
    CPSrchPatDef& pattern = mgr->GetSearches().front()->GetPattern();
    // Asked for anew before each click, because the row numbers can change as searches are added
    // to the panel.
    const auto patternRow = [&] { return panel->FindRow(&pattern, nullptr); };
    ASSERT_GE(patternRow(), 0);
    IdleUpdate();

    // The search button with no pattern checked says so.
    const QPoint searchButton = Centre(panel->GetChild(3)->GetRect());
    m_boxes->Clear();
    ClickThroughWindow(root, searchButton);
    ASSERT_TRUE(WaitFor([this] { return !m_boxes->Texts().isEmpty(); }));
    EXPECT_EQ(m_boxes->Texts().front(), QStringLiteral("You must select the patterns to search first"));

    // Checked, the pattern is searched again on the drawing: the entire drawing, chosen last
    // time, comes checked and marked as searched.
    ClickThroughWindow(root, Centre(panel->GetRow(patternRow())->GetChild(1)->GetRect()));
    ASSERT_TRUE(WaitFor([&] { return panel->GetRow(patternRow())->IsChecked(); }));
    bool areasSeen = false;
    // Armed before the button is clicked. The click brings up a menu, whose entry for the current
    // drawing then opens the dialog handled here.
    AnswerMenu(CRGuiCPnlPSrch::MenuSearchCurrent, [&](QWidget* w) {
        auto* dlg = dynamic_cast<CDlgPSrchCurrDwg*>(w);
        ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
        areasSeen = true;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Areas to Search in Current Drawing"));
        QListWidget& list = dlg->GetAreaList();
        const QList<QListWidgetItem*> whole = list.findItems(QStringLiteral("<Entire Drawing>"), Qt::MatchExactly);
        ASSERT_EQ(whole.size(), 1);
        // The area searched last time comes already checked, so the test presses Search without
        // touching the list. The icon marks an area as searched before; the area still to be
        // dragged has none.
        EXPECT_EQ(whole.front()->checkState(), Qt::Checked);
        EXPECT_FALSE(whole.front()->icon().isNull()) << "searched before";
        const QList<QListWidgetItem*> drag = list.findItems(QStringLiteral("<Search Area Drag>"), Qt::MatchExactly);
        ASSERT_EQ(drag.size(), 1);
        EXPECT_TRUE(drag.front()->icon().isNull());
        EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("psrch-areas-current")));
        QTest::mouseClick(ButtonOf(*dlg, QStringLiteral("Search")), Qt::LeftButton);
    });
    ClickThroughWindow(root, searchButton);
    ASSERT_TRUE(WaitFor([&] { return areasSeen; }));
    // The new search is entered with the pattern first and then run by the manager, so the two are
    // waited for one after the other. Done is checked on the last search, as the first was
    // finished before.
    ASSERT_TRUE(WaitFor([&] { return pattern.Searches.size() == 2u; }));
    ASSERT_TRUE(WaitFor([mgr] {
        return mgr->GetSearches().size() == 2 && mgr->GetSearches().back()->GetStage() == CPSrchSearch::Done;
    }, 20000));
    EXPECT_EQ(mgr->GetSearches().back()->GetDwgSrch().Matches.size(), first->GetDwgSrch().Matches.size());
    EXPECT_GE(panel->FindRow(nullptr, mgr->GetSearches().back().get()), 0) << "its row in the panel";

    // Edit description, from the pattern row's menu.
    AnswerMenu(CRGuiLRowPSrch::CmdEditDesc, [](QWidget* w) {
        auto* dlg = dynamic_cast<CDlgPSrchRename*>(w);
        ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Enter Pattern Description"));
        EXPECT_EQ(dlg->GetEdit().text(), QStringLiteral("Pattern Search"));
        EXPECT_EQ(dlg->GetEdit().selectedText(), QStringLiteral("Pattern Search"));
        // The whole description is selected when the dialog opens, so typing replaces it without
        // clearing the field first.
        QTest::keyClicks(&dlg->GetEdit(), QStringLiteral("Outlets"));
        EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("psrch-rename")));
        QTest::keyClick(&dlg->GetEdit(), Qt::Key_Return);
    });
    ClickThroughWindow(root, Centre(panel->GetRow(patternRow())->GetRect()), Qt::RightButton);
    ASSERT_TRUE(WaitFor([&] { return pattern.Desc == QLatin1String("Outlets"); }));
    EXPECT_EQ(pattern.GetDesc(), QStringLiteral("Outlets"));

    // Edit search pattern: the pattern dialog only edits ("Save", no areas); a pixel cleared in
    // it is the pattern's after Save.
    const int black = pattern.Pattern.CountOn();
    bool editSeen = false;
    AnswerMenu(CRGuiLRowPSrch::CmdEditPattern, [&](QWidget* w) {
        auto* dlg = dynamic_cast<CDlgPSrchPat*>(w);
        ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
        editSeen = true;
        EXPECT_FALSE(dlg->GetAreaList().isEnabled());
        EXPECT_EQ(ButtonOf(*dlg, QStringLiteral("Search")), nullptr);
        QPushButton* save = ButtonOf(*dlg, QStringLiteral("Save"));
        ASSERT_NE(save, nullptr);
        CWndPSrchPat& wnd = dlg->GetPatternWnd();
        const CPSrchBitmap& mask = wnd.GetPattern();
        // Finds the first set pixel from the top left. The starting value of -1 is also what keeps
        // both loops going, so they end as soon as a pixel has been found.
        QPoint on(-1, -1);
        for (int y = 0; y < mask.GetHeight() && on.x() < 0; ++y)
            for (int x = 0; x < mask.GetWidth() && on.x() < 0; ++x)
                if (mask.IsOn(x, y))
                    on = {x, y};
        ASSERT_GE(on.x(), 0);
        const int z = wnd.GetZoom(), m = wnd.GetMargin();
        // Aims at the middle of the pixel on the screen: margin plus x times zoom plus half the
        // zoom, less the scroll offset, and the same for y. The click turns a set pixel off.
        QTest::mouseClick(wnd.viewport(), Qt::LeftButton, {},
                          QPoint(m + on.x() * z + z / 2 - wnd.GetOffset().x(), m + on.y() * z + z / 2 - wnd.GetOffset().y()));
        EXPECT_FALSE(wnd.GetPattern().IsOn(on.x(), on.y()));
        // "Compare to Original Pattern": the cleared pixel shows as the captured pattern's alone.
        const QPoint onPixel(m + on.x() * z + z / 2 - wnd.GetOffset().x(), m + on.y() * z + z / 2 - wnd.GetOffset().y());
        CPSrchPatBar& bar = dlg->GetToolBar();
        QWidget* compare = bar.widgetForAction(bar.GetAction(CPSrchPatBar::CmdCompare));
        ASSERT_NE(compare, nullptr);
        // The same spot is read before and after the comparison is switched on: white while the
        // cleared pixel is simply empty, light red once the captured pattern is painted beneath
        // it.
        EXPECT_EQ(wnd.viewport()->grab().toImage().pixelColor(onPixel), QColor(Qt::white));
        QTest::mouseClick(compare, Qt::LeftButton);
        EXPECT_EQ(wnd.viewport()->grab().toImage().pixelColor(onPixel), QColor(255, 192, 192));
        EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("psrch-edit-pattern")));
        QTest::mouseClick(save, Qt::LeftButton);
    });
    ClickThroughWindow(root, Centre(panel->GetRow(patternRow())->GetRect()), Qt::RightButton);
    ASSERT_TRUE(WaitFor([&] { return editSeen; }));
    ASSERT_TRUE(WaitFor([&] { return pattern.Pattern.CountOn() == black - 1; }));
    // The one text is the message about choosing patterns from the start of the test; renaming and
    // editing add none.
    EXPECT_EQ(m_boxes->Texts().size(), 1) << qPrintable(m_boxes->Texts().join('|'));

    // Both are stored: read again, the pattern keeps its name and its mask.
    CPSrchPatDefPtrArray stored;
    CSbvProjDBMgr::Find()->ListPatDefs(m_proj, QString(), stored);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front()->GetDesc(), QStringLiteral("Outlets"));
    EXPECT_EQ(stored.front()->Pattern.CountOn(), black - 1);
    IdleUpdate();
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("psrch-panel-renamed")));
}

TEST_F(ProgramPSrchTest, SavedMatchesSplitAtADetailScaleBorderIntoTwoCounts)
{
    ASSERT_NO_FATAL_FAILURE(StartScaled());
    // A detail at another scale holds the first and the turned third copy.
    CRScaleDet detail;
    detail.ID = QStringLiteral("9");
    detail.Desc = QStringLiteral("Enlarged plan");
    detail.Page = 0;
    // Reaches from (100, 100) to (650, 1000) and so holds the copy at (200, 200) and the turned
    // one, which covers (400, 620) to (436, 668). The other three copies begin at x = 700 or
    // further right.
    detail.Rect = {100, 100, 650, 1000};
    detail.Scale.Unset = 0;
    detail.Scale.DwgDist = 1.0;
    // 2.0 against the page's 8.0: a pixel inside the detail stands for a quarter of the length,
    // which the ratio of 0.25 at the end of the test confirms.
    detail.Scale.ActDist = 2.0;
    detail.Scale.CalcPerPixel(Dwg()->GetDpiX(), Dwg()->GetDpiX());
    QString error;
    ASSERT_NE(Dwg()->AddDetScale(detail, &error, true, false), nullptr) << qPrintable(error);

    bool dlgSeen = false;
    ASSERT_NO_FATAL_FAILURE(PickPatternAndSearch(true, true, &dlgSeen));
    ASSERT_TRUE(WaitFor([] { return ReviewShown() != nullptr; }, 20000));
    // Leaves five matches selected, which Save then has to divide into 2 inside the detail and 3
    // outside it.
    SetSelectMin(*ReviewShown(), QStringLiteral("95"));
    QTest::mouseClick(&ReviewShown()->GetSave(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return ReviewShown() == nullptr && Counts().size() == 2; }))
        << qPrintable(m_boxes->Texts().join('|')) << " counts " << Counts().size();
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join('|'));

    // One count inside the detail, at its scale, with its two copies; the other three at the
    // page's scale.
    std::vector<const CSbvDoxTko*> counts = Counts();
    // Sorted by number of points so that index 0 is the detail's count, whichever of the two was
    // stored first.
    std::sort(counts.begin(), counts.end(), [](const CSbvDoxTko* a, const CSbvDoxTko* b) {
        return a->GetTotalPts() < b->GetTotalPts();
    });
    ASSERT_EQ(counts[0]->GetTotalPts(), 2);
    ASSERT_EQ(counts[1]->GetTotalPts(), 3);
    const RECT inside = detail.Rect;
    // Right and bottom count as outside, in the usual way of a RECT. The same test, expected to
    // fail, is applied to the points of the other count.
    for (const POINT p : counts[0]->GetItemPts(0))
        EXPECT_TRUE(p.x >= inside.left && p.x < inside.right && p.y >= inside.top && p.y < inside.bottom) << p.x << "," << p.y;
    for (const POINT p : counts[1]->GetItemPts(0))
        EXPECT_FALSE(p.x >= inside.left && p.x < inside.right && p.y >= inside.top && p.y < inside.bottom) << p.x << "," << p.y;
    EXPECT_EQ(counts[0]->GetScaleID(), QStringLiteral("9"));
    EXPECT_NE(counts[1]->GetScaleID(), QStringLiteral("9"));
    ASSERT_GT(counts[1]->GetTkoVals().XPerPix, 0.0);
    EXPECT_NEAR(counts[0]->GetTkoVals().XPerPix / counts[1]->GetTkoVals().XPerPix, 0.25, 1e-9);
    IdleUpdate();
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("psrch-detail-split")));
}

TEST_F(ProgramPSrchTest, APatternIsSearchedOnTheChosenAreasOfSeveralDrawings)
{
    // A second drawing of the same sheet with a scale of its own, and a third without one.
    const QString file = ProjectFolder(m_proj) + QStringLiteral("/Symbols.tif");
    // Both drawings are added before the program starts, so they are part of the project when it
    // opens. They use the same file and so hold the same six symbols.
    const QString second = AddDrawingFile(m_proj, QStringLiteral("B Copy"), file);
    AddDrawingFile(m_proj, QStringLiteral("C Unscaled"), file);
    ASSERT_NO_FATAL_FAILURE(StartScaled());
    // The scale is written straight to the database, because this drawing is not the open one and
    // cannot be scaled through its window. The 300 passed on is the resolution of the sheet file.
    CRScaleDet scale;
    scale.SetDwgID(second);
    scale.Scale.Unset = 0;
    scale.Scale.DwgDist = 1.0;
    scale.Scale.ActDist = 8.0;
    scale.Scale.CalcPerPixel(300, 300);
    QString error;
    ASSERT_NE(CSbvProjDBMgr::Find(), nullptr);
    ASSERT_TRUE(CSbvProjDBMgr::Find()->AddDetailScale(scale, error)) << qPrintable(error);
    bool dlgSeen = false;
    ASSERT_NO_FATAL_FAILURE(PickPatternAndSearch(false, true, &dlgSeen));
    CPSrchMgr* mgr = CPSrchMgr::Get(false);
    ASSERT_TRUE(WaitFor([mgr] { return mgr->GetSearches().size() == 1; }));
    ASSERT_TRUE(WaitFor([mgr] { return mgr->GetSearches().front()->GetStage() == CPSrchSearch::Done; }, 20000));
    ASSERT_TRUE(WaitFor([] { return SearchPanel() != nullptr; }));
    CRGuiCPnlPSrch* panel = SearchPanel();
    CPSrchPatDef& pattern = mgr->GetSearches().front()->GetPattern();
    IdleUpdate();

    bool areasSeen = false;
    AnswerMenu(CRGuiLRowPSrch::CmdSearchMultiple, [&](QWidget* w) {
        auto* dlg = dynamic_cast<CDlgPSrchMultDwg*>(w);
        ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
        areasSeen = true;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Select Multiple Drawing Areas"));
        QTreeWidget& list = dlg->GetList();
        // The scaled pages only, by drawing: the first searched before.
        ASSERT_EQ(list.topLevelItemCount(), 2);
        QTreeWidgetItem* a = list.topLevelItem(0);
        QTreeWidgetItem* b = list.topLevelItem(1);
        EXPECT_EQ(a->text(0), QStringLiteral("A Symbols"));
        EXPECT_EQ(a->text(1), QStringLiteral("   1"));
        EXPECT_EQ(a->text(2), QStringLiteral("<Entire Drawing>"));
        EXPECT_FALSE(a->icon(2).isNull());
        EXPECT_EQ(b->text(0), QStringLiteral("B Copy"));
        EXPECT_TRUE(b->icon(2).isNull());
        // Nothing chosen: the dialog says so and stays.
        m_boxes->Clear();
        // Pressed with nothing checked to see the message; the dialog has to stay open, because
        // the handler goes on working in it.
        QTest::mouseClick(ButtonOf(*dlg, QStringLiteral("Search")), Qt::LeftButton);
        EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("You haven't selected any areas to search")});
        EXPECT_TRUE(dlg->isVisible());
        // Both drawings chosen: the first is not searched again.
        for (QTreeWidgetItem* item : {a, b}) {
            const QRect row = list.visualItemRect(item);
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(row.left() + row.height() / 2 + 2, row.center().y()));
            if (item->checkState(0) != Qt::Checked)
                QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(row.left() + 10, row.center().y()));
            EXPECT_EQ(item->checkState(0), Qt::Checked);
        }
        EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("psrch-areas-multiple")));
        QTest::mouseClick(ButtonOf(*dlg, QStringLiteral("Search")), Qt::LeftButton);
    });
    const int row = panel->FindRow(&pattern, nullptr);
    ASSERT_GE(row, 0);
    ClickThroughWindow(panel->GetRoot(), Centre(panel->GetRow(row)->GetRect()), Qt::RightButton);
    ASSERT_TRUE(WaitFor([&] { return areasSeen; }));
    // Two searches and not three, although both rows were checked: the drawing searched before is
    // left out, so the new one must belong to the second drawing.
    ASSERT_TRUE(WaitFor([&] { return pattern.Searches.size() == 2u; }));
    const CPSrchDwgSrch& added = *pattern.Searches.back();
    EXPECT_EQ(added.DrawingID, second);
    EXPECT_EQ(added.Desc, QStringLiteral("B Copy/1/<Entire Drawing>"));
    ASSERT_TRUE(WaitFor([mgr] {
        return mgr->GetSearches().size() == 2 && mgr->GetSearches().back()->GetStage() == CPSrchSearch::Done;
    }, 20000)) << qPrintable(mgr->GetSearches().back()->GetStatusText());
    EXPECT_EQ(mgr->GetSearches().back()->GetDwgSrch().Matches.size(), 6u) << "the five copies and the look-alike";
}

TEST_F(ProgramPSrchTest, TheReviewGridTellsEachRankAndItsMenuShowsAMatchOnTheDrawing)
{
    CDlgPSrchRvw* review = nullptr;
    ASSERT_NO_FATAL_FAILURE(review = SearchToReview());
    ASSERT_NE(review, nullptr);
    CWndPSrchRvw& grid = review->GetGrid();
    const auto& matches = CPSrchMgr::Get(false)->GetReviewed()->GetDwgSrch().Matches;
    ASSERT_EQ(matches.size(), 6u);

    // The pointer resting on a cell shows its rank; the look-alike's, last, is below 100%.
    const auto tipAt = [&](int index) {
        const QPoint at = grid.CellRect(index).center();
        QTest::mouseMove(grid.viewport(), at);
        QHelpEvent help(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(0), QStringLiteral("100.00%"));
    const QString last = tipAt(5);
    EXPECT_TRUE(last.endsWith(u'%') && !last.startsWith(QStringLiteral("100"))) << qPrintable(last);
    // A match kept or dropped by hand says so.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(5).center());
    // All six matches are selected at the default minimum, so the click drops the last one. Its
    // rank stays as it was, and the tip adds that the choice was made by hand.
    EXPECT_EQ(tipAt(5), last + QStringLiteral(" (Manual)"));
    EXPECT_TRUE(SaveScreenshot(review->grab().toImage(), QStringLiteral("psrch-review-tip")));

    // Its menu's "Review match on drawing": the match becomes current and the review goes on on
    // the drawing, the match's highlight there.
    vrnotest::WhenMenuShows(100);
    const QPoint third = grid.CellRect(2).center();
    QTest::mousePress(grid.viewport(), Qt::RightButton, {}, third);
    QTest::mouseRelease(grid.viewport(), Qt::RightButton, {}, third);
    ASSERT_TRUE(WaitFor([] { return TopTool() == CSbvMsMgr::TypeXPSrchRvw; }));
    EXPECT_EQ(grid.GetCurrent(), 2);
    const void* owner = nullptr;
    // The call also reports who owns the highlights. They belong to the search manager, one for
    // each match, dropped ones included.
    EXPECT_EQ(Dwg()->GetHighlights(&owner).size(), matches.size());
    EXPECT_EQ(owner, CPSrchMgr::Get(false));
    IdleUpdate();
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("psrch-review-on-drawing")));

    // Clicks in the grid meanwhile recolour the highlights: the current match dropped, then by a
    // Shift-click the matches up to the fifth with it.
    const auto colours = [] {
        std::vector<COLORREF> c;
        for (const auto& light : Dwg()->GetHighlights())
            c.push_back(light->Color);
        return c;
    };
    // In a COLORREF red is in the lowest byte and green in the next: 0x8000 is a middle green for
    // kept matches and 0x80 a middle red for dropped ones.
    const COLORREF keptColour = 0x8000, dropped = 0x80;
    ASSERT_TRUE(matches[2].Kept);
    EXPECT_EQ(colours(), (std::vector<COLORREF>{keptColour, keptColour, keptColour, keptColour, keptColour, dropped}));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(2).center());
    EXPECT_FALSE(matches[2].Kept);
    // The Shift-click carries the state of the match at index 2, just dropped, on to indices 3 and
    // 4. Together with the one at index 5, dropped earlier, that makes 4 not selected and 2 left.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, grid.CellRect(4).center());
    EXPECT_EQ(colours(), (std::vector<COLORREF>{keptColour, keptColour, dropped, dropped, dropped, dropped}));
    EXPECT_EQ(review->windowTitle(), QStringLiteral("Pattern Search Review: 6 Reviewed, 2 Selected, 4 NOT Selected"));
}

TEST_F(ProgramPSrchTest, ADraggedSearchAreaTakesTheEditorsAreaToolAndLimitsTheSearch)
{
    ASSERT_NO_FATAL_FAILURE(StartScaled());
    auto* editor = dynamic_cast<CSbvDwgDoxEd*>(GetMainDwgWnd()->GetDoxEd());
    ASSERT_NE(editor, nullptr);
    bool dlgSeen = false;
    // The special area entry delays the search: after the dialog closes, the program waits for a
    // second drag that sets the area.
    ASSERT_NO_FATAL_FAILURE(PickPatternAndSearch(true, true, &dlgSeen, QStringLiteral("<Search Area Drag>")));
    // The area is dragged next, with the editor's search-area tool under the drag.
    ASSERT_TRUE(WaitFor([] { return TopTool() == CSbvMsMgr::TypePSrchVw; }));
    EXPECT_EQ(editor->GetEditor().GetTool(), int(CSbvDoxEd::ToolSearchArea));
    // Round the second and the fourth copy.
    DragOnView(SheetToWnd({650, 200}), SheetToWnd({1300, 800}));
    ASSERT_TRUE(WaitFor([] { return ReviewShown() != nullptr; }, 20000)) << qPrintable(m_boxes->Texts().join('|'));
    // The search-area tool is lent for the drag only; afterwards the editor must be back at its
    // select tool.
    EXPECT_EQ(editor->GetEditor().GetTool(), int(CSbvDoxEd::ToolSelect));
    EXPECT_TRUE(SaveScreenshot(ReviewShown()->grab().toImage(), QStringLiteral("psrch-drag-area-review")));
    std::vector<QPoint> found;
    for (const auto& m : CPSrchMgr::Get(false)->GetReviewed()->GetDwgSrch().Matches)
        if (m.Rank == 10000)
            found.push_back(QPoint(m.Left + 6, m.Top + 6));
    std::sort(found.begin(), found.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
    // Three places are expected, because the rectangle from (650, 200) to (1300, 800) also holds
    // the turned copy at (1000, 420). In order of x they are the copies at 700, 1000 and 1200; the
    // look-alike at 1400 lies outside.
    EXPECT_EQ(found, (std::vector<QPoint>{{kCopies[1].left, kCopies[1].top}, {kCopies[4].left, kCopies[4].top},
                                          {kCopies[3].left, kCopies[3].top}}));
}

TEST_F(ProgramPSrchTest, DeletingADrawingDropsItsSearchesFromTheManagerAndThePanel)
{
    ASSERT_NO_FATAL_FAILURE(StartScaled());
    // No worker may start: the search stays waiting on the drawing.
    GetAppPrefs()->WriteInt(RPref::PSrchThreadMax, 0);
    bool dlgSeen = false;
    ASSERT_NO_FATAL_FAILURE(PickPatternAndSearch(false, true, &dlgSeen));
    CPSrchMgr* mgr = CPSrchMgr::Get(false);
    ASSERT_TRUE(WaitFor([mgr] { return mgr->GetSearches().size() == 1; }));
    CPSrchSearch* search = mgr->GetSearches().front().get();
    // The ID is kept as a copy, because the search object goes with the drawing and the database
    // is asked for the ID afterwards.
    const QString searchId = search->GetDwgSrch().DwgSrchID;
    ASSERT_FALSE(searchId.isEmpty());
    ASSERT_TRUE(WaitFor([search] { return SearchPanel() && SearchPanel()->FindRow(nullptr, search) >= 1; }));

    // Drawing Properties, "Delete Drawing", then the confirmation's Delete.
    vrnotest::WhenModalShows([](QWidget* w) {
        auto* props = qobject_cast<QDialog*>(w);
        ASSERT_NE(props, nullptr) << w->metaObject()->className();
        // The second handler is armed inside the first and before "Delete Drawing" is clicked,
        // since the confirmation opens while that click is still being handled.
        vrnotest::WhenModalShows([](QWidget* next) {
            auto* confirm = qobject_cast<QDialog*>(next);
            ASSERT_NE(confirm, nullptr);
            EXPECT_TRUE(SaveScreenshot(confirm->grab().toImage(), QStringLiteral("psrch-delete-dwg")));
            QPushButton* del = ButtonOf(*confirm, QStringLiteral("Delete"));
            ASSERT_NE(del, nullptr);
            QTest::mouseClick(del, Qt::LeftButton);
        });
        QPushButton* del = nullptr;
        for (QPushButton* b : props->findChildren<QPushButton*>())
            if (b->text() == QLatin1String("Delete Drawing"))
                del = b;
        ASSERT_NE(del, nullptr);
        QTest::mouseClick(del, Qt::LeftButton);
    });
    ClickMenuItem(Frame().menuBar(), QStringLiteral("&Drawing"), QStringLiteral("Drawing Properties"));
    // The end is read from the database: once the drawing's record cannot be fetched, the deletion
    // is through and the lists can be checked.
    ASSERT_TRUE(WaitFor([this] { return !CSbvProjDBMgr::Get()->FetchDwgTag(m_dwg); }));

    // The search went with its drawing: from the list, the panel and the database, without a word.
    EXPECT_TRUE(mgr->GetSearches().empty());
    EXPECT_TRUE(mgr->GetPages().empty());
    ASSERT_NE(SearchPanel(), nullptr);
    EXPECT_LT(SearchPanel()->FindRow(nullptr, search), 1);
    // 0 means that no stored search has this ID, so the record went too and cannot come back when
    // the project is opened again.
    EXPECT_EQ(CSbvProjDBMgr::Get()->SeekDwgSearch(searchId, 0), 0);
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join('|'));
    IdleUpdate();
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("psrch-dwg-deleted")));
}

TEST_F(ProgramPSrchTest, RefreshAllTakesInAPatternStoredMeanwhileWithItsWaitingSearch)
{
    ASSERT_NO_FATAL_FAILURE(StartScaled());
    GetAppPrefs()->WriteInt(RPref::PSrchThreadMax, 0);
    CPSrchMgr* mgr = CPSrchMgr::Get(false);
    ASSERT_NE(mgr, nullptr);
    ASSERT_TRUE(mgr->GetPatDefs().empty());

    // Another user stores a pattern with a search of this drawing waiting, and one finished.
    CPSrchPatDef stored;
    stored.Desc = QStringLiteral("Outlets");
    stored.DpiX = stored.DpiY = 300;
    // Built directly from the symbol, without the 6 pixels of margin a dragged pattern has, so it
    // is 48 by 36. No search runs on it here, as no worker may start.
    stored.Pattern.Resize(kSymW, kSymH);
    for (int y = 0; y < kSymH; ++y)
        for (int x = 0; x < kSymW; ++x)
            stored.Pattern.SetPixel(x, y, SymbolOn(x, y, false));
    QString user;
    GetAppPrefs()->ReadStr(RPref::UserID, user);
    // Status 0 is a search still waiting and 2 a finished one. After the refresh only the first
    // may turn up in the manager's list.
    for (int status : {0, 2}) {
        auto dwgSrch = std::make_unique<CPSrchDwgSrch>();
        dwgSrch->UserID = user;
        dwgSrch->DrawingID = m_dwg;
        dwgSrch->AreaID = QStringLiteral("All");
        dwgSrch->Desc = QStringLiteral("A Symbols");
        dwgSrch->Status = status;
        stored.AddDwgSrch(std::move(dwgSrch));
    }
    QString error;
    // Written straight to the database behind the manager's back, the way a second user's program
    // would do it. The manager has to go on showing no pattern until the refresh.
    ASSERT_EQ(CSbvProjDBMgr::Get()->AddPatDef(m_proj, stored, &error), 1) << qPrintable(error);
    EXPECT_TRUE(mgr->GetPatDefs().empty()) << "nothing reads it until asked";

    ClickMenuItem(Frame().menuBar(), QStringLiteral("&Project"), QStringLiteral("Refresh All"));
    ASSERT_TRUE(WaitFor([mgr] { return mgr->GetPatDefs().size() == 1; }));
    const CPSrchPatDef& pattern = *mgr->GetPatDefs().front();
    EXPECT_EQ(pattern.PatDefID, stored.PatDefID);
    EXPECT_EQ(pattern.Desc, QStringLiteral("Outlets"));
    // The complete one is not searched again.
    ASSERT_EQ(mgr->GetSearches().size(), 1u);
    EXPECT_EQ(mgr->GetSearches().front()->GetDwgSrch().Status, 0);
    ASSERT_TRUE(WaitFor([&] { return SearchPanel() && SearchPanel()->FindRow(&pattern, nullptr) >= 0; }));
    EXPECT_GE(SearchPanel()->FindRow(nullptr, mgr->GetSearches().front().get()), 1);

    // A second refresh finds it known: nothing doubles, and the panel, emptied as the project
    // opens again, lists it still.
    ClickMenuItem(Frame().menuBar(), QStringLiteral("&Project"), QStringLiteral("Refresh All"));
    IdleUpdate();
    // The pattern and its search are recognised as already loaded, so both lists keep their size
    // of one. The panel is asked as well, because it is filled anew and could lose rows that the
    // manager still has.
    EXPECT_EQ(mgr->GetPatDefs().size(), 1u);
    EXPECT_EQ(mgr->GetSearches().size(), 1u);
    EXPECT_GE(SearchPanel()->FindRow(&pattern, nullptr), 0);
    EXPECT_GE(SearchPanel()->FindRow(nullptr, mgr->GetSearches().front().get()), 1);
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join('|'));
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("psrch-refreshed")));
}

TEST_F(ProgramPSrchTest, ARefinementDraggedOnAMatchRanksEveryMatchAgainstThatDetail)
{
    CDlgPSrchRvw* review = nullptr;
    CPSrchSearch* search = nullptr;
    ASSERT_NO_FATAL_FAILURE(ReviewSixMatches(review, search));
    CWndPSrchRvw& grid = review->GetGrid();
    const auto& matches = search->GetDwgSrch().Matches;
    EXPECT_EQ(review->GetRefineCaption().text(), QStringLiteral("Refine 0 of 0"));
    EXPECT_FALSE(review->GetRefineSearch().isEnabled()) << "no refinement to view";
    EXPECT_TRUE(review->GetRefineNew().isEnabled());

    // The second match's menu: "Refine search based on this match". The refine dialog shows its
    // image; OK waits for a rectangle, here round the middle bar the look-alike lacks.
    bool refineSeen = false;
    // Sets up the whole exchange before the right click: the menu entry with the number 101, then
    // the refine dialog that it opens.
    AnswerMenu(101, [&](QWidget* w) {
        auto* dlg = dynamic_cast<CDlgPSrchRef*>(w);
        ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
        refineSeen = true;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Refine Pattern Search - Drag Refine Area"));
        EXPECT_FALSE(dlg->GetOk().isEnabled());
        // The pattern was cut 6 pixels round the symbol: from the top bar's last row down past the
        // middle bar (cells 7 to 12 of rows 4 and 5), which the look-alike lacks.
        DragRefineRect(*dlg, 3, {13, 9}, {49, 25});
        EXPECT_EQ(dlg->GetWnd().GetZoom(), 4);
        ASSERT_TRUE(dlg->GetRect().has_value());
        const RECT r = *dlg->GetRect();
        // The drag ends on pixel (49, 25), and the rectangle runs to (50, 26) because right and
        // bottom are exclusive. That gives a mask of 50 - 13 = 37 by 26 - 9 = 17.
        EXPECT_EQ(QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)), QRect(QPoint(13, 9), QPoint(50, 26)));
        EXPECT_TRUE(dlg->GetOk().isEnabled());
        EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("psrch-refine-dialog")));
        QTest::mouseClick(&dlg->GetOk(), Qt::LeftButton);
    });
    const QPoint second = grid.CellRect(1).center();
    QTest::mousePress(grid.viewport(), Qt::RightButton, {}, second);
    QTest::mouseRelease(grid.viewport(), Qt::RightButton, {}, second);
    // GetCurRefine is an index into the pattern's refinements: 0 is the first of them, and -1
    // means that the pattern itself is in view.
    ASSERT_TRUE(WaitFor([&] { return refineSeen && search->GetCurRefine() == 0; }));

    // Every match ranked against the detail: the copies in full, the look-alike far below and
    // now last, out of the selection.
    ASSERT_EQ(search->GetPattern().Refines.size(), 1u);
    EXPECT_EQ(search->GetPattern().Refines.front().Mask.GetWidth(), 37);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(matches[i].RefRanks[0], 10000) << i;
    EXPECT_LT(matches[5].RefRanks[0], 7000);
    EXPECT_FALSE(matches[5].Kept);
    EXPECT_EQ(review->windowTitle(), QStringLiteral("Pattern Search Review: 6 Reviewed, 5 Selected, 1 NOT Selected"));
    EXPECT_EQ(review->GetRefineCaption().text(), QStringLiteral("Refine 1 of 1"));
    // While a new refinement is unsaved, the button that made it turns into the one that takes it
    // back, and the buttons for searching and moving between refinements are off.
    EXPECT_EQ(review->GetRefineNew().text(), QStringLiteral("Cancel New"));
    EXPECT_TRUE(review->GetRefineNew().isEnabled());
    for (QPushButton* b : {&review->GetRefineSearch(), &review->GetPrevious(), &review->GetNext()})
        EXPECT_FALSE(b->isEnabled()) << qPrintable(b->text());
    EXPECT_TRUE(review->GetRefineButton().IsInUse());
    EXPECT_EQ(review->GetRefineButton().GetMask(), &search->GetPattern().Refines.front().Mask);
    const QString tip = [&] {
        QString text;
        search->FormatRank(5, text);
        return text;
    }();
    EXPECT_TRUE(tip.startsWith(QStringLiteral("Refine Rank="))) << qPrintable(tip);
    EXPECT_TRUE(SaveScreenshot(review->grab().toImage(), QStringLiteral("psrch-refined-review")));

    // "Cancel New" takes it back: the pattern's ranks and order again.
    QTest::mouseClick(&review->GetRefineNew(), Qt::LeftButton);
    EXPECT_TRUE(search->GetPattern().Refines.empty());
    EXPECT_EQ(search->GetCurRefine(), -1);
    EXPECT_EQ(review->GetRefineCaption().text(), QStringLiteral("Refine 0 of 0"));
    EXPECT_EQ(review->GetRefineNew().text(), QStringLiteral("New..."));
    // Back to six selected: with the refinement gone, the look-alike is judged by the whole
    // pattern again and passes the minimum.
    EXPECT_EQ(review->windowTitle(), QStringLiteral("Pattern Search Review: 6 Reviewed, 6 Selected, 0 NOT Selected"));

    // "New..." on the current match, a refinement again; Save keeps it with the pattern and the
    // five copies as the count.
    refineSeen = false;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* dlg = dynamic_cast<CDlgPSrchRef*>(w);
        ASSERT_NE(dlg, nullptr);
        refineSeen = true;
        EXPECT_EQ(dlg->GetWnd().GetZoom(), 4) << "the zoom chosen last time";
        // No zoom steps this time, as the dialog opens at the remembered zoom of 4. The same drag
        // must then give the same mask.
        DragRefineRect(*dlg, 0, {13, 9}, {49, 25});
        QTest::mouseClick(&dlg->GetOk(), Qt::LeftButton);
    });
    QTest::mouseClick(&review->GetRefineNew(), Qt::LeftButton);
    ASSERT_TRUE(refineSeen);
    ASSERT_EQ(search->GetCurRefine(), 0);
    EXPECT_EQ(review->windowTitle(), QStringLiteral("Pattern Search Review: 6 Reviewed, 5 Selected, 1 NOT Selected"));
    QTest::mouseClick(&review->GetSave(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return ReviewShown() == nullptr && !Counts().empty(); }));
    EXPECT_EQ(Counts().front()->GetTotalPts(), 5);
    // Only Save puts the refinement into the database. The 70 is the selection percentage stored
    // with it.
    EXPECT_EQ(StoredRefines(), QStringLiteral("37x17 sel 70"));
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join('|'));
}

TEST_F(ProgramPSrchTest, TheExpandButtonGrowsEveryCaptureAndThePatternKeepsTheSize)
{
    CDlgPSrchRvw* review = nullptr;
    CPSrchSearch* search = nullptr;
    ASSERT_NO_FATAL_FAILURE(ReviewSixMatches(review, search));
    CWndPSrchRvw& grid = review->GetGrid();
    const auto& matches = search->GetDwgSrch().Matches;
    ASSERT_EQ(matches.front().Expanded.GetWidth(), 0);
    // A copy of the size before the drag, since the later checks state the growth against it. The
    // width of 0 checked above means that no larger capture exists yet.
    const QSize image(matches.front().Image.GetWidth(), matches.front().Image.GetHeight());

    // The button rests on the first cell's corner and says what it does.
    const QRect button = grid.ExpandButtonRect();
    ASSERT_FALSE(button.isEmpty());
    QHelpEvent help(QEvent::ToolTip, button.center(), grid.viewport()->mapToGlobal(button.center()));
    QApplication::sendEvent(grid.viewport(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Drag button to expand display area"));
    // At zoom 3, 24 pixels right and 12 down grow the first capture by 4 and 2 on each side.
    QWidget* view = grid.viewport();
    // 24 screen pixels at zoom 3 are 8 pattern pixels and 12 are 4. Half goes to each side, so the
    // capture grows by 8 in width and 4 in height.
    const QPoint to = button.center() + QPoint(24, 12);
    QTest::mousePress(view, Qt::LeftButton, {}, button.center());
    // Built by hand so that it carries the left button as held down, which tells the grid that
    // this is a drag and not a plain move.
    QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(view, &move);
    EXPECT_TRUE(SaveScreenshot(review->grab().toImage(), QStringLiteral("psrch-expanding")));
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    ASSERT_EQ(QSize(matches.front().Expanded.GetWidth(), matches.front().Expanded.GetHeight()), image + QSize(8, 4));
    // Every match grows along its own sides: the same size in the pattern's orientation.
    for (const CPSrchMch& m : matches) {
        // GetExpandedSize gives the size in the pattern's orientation. A match turned by a quarter
        // has its sides exchanged on the sheet, so its raw width and height could not be compared
        // with the first one's.
        EXPECT_EQ(m.GetExpandedSize().cx, matches.front().GetExpandedSize().cx);
        EXPECT_EQ(m.GetExpandedSize().cy, matches.front().GetExpandedSize().cy);
    }
    // The pattern keeps the size for its later reviews; the column list follows the grid.
    EXPECT_EQ(search->GetPattern().ExpWd, matches.front().GetExpandedSize().cx);
    EXPECT_EQ(search->GetPattern().ExpHt, matches.front().GetExpandedSize().cy);
    // The list starts at one column, so its index is one less than the number of columns.
    EXPECT_EQ(review->GetColumns().currentIndex() + 1, grid.GetColumns());
    IdleUpdate();
    EXPECT_TRUE(SaveScreenshot(review->grab().toImage(), QStringLiteral("psrch-expanded")));

    // A refinement is cut from the larger capture; Cancel in the refine dialog changes nothing.
    bool refineSeen = false;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* dlg = dynamic_cast<CDlgPSrchRef*>(w);
        ASSERT_NE(dlg, nullptr);
        refineSeen = true;
        ASSERT_NE(dlg->GetWnd().GetMask(), nullptr);
        // The refine dialog gets the enlarged image, 8 wider and 4 higher than the first capture,
        // so a detail outside the dragged pattern can be chosen as well.
        EXPECT_EQ(QSize(dlg->GetWnd().GetMask()->GetWidth(), dlg->GetWnd().GetMask()->GetHeight()),
                  QSize(image.width() + 8, image.height() + 4));
        DragRefineRect(*dlg, 0, {1, 1}, {10, 10});
        for (QAbstractButton* b : dlg->findChild<QDialogButtonBox*>()->buttons())
            if (b->text() == QLatin1String("Cancel"))
                QTest::mouseClick(b, Qt::LeftButton);
    });
    QTest::mouseClick(&review->GetRefineNew(), Qt::LeftButton);
    ASSERT_TRUE(refineSeen);
    EXPECT_TRUE(search->GetPattern().Refines.empty());
    EXPECT_EQ(search->GetCurRefine(), -1);
    EXPECT_EQ(review->windowTitle(), QStringLiteral("Pattern Search Review: 6 Reviewed, 6 Selected, 0 NOT Selected"));
}

TEST_F(ProgramPSrchTest, TheReviewDialogsKeepTheirPlacementZoomAndColumns)
{
    CDlgPSrchRvw* review = nullptr;
    ASSERT_NO_FATAL_FAILURE(review = SearchToReview());
    ASSERT_NE(review, nullptr);
    // Zoom and columns chosen from their lists with the keyboard; the window moved and sized as
    // the window manager would.
    review->GetZoom().setFocus();
    // One entry up takes the zoom from 3 to 2, and Home then takes the column list to its first
    // entry, one column. Both go through the lists, so the grid is seen to follow them.
    QTest::keyClick(&review->GetZoom(), Qt::Key_Up);
    ASSERT_EQ(review->GetGrid().GetZoom(), 2);
    review->GetColumns().setFocus();
    QTest::keyClick(&review->GetColumns(), Qt::Key_Home);
    ASSERT_EQ(review->GetGrid().GetColumns(), 1);
    review->move(130, 90);
    review->resize(820, 560);
    // Read back after moving and sizing rather than put together from the numbers, so the later
    // comparison uses what the window really had.
    const QRect placed = review->geometry();
    QTest::mouseClick(&review->GetSave(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return ReviewShown() == nullptr; }));

    // The next review comes up where this one was left, zoomed as it was.
    bool dlgSeen = false;
    // The second review comes from a new search on the same running program. Its placement and
    // zoom are compared; the number of columns is not.
    ASSERT_NO_FATAL_FAILURE(PickPatternAndSearch(true, true, &dlgSeen));
    ASSERT_TRUE(WaitFor([] { return ReviewShown() != nullptr; }, 20000));
    review = ReviewShown();
    EXPECT_EQ(review->geometry(), placed);
    EXPECT_EQ(review->GetGrid().GetZoom(), 2);
    EXPECT_EQ(review->GetZoom().currentText(), QStringLiteral("200%"));
    EXPECT_TRUE(SaveScreenshot(review->grab().toImage(), QStringLiteral("psrch-review-placed")));
}

TEST_F(ProgramPSrchTest, ShowPatternComparisonPaintsEachMatchOverThePattern)
{
    CDlgPSrchRvw* review = nullptr;
    CPSrchSearch* search = nullptr;
    ASSERT_NO_FATAL_FAILURE(ReviewSixMatches(review, search));
    CWndPSrchRvw& grid = review->GetGrid();
    const auto& matches = search->GetDwgSrch().Matches;
    // The look-alike ranks last; it lacks the pattern's middle bar.
    ASSERT_LT(matches[5].Rank, 10000);
    ASSERT_EQ(matches[0].Rank, 10000);
    // At 100% every cell is in view.
    review->GetZoom().setFocus();
    // Home selects the smallest zoom, 1, where a pattern pixel is one screen pixel. The exact
    // pixel numbers below hold only at that zoom and only with the whole cell in view.
    QTest::keyClick(&review->GetZoom(), Qt::Key_Home);
    ASSERT_EQ(grid.GetZoom(), 1);
    IdleUpdate();
    ASSERT_TRUE(grid.viewport()->rect().contains(grid.CellRect(5))) << grid.GetColumns();
    // The pixels of a cell in one colour.
    const auto count = [&](int index, QColor colour) {
        const QImage shot = grid.viewport()->grab().toImage();
        const QRect cell = grid.CellRect(index) & shot.rect();
        int n = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                n += shot.pixelColor(x, y) == colour ? 1 : 0;
        return n;
    };
    const QColor patternOnly(255, 192, 192), matchOnly(0, 0, 255), both(128, 128, 128), keptBack(192, 255, 192);
    // Plain: the kept matches' ink grey on light green, nothing of the pattern.
    EXPECT_GT(count(5, keptBack), 0);
    EXPECT_GT(count(5, both), 0);
    EXPECT_EQ(count(5, patternOnly), 0);

    QCheckBox& compare = review->GetShowCompare();
    EXPECT_EQ(compare.text(), QStringLiteral("Show Pattern Comparison"));
    QTest::mouseClick(&compare, Qt::LeftButton, {}, QPoint(8, compare.height() / 2));
    ASSERT_TRUE(compare.isChecked());
    EXPECT_TRUE(grid.GetShowCompare());
    IdleUpdate();
    // The look-alike's missing bar shows as the pattern's alone: 6 by 2 cells of 3 by 3 pixels;
    // an exact copy shows nothing but both.
    EXPECT_EQ(count(5, patternOnly), 6 * 2 * 9);
    EXPECT_EQ(count(5, matchOnly), 0);
    EXPECT_EQ(count(0, patternOnly), 0);
    EXPECT_EQ(count(0, matchOnly), 0);
    // Ties the two cells together: what the look-alike shows as shared ink, plus the 108 pixels of
    // the bar, is the shared ink of the exact copy.
    EXPECT_EQ(count(0, both), count(5, both) + 6 * 2 * 9);
    EXPECT_TRUE(SaveScreenshot(review->grab().toImage(), QStringLiteral("psrch-compare")));

    // Off again: the plain cells.
    QTest::mouseClick(&compare, Qt::LeftButton, {}, QPoint(8, compare.height() / 2));
    EXPECT_FALSE(grid.GetShowCompare());
    IdleUpdate();
    EXPECT_EQ(count(5, patternOnly), 0);
}

TEST_F(ProgramPSrchTest, TheReviewsTraceButtonsChangeTheTraceInViewWithoutKeepingTheLastPick)
{
    GetAppPrefs()->WriteInt(RPref::TraceUseTree, 0);
    // A marker for the last pick, written before the program starts. Finding it unchanged at the
    // end proves that the review's trace buttons do not overwrite it.
    GetAppPrefs()->WriteStr(RPref::TraceLastPSrch, QStringLiteral("Earlier"));
    CDlgPSrchRvw* review = nullptr;
    CPSrchSearch* search = nullptr;
    ASSERT_NO_FATAL_FAILURE(ReviewSixMatches(review, search));
    // Reads the trace from the search on each call, so the same check serves for the pattern's
    // trace, the edited one and the refinement's.
    const auto descInView = [search] {
        CRTrace trace;
        trace.FromStr(search->GetTraceInView(), true);
        return trace.Desc;
    };
    ASSERT_EQ(descInView(), QStringLiteral("Pattern Search"));

    // "Edit...": the trace editor on the pattern's trace, titled for it; OK renames the trace.
    bool editSeen = false;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* editor = qobject_cast<CDlgTrace*>(w);
        ASSERT_NE(editor, nullptr) << w->metaObject()->className();
        editSeen = true;
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Edit Pattern Search Trace"));
        auto* desc = qobject_cast<QLineEdit*>(editor->GetCtrl(CDlgTrace::IdcDesc));
        ASSERT_NE(desc, nullptr);
        EXPECT_EQ(desc->text(), QStringLiteral("Pattern Search"));
        TypeOver(desc, QStringLiteral("Outlets found"));
        EXPECT_TRUE(SaveScreenshot(editor->grab().toImage(), QStringLiteral("psrch-review-edit-trace")));
        QTest::mouseClick(editor->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(&review->GetEditTrace(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return editSeen; }));
    EXPECT_EQ(descInView(), QStringLiteral("Outlets found"));
    // No refinement is in view yet, so the new name goes to the pattern itself. Further down, with
    // a refinement in view, the picked trace must leave this one alone.
    EXPECT_EQ(search->GetPattern().TraceDesc, QStringLiteral("Outlets found"));

    // With a refinement in view, "Select..." picks the standard trace for the refinement alone;
    // the last pick of new patterns stays.
    bool refineSeen = false;
    AnswerMenu(101, [&](QWidget* w) {
        auto* dlg = dynamic_cast<CDlgPSrchRef*>(w);
        ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
        refineSeen = true;
        DragRefineRect(*dlg, 0, {13, 9}, {49, 25});
        QTest::mouseClick(&dlg->GetOk(), Qt::LeftButton);
    });
    const QPoint first = review->GetGrid().CellRect(0).center();
    QTest::mousePress(review->GetGrid().viewport(), Qt::RightButton, {}, first);
    QTest::mouseRelease(review->GetGrid().viewport(), Qt::RightButton, {}, first);
    ASSERT_TRUE(WaitFor([&] { return refineSeen && search->GetCurRefine() == 0; }));
    bool pickSeen = false;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* list = qobject_cast<CDlgTrDoxList*>(w);
        ASSERT_NE(list, nullptr) << w->metaObject()->className();
        pickSeen = true;
        const int row = list->GetList()->FindDesc(QStringLiteral("Count"));
        ASSERT_GE(row, 0);
        QListWidgetItem* item = list->GetList()->item(row);
        QTest::mouseClick(list->GetList()->viewport(), Qt::LeftButton, {}, list->GetList()->visualItemRect(item).center());
        QTest::mouseClick(list->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(&review->GetSelectTrace(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return pickSeen; }));
    EXPECT_EQ(descInView(), QStringLiteral("Count"));
    EXPECT_EQ(search->GetPattern().TraceDesc, QStringLiteral("Outlets found")) << "the pattern's own trace stays";
    QString last;
    GetAppPrefs()->ReadStr(RPref::TraceLastPSrch, last);
    EXPECT_EQ(last, QStringLiteral("Earlier"));
    IdleUpdate();
    EXPECT_TRUE(SaveScreenshot(review->grab().toImage(), QStringLiteral("psrch-review-trace-picked")));

    // Saved, the kept matches take the trace in view.
    QTest::mouseClick(&review->GetSave(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return ReviewShown() == nullptr && !Counts().empty(); }));
    ASSERT_NE(Counts().front()->GetTrace(), nullptr);
    // The count takes the refinement's trace, "Count", and not the pattern's renamed one, because
    // the refinement was in view when Save was clicked.
    EXPECT_EQ(Counts().front()->GetTrace()->Desc, QStringLiteral("Count"));
}

TEST_F(ProgramPSrchTest, ReviewOnDrawingMinimisesTheReviewUntilItIsRestored)
{
    CDlgPSrchRvw* review = nullptr;
    CPSrchSearch* search = nullptr;
    ASSERT_NO_FATAL_FAILURE(ReviewSixMatches(review, search));
    const auto& matches = search->GetDwgSrch().Matches;
    const void* owner = nullptr;

    // "Review on Drawing": the matches highlighted on the drawing, its review tool on top, the
    // hint beside it and the review minimised.
    QTest::mouseClick(&review->GetOnDrawing(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return TopTool() == CSbvMsMgr::TypeXPSrchRvw; }));
    EXPECT_TRUE(review->isMinimized());
    EXPECT_TRUE(review->IsMinimisedForDrawing());
    EXPECT_EQ(Dwg()->GetHighlights(&owner).size(), matches.size());
    // A QPointer, because the hint may be destroyed when the review on the drawing ends; it then
    // turns null, and the later wait accepts that as well as a hidden window.
    const QPointer<CDlgHint> hint = review->GetHint();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->windowTitle(), QStringLiteral("Pattern Search Review on Drawing"));
    EXPECT_TRUE(SaveScreenshot(hint->grab().toImage(), QStringLiteral("psrch-review-hint")));
    IdleUpdate();
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("psrch-reviewing-on-drawing")));

    // A double click on the second copy drops its match.
    const auto second = std::find_if(matches.begin(), matches.end(), [](const CPSrchMch& m) {
        return m.Left + 6 == kCopies[1].left && m.Top + 6 == kCopies[1].top;
    });
    ASSERT_NE(second, matches.end());
    ASSERT_TRUE(second->Kept);
    // Aimed at the middle of the copy, (724, 268) on the sheet. The review's title changes
    // although its window is minimised.
    QTest::mouseDClick(View(), Qt::LeftButton, {}, SheetToWnd({kCopies[1].left + kSymW / 2, kCopies[1].top + kSymH / 2}));
    EXPECT_TRUE(WaitFor([&] { return !second->Kept; }));
    EXPECT_EQ(review->windowTitle(), QStringLiteral("Pattern Search Review: 6 Reviewed, 5 Selected, 1 NOT Selected"));

    // The user restores the review: the review on the drawing ends.
    review->showNormal();
    ASSERT_TRUE(WaitFor([review] { return !review->IsOnDrawing(); }));
    EXPECT_FALSE(review->IsMinimisedForDrawing());
    EXPECT_NE(TopTool(), int(CSbvMsMgr::TypeXPSrchRvw));
    EXPECT_TRUE(Dwg()->GetHighlights(&owner).empty());
    EXPECT_TRUE(WaitFor([hint] { return hint.isNull() || !hint->isVisible(); }));

    // Again, ended by the hint's "End Review": the review comes back.
    QTest::mouseClick(&review->GetOnDrawing(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return TopTool() == CSbvMsMgr::TypeXPSrchRvw; }));
    ASSERT_NE(review->GetHint(), nullptr);
    QPushButton* end = review->GetHint()->GetCancelButton();
    EXPECT_EQ(end->text(), QStringLiteral("End Review"));
    QTest::mouseClick(end, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([review] { return !review->IsOnDrawing(); }));
    EXPECT_FALSE(review->isMinimized());
    EXPECT_NE(TopTool(), int(CSbvMsMgr::TypeXPSrchRvw));
}

TEST_F(ProgramPSrchTest, ASearchAtOnceNeedsAnAreaRunsWithNoWorkersAllowedAndCancelDropsIt)
{
    ASSERT_NO_FATAL_FAILURE(StartScaled());
    GetAppPrefs()->WriteInt(RPref::PSrchThreadMax, 0);
    // Done by hand instead of through PickPatternAndSearch, because that helper checks an area
    // first and the refusal without one could not be seen.
    ClickStart();
    ASSERT_TRUE(WaitFor([] { return TopTool() == CSbvMsMgr::TypePSrchPat; }));
    bool dlgSeen = false;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* dlg = dynamic_cast<CDlgPSrchPat*>(w);
        ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
        dlgSeen = true;
        // No area chosen: the dialog says so and stays.
        m_boxes->Clear();
        QTest::mouseClick(ButtonOf(*dlg, QStringLiteral("Search")), Qt::LeftButton);
        EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("You must select at least one search area")});
        EXPECT_TRUE(dlg->isVisible());
        CheckArea(*dlg, QStringLiteral("<Entire Drawing>"));
        // A plain click, with the state asserted afterwards, since the box is expected to be clear
        // when the dialog comes up.
        QTest::mouseClick(&dlg->GetImmediate(), Qt::LeftButton, {}, QPoint(8, dlg->GetImmediate().height() / 2));
        ASSERT_TRUE(dlg->GetImmediate().isChecked());
        QTest::mouseClick(ButtonOf(*dlg, QStringLiteral("Search")), Qt::LeftButton);
    });
    const RPlace& first = kCopies[0];
    DragOnView(SheetToWnd({first.left - 6, first.top - 6}), SheetToWnd({first.left + kSymW + 6, first.top + kSymH + 6}));
    ASSERT_TRUE(WaitFor([&] { return dlgSeen; }, 10000));
    // The search at once starts although no background search may.
    ASSERT_TRUE(WaitFor([] { return ReviewShown() != nullptr; }, 20000));
    CPSrchMgr* mgr = CPSrchMgr::Get(false);
    // The limit is still 0 after the review has come, so the immediate search did not depend on
    // the preference being raised.
    EXPECT_EQ(mgr->GetThreadLimit(), 0);
    ASSERT_NE(mgr->GetReviewed(), nullptr);
    const QString searchId = mgr->GetReviewed()->GetDwgSrch().DwgSrchID;
    ASSERT_FALSE(searchId.isEmpty());

    // Cancel asks nothing: the search run at once goes, from the list and the database.
    m_boxes->Clear();
    CDlgPSrchRvw* review = ReviewShown();
    ASSERT_NE(PushButtonOf(*review, QStringLiteral("Cancel")), nullptr);
    QTest::mouseClick(PushButtonOf(*review, QStringLiteral("Cancel")), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return ReviewShown() == nullptr; }));
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join('|'));
    EXPECT_TRUE(mgr->GetSearches().empty());
    // Cancel removes the stored record as well. A search finished through Save keeps its record,
    // as the test of "Save && Continue" shows.
    EXPECT_EQ(CSbvProjDBMgr::Get()->SeekDwgSearch(searchId, 0), 0);
    EXPECT_TRUE(Counts().empty());
}

TEST_F(ProgramPSrchTest, SaveAndContinueCountsTheSelectedMatchesAndEndsWhenNoneRemain)
{
    CDlgPSrchRvw* review = nullptr;
    CPSrchSearch* search = nullptr;
    ASSERT_NO_FATAL_FAILURE(ReviewSixMatches(review, search));
    const QString searchId = search->GetDwgSrch().DwgSrchID;
    SetSelectMin(*review, QStringLiteral("95"));
    QPushButton* saveContinue = PushButtonOf(*review, QStringLiteral("Save && Continue"));
    ASSERT_NE(saveContinue, nullptr);
    // The five copies become a count; the look-alike stays to be reviewed.
    QTest::mouseClick(saveContinue, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return Counts().size() == 1; }));
    EXPECT_EQ(Counts().front()->GetTotalPts(), 5);
    // The same dialog has to stay open, with the saved matches taken out of the search: one is
    // left, below the minimum of 95% and so not selected.
    ASSERT_EQ(ReviewShown(), review);
    ASSERT_EQ(search->GetDwgSrch().Matches.size(), 1u);
    EXPECT_EQ(review->windowTitle(), QStringLiteral("Pattern Search Review: 1 Reviewed, 0 Selected, 1 NOT Selected"));
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join('|'));
    IdleUpdate();
    EXPECT_TRUE(SaveScreenshot(review->grab().toImage(), QStringLiteral("psrch-save-continue")));

    // Kept by hand and saved too: nothing remains, the review says so and ends, the search is done.
    QTest::mouseClick(review->GetGrid().viewport(), Qt::LeftButton, {}, review->GetGrid().CellRect(0).center());
    QTest::mouseClick(saveContinue, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return ReviewShown() == nullptr; }));
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("No matches remain.  The pattern search is complete")});
    ASSERT_EQ(Counts().size(), 2u);
    // The two counts are added up, 5 and 1, so the order in which the drawing holds them does not
    // matter.
    EXPECT_EQ(Counts().back()->GetTotalPts() + Counts().front()->GetTotalPts(), 6);
    EXPECT_TRUE(WaitFor([] { return CPSrchMgr::Get(false)->GetSearches().empty(); }));
    EXPECT_NE(CSbvProjDBMgr::Get()->SeekDwgSearch(searchId, 0), 0) << "the drawing search is kept, as done";
}

TEST_F(ProgramPSrchTest, CancelOfALaterReviewAsksAndLeavingTheProjectCountsSearchesWaitingAndToReview)
{
    CPSrchSearch* toReview = nullptr;
    ASSERT_NO_FATAL_FAILURE(toReview = SearchInBackground());
    ASSERT_NE(toReview, nullptr);
    CPSrchMgr* mgr = CPSrchMgr::Get(false);

    // Reviewed from the panel, the background search is not dropped by Cancel: it asks, and Yes
    // keeps it for later.
    CRGuiCPnlPSrch* panel = SearchPanel();
    const int row = panel->FindRow(nullptr, toReview);
    ASSERT_GE(row, 1);
    IdleUpdate();
    const RECT r = panel->GetRow(row)->GetRect();
    QTest::mouseDClick(panel->GetRoot(), Qt::LeftButton, {}, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    ASSERT_TRUE(WaitFor([] { return ReviewShown() != nullptr; }));
    // Marks the difference from a search run at once: there Cancel drops the search without a
    // question, here it has to ask.
    EXPECT_FALSE(mgr->IsImmediateReview());
    m_boxes->Clear();
    m_boxes->QueueAnswer(IDYES);
    ASSERT_NE(PushButtonOf(*ReviewShown(), QStringLiteral("Cancel")), nullptr);
    QTest::mouseClick(PushButtonOf(*ReviewShown(), QStringLiteral("Cancel")), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return ReviewShown() == nullptr; }));
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("Save the drawing search to review it later?")});
    // After Yes the search remains in the list and in the panel, ready for another review, and is
    // the one counted as "to be reviewed" further down.
    ASSERT_EQ(mgr->GetSearches().size(), 1u);
    EXPECT_GE(panel->FindRow(nullptr, toReview), 1);

    // A second one that may not start; leaving the project names both, and No stays.
    GetAppPrefs()->WriteInt(RPref::PSrchThreadMax, 0);
    bool dlgSeen = false;
    ASSERT_NO_FATAL_FAILURE(PickPatternAndSearch(false, true, &dlgSeen));
    ASSERT_TRUE(WaitFor([mgr] { return mgr->GetSearches().size() == 2; }));
    m_boxes->Clear();
    m_boxes->QueueAnswer(IDNO);
    ClickSubMenuItem(Frame().menuBar(), QStringLiteral("&Project"), QStringLiteral("Recent Projects"), {},
                     QStringLiteral("Depot"));
    ASSERT_TRUE(WaitFor([this] { return !m_boxes->Texts().isEmpty(); }));
    EXPECT_EQ(m_boxes->Texts().front(), QStringLiteral("You have 1 searches waiting to start.\n"
                                                       "These will be re-queued when you return to the project\n\n"
                                                       "You have 1 searches that need to be reviewed.\n"
                                                       "These can be reviewed when you return to the project\n\n"
                                                       "Do you still wish to leave the project?"));
    EXPECT_EQ(Mgr().GetCurProjId(), m_proj);
    EXPECT_EQ(mgr->GetSearches().size(), 2u);
}

TEST_F(ProgramPSrchTest, APageLimitUnloadsThePageReleasedLongestAgo)
{
    // Two more drawings of the same sheet, each with its scale.
    const QString file = ProjectFolder(m_proj) + QStringLiteral("/Symbols.tif");
    const QString second = AddDrawingFile(m_proj, QStringLiteral("B Copy"), file);
    const QString third = AddDrawingFile(m_proj, QStringLiteral("C Copy"), file);
    ASSERT_NO_FATAL_FAILURE(StartScaled());
    // The multiple-drawing dialog offers scaled pages only, so both added drawings need a stored
    // scale before it opens.
    for (const QString& dwg : {second, third}) {
        CRScaleDet scale;
        scale.SetDwgID(dwg);
        scale.Scale.Unset = 0;
        scale.Scale.DwgDist = 1.0;
        scale.Scale.ActDist = 8.0;
        scale.Scale.CalcPerPixel(300, 300);
        QString error;
        ASSERT_TRUE(CSbvProjDBMgr::Find()->AddDetailScale(scale, error)) << qPrintable(error);
    }
    // Two pages kept.
    GetAppPrefs()->WriteInt(RPref::PSrchBitmapMax, 2);
    CPSrchSearch* first = nullptr;
    // Passes false because the program is already running; it was started earlier so that the
    // scales could be stored and the page limit set first.
    ASSERT_NO_FATAL_FAILURE(first = SearchInBackground(false));
    ASSERT_NE(first, nullptr);
    CPSrchMgr* mgr = CPSrchMgr::Get(false);
    CPSrchPatDef& pattern = first->GetPattern();
    // One search at a time from here.
    GetAppPrefs()->WriteInt(RPref::PSrchThreadMax, 1);
    IdleUpdate();

    // B and C searched one after the other: when C's page comes, A's, released first, goes.
    AnswerMenu(CRGuiLRowPSrch::CmdSearchMultiple, [&](QWidget* w) {
        auto* dlg = dynamic_cast<CDlgPSrchMultDwg*>(w);
        ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
        QTreeWidget& list = dlg->GetList();
        ASSERT_EQ(list.topLevelItemCount(), 3);
        // Starts at row 1, because row 0 is the drawing already searched. Its page is the one
        // released longest ago when the others come.
        for (int i = 1; i < 3; ++i) {
            QTreeWidgetItem* item = list.topLevelItem(i);
            const QRect row = list.visualItemRect(item);
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(row.left() + row.height() / 2 + 2, row.center().y()));
            if (item->checkState(0) != Qt::Checked)
                QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(row.left() + 10, row.center().y()));
            ASSERT_EQ(item->checkState(0), Qt::Checked);
        }
        QTest::mouseClick(ButtonOf(*dlg, QStringLiteral("Search")), Qt::LeftButton);
    });
    CRGuiCPnlPSrch* panel = SearchPanel();
    ClickThroughWindow(panel->GetRoot(), Centre(panel->GetRow(panel->FindRow(&pattern, nullptr))->GetRect()), Qt::RightButton);
    ASSERT_TRUE(WaitFor([mgr] {
        return mgr->GetSearches().size() == 3 &&
               std::all_of(mgr->GetSearches().begin(), mgr->GetSearches().end(),
                           [](const auto& s) { return s->GetStage() == CPSrchSearch::Done; });
    }, 30000));
    // Gives false both for an unloaded page and for a drawing with no page entry. The check for
    // three entries below settles which it is: the first page is still listed, and only its image
    // is gone.
    const auto loaded = [mgr](const QString& dwg) {
        for (const auto& page : mgr->GetPages())
            if (page->GetInfo().drawingId == dwg)
                return page->IsLoaded();
        return false;
    };
    EXPECT_EQ(mgr->GetPages().size(), 3u);
    EXPECT_FALSE(loaded(m_dwg));
    EXPECT_TRUE(loaded(second));
    EXPECT_TRUE(loaded(third));
}
