// Renaming drawings and pages in the running program: F2 on a page of a drawing of several
// pages names that page; "Rename multiple drawings and/or pages" walks on through the pages and
// the project's visible drawings and closes after the last; a rename over another user's change
// shows the manager's answer; Drawing > Drawing Dimensions... shows the page's size.
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/testing/TestEnv.h"
#include "projects/dialogs/DlgDocDim.h"
#include "projects/dialogs/DlgDwgPgRename.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/ViewNotify.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

namespace {

// Renames pages and drawings through the window that F2 opens and compares the result in the
// database, the open drawing and the project's list. The rename window does not block, so the
// tests fetch it with PressF2 and act on it step by step, whereas the dimensions dialog is modal
// and is handled in a callback. Each test first calls Open, because F2 applies to the page that is
// open. The mask bit read by Mask shows whether the window still counts as open, and kRename is
// the command whose enabled state must follow it.
constexpr UINT kRename = 33293;

// The project holds one drawing for each case: three pages, a single page, and a hidden one that
// the walk through the drawings must skip.
class ProgramRenameTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
        m_plans = AddPagesDrawing(m_proj, QStringLiteral("A Plans"), {{600, 400}, {600, 400}, {600, 400}});
        // The size in pixels matters: the dimensions test derives its inches and millimetres from
        // it.
        m_roof = AddDrawing(m_proj, QStringLiteral("B Roof"), 2400, 3000);
        m_hidden = AddDrawing(m_proj, QStringLiteral("C Old"), 1700, 1100, true);
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
        ASSERT_NE(StartProgramShown(), nullptr);
        ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Dwg(); }));
    }
    static CSbvProjDBMgr& Db() { return *CSbvProjDBMgr::Get(); }
    bool Enabled(UINT id) const { return Frame().UpdateCmdUI(id).IsEnabled(); }
    // An ASSERT here returns only from Open, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void Open(const QString& docId, int page)
    {
        CSbvDwgTag* record = Mgr().FindDwgById(docId);
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(Mgr().OpenDwgRecord(*record));
        ASSERT_TRUE(WaitFor([&] { return Dwg() && Dwg()->GetID() == docId; }));
        // Pages count from zero. Page 0 needs no call, as the tests expect a drawing to open on
        // its first page.
        if (page > 0)
            ASSERT_TRUE(Frame().GetActiveDocument()->LoadPage(page));
    }
    // Searches the top-level widgets anew on each call and accepts only a visible window, so one
    // that is closed but not yet deleted counts as gone. Waits for closing can therefore compare
    // with null and never touch an old pointer.
    static CDlgDwgPgRename* RenameWnd()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* wnd = dynamic_cast<CDlgDwgPgRename*>(w); wnd && wnd->isVisible())
                return wnd;
        }
        return nullptr;
    }
    // F2 in the drawing window, as a user presses it; the rename window it opens.
    static CDlgDwgPgRename* PressF2()
    {
        PressKey(GetMainDwgWnd(), Qt::Key_F2);
        // ASSERT cannot be used in a function that returns a value, so a failed wait is only
        // recorded and callers must check the pointer for null.
        EXPECT_TRUE(WaitFor([] { return RenameWnd() != nullptr; }));
        return RenameWnd();
    }
    // The text typed over the selected one, then the OK (or Next) button clicked.
    static void TypeAndClick(CDlgDwgPgRename& wnd, const QString& text)
    {
        // Selecting everything first makes the typed text replace the old name, even if the window
        // did not select it.
        QTest::keyClick(wnd.GetEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(wnd.GetEdit(), text);
        QTest::mouseClick(wnd.GetOkButton(), Qt::LeftButton);
        // Lets pending events run, so that a window moving on to the next page has its new title
        // and text before the caller looks.
        QApplication::processEvents();
    }
    static QString PageDesc(const QString& docId, int page)
    {
        QString text;
        Db().GetDwgPageDesc(docId, page, text);
        return text;
    }
    static QString StoredDesc(const QString& docId)
    {
        QString desc;
        Db().GetDocDescAndFile(docId, &desc, nullptr);
        return desc;
    }
    static WORD Mask() { return CSbvViewNotify::GetHead()->GetDlgMask(); }

    QString m_proj, m_plans, m_roof, m_hidden;
};

}  // namespace

