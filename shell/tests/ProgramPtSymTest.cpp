// Point symbols in the program: Tools > Edit Point Symbols... lists the symbols; "Drag New"
// captures a rectangle dragged on the drawing, the capture editor's slider sets the black
// threshold, the list comes back with the editor on the captured pattern, and the symbol added
// there is stored and offered by the trace editor's point-symbol list.
#include "drawing/hints/DlgHint.h"
#include "drawing/window/WndDwg.h"
#include "drawing/window/DwgWndHooks.h"
#include "editing/tools/MsMgr.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/records/PtSymLib.h"
#include "model/records/PtSymbol.h"
#include "model/records/Trace.h"
#include "model/search/PSrchBitmap.h"
#include "platform/testing/TestEnv.h"
#include "search/wnd/WndPSrchPat.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/ViewNotify.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/DlgPtSymDragEdit.h"
#include "standards/dialogs/DlgPtSymEdit.h"
#include "standards/dialogs/DlgPtSymList.h"
#include "standards/dialogs/DlgTrace.h"
#include "standards/dialogs/DlgTraceStdList.h"
#include "standards/dialogs/ListBoxTrace.h"
#include "standards/dialogs/XComboPtSym.h"
#include "standards/dialogs/XListBoxPtSym.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Carries one point symbol from a rectangle dragged on the sheet to a standard trace that refers
// to it. The fixture starts the program on a single drawing and supplies the mouse and lookup
// helpers. The test runs as one chain, because each stage needs what the stage before left behind:
// the capture tool, the refused drag, the accepted drag, the stored symbol and then the trace.
// Handlers for modal dialogs are set up before the action that opens them, and they report through
// captured local variables that the test body checks afterwards.
class ProgramPtSymTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        AddOpeningProject(QStringLiteral("Mall"), QStringLiteral("A Ground Floor"));
        // The flat trace list, whose Add opens the trace editor at once.
        GetAppPrefs()->WriteInt(RPref::TraceUseTree, 0);
        // A fatal failure in SetUp makes googletest skip the test body, so the body can use the
        // frame and the drawing window without checking them again.
        ASSERT_NE(StartOnDwg(), nullptr);
    }
    // The result is -1 when the window has no tool stack, so callers can compare it with a tool
    // type without a null check. The main drawing window itself must exist.
    static int TopTool()
    {
        const RDwgToolStack* tools = GetMainDwgWnd()->GetToolStack();
        return tools ? tools->TopType() : -1;
    }
    // Lists the symbols afresh from the standards manager and compares the whole description. The
    // match is moved out of the local array, so the caller owns it while the rest die with the
    // array. With duplicates the first one listed wins, and null means no match.
    static std::unique_ptr<CSbvPtSymbol> Stored(const QString& desc)
    {
        CSbvPtSymbolPtrArray symbols;
        CSbvStdsDBMgr::Get().ListPtSymbols(symbols);
        for (auto& s : symbols) {
            if (s->Desc == desc)
                return std::move(s);
        }
        return nullptr;
    }
    // A left-button drag on the view between two window points, as the window system sends it.
    static void DragOnView(QPoint from, QPoint to)
    {
        QWidget* view = View();
        QTest::mouseMove(view, from);
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        // The moves divide the way into quarters and the last lands exactly on the end point. An
        // offset of (4, 4) gives moves at 1, 2, 3 and 4 pixels, so the release comes where the
        // pointer already is.
        for (int step = 1; step <= 4; ++step) {
            const QPoint at = from + (to - from) * step / 4;
            // The event is built by hand because QTest::mouseMove takes no button state. A move
            // names no changed button, but it must list the left button as held to count as part
            // of a drag.
            QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(view, &move);
        }
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    }
    static QPushButton* ButtonOf(QDialog* dlg, const QString& text)
    {
        // The dialog must own a button box. Texts are compared whole, so a mnemonic ampersand in a
        // caption would have to be in the argument too; null means no button matched.
        for (QAbstractButton* button : dlg->findChild<QDialogButtonBox*>()->buttons()) {
            if (button->text() == text)
                return qobject_cast<QPushButton*>(button);
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(ProgramPtSymTest, ASymbolCapturedFromTheDrawingIsStoredAndOfferedToTraces)
{
    CMainFrame* frame = m_app->GetFrame();
    RMsgBoxRecorder boxes;
    // Starting from 128 makes the 255 read back after the capture proof that the slider's value
    // was written to the preferences.
    GetAppPrefs()->WriteInt(RPref::GrayCvt_PtSym, 128);

    // The list: "Drag New" starts the capture and closes the list.
    bool listSeen = false;
    // An ASSERT inside this handler leaves only the handler, not the test. That is why listSeen is
    // checked after the menu click: it shows that the right dialog really appeared.
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* list = qobject_cast<CDlgPtSymList*>(w);
        ASSERT_NE(list, nullptr) << w->metaObject()->className();
        listSeen = true;
        // This is the count before the capture; the list seen after it must hold one more, 10.
        EXPECT_EQ(list->GetList()->count(), 9);
        EXPECT_TRUE(SaveScreenshot(list->grab().toImage(), QStringLiteral("ptsym-list")));
        ASSERT_TRUE(list->GetButton(CDlgPtSymList::IdcDragNew)->isEnabled());
        QTest::mouseClick(list->GetButton(CDlgPtSymList::IdcDragNew), Qt::LeftButton);
    });
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Tools"), QStringLiteral("Edit Point Symbols..."));
    ASSERT_TRUE(listSeen);
    ASSERT_TRUE(WaitFor([] { return TopTool() == CSbvMsMgr::TypePtSymDrag; }));
    EXPECT_TRUE(CSbvViewNotify::GetHead()->GetDlgMask() & CSbvPtSymLib::CaptureDlgBit);
    CDlgHint* hint = frame->findChild<CDlgHint*>(QStringLiteral("DlgHint497"));
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(WaitFor([hint] { return hint->isVisible(); }));
    EXPECT_EQ(hint->windowTitle(), QStringLiteral("Point Symbol Drag Hint Window"));
    EXPECT_TRUE(SaveScreenshot(frame->grab().toImage(), QStringLiteral("ptsym-capture")));
    EXPECT_TRUE(SaveScreenshot(hint->grab().toImage(), QStringLiteral("ptsym-capture-hint")));

    // Too small a rectangle is refused and the tool stays.
    const QPoint corner = SheetToWnd({5, 5});
    // The corner is converted from sheet to window units first, and the 4 pixels are added in
    // window units, so the rectangle stays under the 16 by 16 minimum whatever the view's zoom.
    DragOnView(corner, corner + QPoint(4, 4));
    ASSERT_TRUE(WaitFor([&] { return !boxes.Texts().isEmpty(); }));
    EXPECT_EQ(boxes.Texts().front(), QStringLiteral("Click down and drag a rectangle around the point symbol.\n\n"
                                                    "Point symbol rectangle must be at least 16 by 16 pixels"));
    // Emptied so that the later check for no messages covers only the second drag.
    boxes.Clear();
    EXPECT_EQ(TopTool(), CSbvMsMgr::TypePtSymDrag);

    // The sheet's top left corner: the border and the diagonal. The capture editor opens on
    // it; the slider far right blackens, Continue goes on to the list and the editor.
    bool dragSeen = false, editorSeen = false, secondList = false;
    int sliderEnd = -1, editorMode = -1, editorPixels = 0;
    std::function<void()> respond;
    auto* poll = new QTimer;
    // One timer serves all three dialogs: each tick looks at the active modal widget and picks the
    // branch by its type. The flags keep later ticks from handling a dialog again while it is
    // still on its way out.
    QObject::connect(poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* drag = qobject_cast<CDlgPtSymDragEdit*>(modal); drag && drag->isVisible() && !dragSeen) {
            dragSeen = true;
            drag->GetSlider()->setFocus();
            // End moves the slider to its maximum, expected to be 255. The value and the mask are
            // read after the key, so both belong to the new threshold.
            QTest::keyClick(drag->GetSlider(), Qt::Key_End);
            sliderEnd = drag->GetSlider()->value();
            EXPECT_GT(drag->GetMask().CountOn(), 0);
            EXPECT_TRUE(SaveScreenshot(drag->grab().toImage(), QStringLiteral("ptsym-drag-edit")));
            QTest::mouseClick(ButtonOf(drag, QStringLiteral("Continue")), Qt::LeftButton);
        } else if (auto* edit = qobject_cast<CDlgPtSymEdit*>(modal); edit && edit->isVisible() && !editorSeen) {
            editorSeen = true;
            editorMode = edit->GetMode();
            // Kept for comparison with the stored mask, as the editor is gone by then.
            editorPixels = edit->GetPatternWnd()->GetPattern().CountOn();
            TypeOver(edit->GetDescEdit(), QStringLiteral("Sheet corner"));
            EXPECT_TRUE(SaveScreenshot(edit->grab().toImage(), QStringLiteral("ptsym-editor")));
            QTest::mouseClick(edit->GetButtons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        } else if (auto* list = qobject_cast<CDlgPtSymList*>(modal); list && list->isVisible() && editorSeen &&
                                                                      !secondList) {
            // The list counts only once the editor has been handled, so a list that becomes active
            // before the editor is neither counted nor closed too early.
            secondList = true;
            EXPECT_EQ(list->GetList()->count(), 10);
            EXPECT_TRUE(SaveScreenshot(list->grab().toImage(), QStringLiteral("ptsym-list-added")));
            // Rejecting the list does not take the new symbol back; the lookup below still finds
            // it.
            list->reject();
        }
    });
    // Started before the drag so that it can already fire inside a dialog's own event loop, even
    // if that loop begins before DragOnView returns.
    poll->start(20);
    DragOnView(SheetToWnd({5, 5}), SheetToWnd({70, 70}));
    // EXPECT rather than ASSERT: the timer has no parent and its handler refers to local
    // variables, so it must be stopped and deleted before the test can return.
    EXPECT_TRUE(WaitFor([&] { return secondList; }, 15000));
    poll->stop();
    delete poll;
    EXPECT_TRUE(dragSeen);
    EXPECT_EQ(sliderEnd, 255);
    int threshold = 0;
    GetAppPrefs()->ReadInt(RPref::GrayCvt_PtSym, threshold);
    EXPECT_EQ(threshold, 255);
    ASSERT_TRUE(editorSeen);
    EXPECT_EQ(editorMode, CDlgPtSymEdit::ModeAdd);
    EXPECT_GT(editorPixels, 0);
    EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));
    const std::unique_ptr<CSbvPtSymbol> stored = Stored(QStringLiteral("Sheet corner"));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetMask()->CountOn(), editorPixels);
    EXPECT_EQ(QPoint(stored->Left, stored->Top), QPoint(16, 16));
    // The capture is over: the tool, the hint and the open-dialog bit are gone.
    EXPECT_TRUE(WaitFor([] { return TopTool() != CSbvMsMgr::TypePtSymDrag; }));
    EXPECT_FALSE(CSbvViewNotify::GetHead()->GetDlgMask() & CSbvPtSymLib::CaptureDlgBit);
    // The window is looked up again on each try instead of using the earlier pointer, since it may
    // have been deleted. Both missing and hidden count as gone.
    EXPECT_TRUE(WaitFor([frame] {
        auto* shown = frame->findChild<CDlgHint*>(QStringLiteral("DlgHint497"));
        return !shown || !shown->isVisible();
    }));

    // A new trace takes the symbol from the trace editor's point-symbol list.
    QStringList offered;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* traces = qobject_cast<CDlgTraceStdList*>(w);
        ASSERT_NE(traces, nullptr) << w->metaObject()->className();
        traces->GetList()->clearSelection();
        // The handler for the trace editor is set up inside the list's handler, before the click
        // on Add that opens the editor.
        vrnotest::WhenModalShows([&](QWidget* e) {
            auto* editor = qobject_cast<CDlgTrace*>(e);
            ASSERT_NE(editor, nullptr);
            auto* desc = static_cast<QLineEdit*>(editor->GetCtrl(CDlgTrace::IdcDesc));
            desc->setFocus();
            QTest::keyClicks(desc, QStringLiteral("Corner marks"));
            auto* symbols = editor->findChild<CRXComboPtSym*>();
            ASSERT_NE(symbols, nullptr);
            // The names are copied while the combo box exists; the checks on them run after the
            // editor has closed.
            for (int i = 0; i < symbols->count(); ++i)
                offered << symbols->GetSymbol(i)->Desc;
            symbols->setFocus();
            // End picks the last entry, which the check on offered.back() expects to be the new
            // symbol.
            QTest::keyClick(symbols, Qt::Key_End);
            EXPECT_TRUE(SaveScreenshot(editor->grab().toImage(), QStringLiteral("ptsym-trace-editor")));
            QTest::mouseClick(editor->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        QTest::mouseClick(traces->GetButton(CDlgTraceStdList::IdcAdd), Qt::LeftButton);
        traces->reject();
    });
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Tools"), QStringLiteral("Edit Standard Traces..."));
    ASSERT_FALSE(offered.isEmpty());
    EXPECT_EQ(offered.back(), QStringLiteral("Sheet corner"));
    CRTrace made;
    // The trace is read back under the description typed in the editor. Comparing IDs shows that
    // it refers to the very symbol captured above, not just to one of the same name.
    ASSERT_TRUE(CSbvStdsDBMgr::Get().LoadStdTrace(QStringLiteral("Corner marks"), made));
    EXPECT_EQ(made.GetPtSymID(), stored->ID);
}