TEST_F(ProgramRenameTest, F2OnTheSecondOfThreePagesNamesThatPageNotTheDrawing)
{
    // Index 1 is the second page, which the window's title counts as Page 2.
    ASSERT_NO_FATAL_FAILURE(Open(m_plans, 1));
    ASSERT_TRUE(Enabled(kRename));
    CDlgDwgPgRename* wnd = PressF2();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->windowTitle(), QLatin1String("Enter Page 2 Description"));
    EXPECT_EQ(wnd->GetEdit()->text(), QString());
    // While the window is open it holds its bit of the mask, and the command is grey.
    EXPECT_EQ(Mask() & CSbvViewNotify::DlgRename, CSbvViewNotify::DlgRename);
    EXPECT_FALSE(Enabled(kRename));
    QTest::keyClicks(wnd->GetEdit(), QStringLiteral("East wing"));
    EXPECT_TRUE(SaveScreenshot(wnd->grab().toImage(), QStringLiteral("rename-page")));
    QTest::keyClick(wnd->GetEdit(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([] { return RenameWnd() == nullptr; }));

    // The page's name must reach both the database and the open drawing, while the drawing's own
    // description stays the same in the database and in the project's list.
    EXPECT_EQ(PageDesc(m_plans, 1), QLatin1String("East wing"));
    EXPECT_EQ(Dwg()->GetPageName(1), QLatin1String("East wing"));
    EXPECT_EQ(StoredDesc(m_plans), QLatin1String("A Plans"));
    EXPECT_EQ(Mgr().FindDwgById(m_plans)->Desc, QLatin1String("A Plans"));
    EXPECT_EQ(Mask() & CSbvViewNotify::DlgRename, 0);
    EXPECT_TRUE(Enabled(kRename));
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join('|'));

    // Opened again on that page, the window shows the stored name.
    wnd = PressF2();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->GetEdit()->text(), QLatin1String("East wing"));
    // Leaving by Escape has to clear the mask bit just as Return did.
    QTest::keyClick(wnd->GetEdit(), Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([] { return RenameWnd() == nullptr; }));
    EXPECT_EQ(Mask() & CSbvViewNotify::DlgRename, 0);
}

TEST_F(ProgramRenameTest, RenameMultipleWalksThePagesAndTheVisibleDrawingsThenCloses)
{
    ASSERT_NO_FATAL_FAILURE(Open(m_plans, 0));
    CDlgDwgPgRename* wnd = PressF2();
    ASSERT_NE(wnd, nullptr);
    QCheckBox* multi = wnd->GetMultiBox();
    // Aimed at the box at the left edge, because a click in the middle of a wide check box can
    // miss its active area.
    QTest::mouseClick(multi, Qt::LeftButton, {}, QPoint(8, multi->height() / 2));
    ASSERT_TRUE(multi->isChecked());
    EXPECT_EQ(wnd->GetOkButton()->text(), QLatin1String("Next"));
    EXPECT_TRUE(SaveScreenshot(wnd->grab().toImage(), QStringLiteral("rename-multiple")));

    struct Step {
        const char* title;
        const char* text;
    };
    // The order is that of the walk: the three pages of "A Plans", then "B Roof". The roof has a
    // single page, so it is asked for its drawing description and not for a page name.
    const Step steps[] = {{"Enter Page 1 Description", "Level 1"},
                          {"Enter Page 2 Description", "Level 2"},
                          {"Enter Page 3 Description", "Level 3"},
                          {"Enter Drawing Description", "Roof plan"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        // The same window must serve the whole walk. Stopping here also keeps the loop from using
        // wnd after it has closed too early.
        ASSERT_EQ(RenameWnd(), wnd);
        EXPECT_EQ(wnd->windowTitle(), QLatin1String(step.title));
        TypeAndClick(*wnd, QString::fromLatin1(step.text));
    }
    // The hidden drawing is passed over: after the last visible one the window closes.
    ASSERT_TRUE(WaitFor([] { return RenameWnd() == nullptr; }));
    // The walk opens each drawing as it reaches it, so the program ends on the last one renamed.
    EXPECT_EQ(Dwg()->GetID(), m_roof);
    EXPECT_EQ(PageDesc(m_plans, 0), QLatin1String("Level 1"));
    EXPECT_EQ(PageDesc(m_plans, 1), QLatin1String("Level 2"));
    EXPECT_EQ(PageDesc(m_plans, 2), QLatin1String("Level 3"));
    // Naming every page must leave the description of the drawing itself alone.
    EXPECT_EQ(StoredDesc(m_plans), QLatin1String("A Plans"));
    EXPECT_EQ(StoredDesc(m_roof), QLatin1String("Roof plan"));
    EXPECT_EQ(StoredDesc(m_hidden), QLatin1String("C Old"));
    EXPECT_EQ(Dwg()->GetVals().Desc, QLatin1String("Roof plan"));
    EXPECT_EQ(Mgr().FindDwgById(m_roof)->Desc, QLatin1String("Roof plan"));
    EXPECT_EQ(Mask() & CSbvViewNotify::DlgRename, 0);
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join('|'));
}

TEST_F(ProgramRenameTest, ARenameOverAnotherWriteOfTheRowShowsTheManagersAnswerAndKeepsTheirs)
{
    ASSERT_NO_FATAL_FAILURE(Open(m_roof, 0));
    CDlgDwgPgRename* wnd = PressF2();
    ASSERT_NE(wnd, nullptr);
    // On a drawing of one page the window edits the drawing's description, so it starts with text
    // instead of the empty field of an unnamed page.
    EXPECT_EQ(wnd->GetEdit()->text(), QLatin1String("B Roof"));
    // The row is written under the open drawing's feet, as another user's session would.
    QString error;
    // The write goes straight to the database, so the open drawing still holds the row as it was
    // read. That difference is what the rename has to notice.
    ASSERT_EQ(Db().SetDwgDescRot(m_roof, QStringLiteral("Renamed elsewhere"), -1, nullptr, error), 1);
    TypeAndClick(*wnd, QStringLiteral("Mine"));
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("Drawing has been changed by another user")});
    // The window stays for another try; the other write is kept.
    EXPECT_EQ(RenameWnd(), wnd);
    EXPECT_EQ(StoredDesc(m_roof), QLatin1String("Renamed elsewhere"));
    // The open drawing takes neither name: "Mine" was refused, and the other write has not been
    // read in.
    EXPECT_EQ(Dwg()->GetVals().Desc, QLatin1String("B Roof"));
    QTest::mouseClick(wnd->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_TRUE(WaitFor([] { return RenameWnd() == nullptr; }));
    EXPECT_EQ(Mask() & CSbvViewNotify::DlgRename, 0);
}

TEST_F(ProgramRenameTest, DrawingDimensionsShowsTheOpenPagesSizeAsRotated)
{
    ASSERT_NO_FATAL_FAILURE(Open(m_roof, 0));
    // Filled inside the dialog's handler. It stays empty if the dialog never shows or is of the
    // wrong type, so the wait below fails in both cases.
    QStringList seen;
    ClickMenuItem(Frame().menuBar(), QStringLiteral("&Drawing"), QStringLiteral("Drawing Dimensions..."), [&] {
        vrnotest::WhenModalShows([&](QWidget* w) {
            auto* dim = dynamic_cast<CDlgDocDim*>(w);
            ASSERT_NE(dim, nullptr) << w->metaObject()->className();
            EXPECT_EQ(dim->windowTitle(), QLatin1String("Drawing Dimensions (as Rotated)"));
            for (int n = 0; n < 4; ++n)
                seen << dim->GetSizeText(n);
            EXPECT_TRUE(SaveScreenshot(dim->grab().toImage(), QStringLiteral("drawing-dimensions")));
            QTest::mouseClick(dim->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close), Qt::LeftButton);
        });
    });
    ASSERT_TRUE(WaitFor([&] { return !seen.isEmpty(); }));
    // The drawing's TIFF is written at 300 dots per inch.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("8.00 W x 10.00 H"), QStringLiteral("203 W x 254 H"),
                                 QStringLiteral("2400 W x 3000 H"), QStringLiteral("300 H x 300 V")}));
}
