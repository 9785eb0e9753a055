// The drawing keeps the keys: Refresh All and a click on the sheet give it the focus back from the
// page box; Next and Previous Page step on every call through a PDF of three pages; a waiting
// Zoom Rectangle greys neither the project bar nor the page box, and Escape ends it.
#include "drawing/imaging/tests/PdfFixture.h"
#include "drawing/display/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "shell/CmdMgr.h"
#include "shell/CmdMgrBar.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/XEditPage.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"

#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QWindow>

namespace {

class ProgramPagesFocusTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddOpeningProject(QStringLiteral("Mall"), QStringLiteral("Ground Floor"), &m_dwg);
        // A PDF of three letter pages beside it.
        const QString file = ProjectFolder(m_proj) + QStringLiteral("/Details.pdf");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(imgtest::PagesPdf(612, 792, {"0 0 0 RG 72 72 m 540 720 l S", "0 0 0 RG 72 720 m 540 72 l S",
                                               "0 0 0 RG 306 72 m 306 720 l S"}));
        out.close();
        m_pdf = AddDrawingFile(m_proj, QStringLiteral("Details"), file);
    }
    void OpenPdf()
    {
        CSbvDwgTag* record = CSbvCmdMgr::Get()->FindDwgById(m_pdf);
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(CSbvCmdMgr::Get()->OpenDwgRecord(*record));
        ASSERT_TRUE(WaitFor([&] { return Dwg() && Dwg()->GetID() == m_pdf && Dwg()->GetPageCount() == 3; }));
    }
    static CXEditPage* PageBox()
    {
        auto* bar = dynamic_cast<CSbvCmdMgrBar*>(CSbvCmdMgr::Get());
        return bar ? bar->GetPageEdit() : nullptr;
    }
    static QWidget* DwgWidget() { return GetMainDwgWnd(); }
    static void ActivateFrame(CMainFrame* frame)
    {
        frame->activateWindow();
        QApplication::setActiveWindow(frame);
        ASSERT_TRUE(WaitFor([frame] { return QApplication::activeWindow() == frame; }))
            << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
    }
    static std::string FocusName()
    {
        QWidget* w = QApplication::focusWidget();
        return w ? std::string(w->metaObject()->className()) + " " + w->objectName().toStdString() : std::string("none");
    }
    // A key as the window system delivers it, to whichever widget has the focus.
    static void KeyThroughWindow(Qt::Key key)
    {
        QWindow* window = QApplication::activeWindow() ? QApplication::activeWindow()->windowHandle() : nullptr;
        ASSERT_NE(window, nullptr);
        QTest::keyClick(window, key);
        QApplication::processEvents();
    }

    QString m_proj, m_dwg, m_pdf;
};

}  // namespace

TEST_F(ProgramPagesFocusTest, RefreshAllAndAClickOnTheSheetGiveTheKeysBackToTheDrawing)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    ActivateFrame(frame);
    // A click on the sheet takes the focus, and a letter key reaches the drawing.
    ClickThroughWindow(GetMainDwgWnd()->viewport(), QPoint(300, 300));
    ASSERT_TRUE(WaitFor([] { return QApplication::focusWidget() == DwgWidget(); })) << FocusName();
    KeyThroughWindow(Qt::Key_R);
    EXPECT_TRUE(WaitFor([] { return GetMainDwgWnd()->IsZoomRectTool(); })) << "R reached the drawing";
    KeyThroughWindow(Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([] { return !GetMainDwgWnd()->IsZoomRectTool(); }));

    // With the focus in the page box, Refresh All gives it back to the drawing.
    CXEditPage* box = PageBox();
    ASSERT_NE(box, nullptr);
    ClickThroughWindow(box, box->rect().center());
    ASSERT_TRUE(WaitFor([box] { return QApplication::focusWidget() == box; })) << FocusName();
    const QString shown = Dwg()->GetID();
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Project"), QStringLiteral("Refresh All"));
    // The menu closed: a window system gives the frame its activation back.
    ActivateFrame(frame);
    ASSERT_TRUE(WaitFor([&] { return Dwg() && Dwg()->GetID() == shown; }));
    EXPECT_TRUE(WaitFor([] { return QApplication::focusWidget() == DwgWidget(); })) << FocusName();
    KeyThroughWindow(Qt::Key_R);
    EXPECT_TRUE(WaitFor([] { return GetMainDwgWnd()->IsZoomRectTool(); })) << "R reached the drawing";
    KeyThroughWindow(Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([] { return !GetMainDwgWnd()->IsZoomRectTool(); }));

    // And after the page box again, a click on the sheet.
    ClickThroughWindow(box, box->rect().center());
    ASSERT_TRUE(WaitFor([box] { return QApplication::focusWidget() == box; })) << FocusName();
    ClickThroughWindow(GetMainDwgWnd()->viewport(), QPoint(320, 320));
    EXPECT_TRUE(WaitFor([] { return QApplication::focusWidget() == DwgWidget(); })) << FocusName();
}

TEST_F(ProgramPagesFocusTest, NextAndPreviousPageStepOnEveryCallThroughAPdfOfThreePages)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    OpenPdf();
    IdleUpdate();
    std::vector<int> pages;
    for (const char* item : {"Next Page", "Next Page", "Previous Page", "Previous Page"}) {
        ClickMenuItem(frame->menuBar(), QStringLiteral("&Drawing"), QString::fromLatin1(item));
        WaitFor([] { return false; }, 100);
        pages.push_back(Dwg()->GetImgPage());
    }
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 1, 0}));
    EXPECT_EQ(PageBox()->text(), QStringLiteral("Pg 1 of 3"));
}

TEST_F(ProgramPagesFocusTest, AWaitingZoomRectangleGreysNoBarAndEscapeEndsIt)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    OpenPdf();
    ActivateFrame(frame);
    IdleUpdate();
    QToolBar* projBar = CSbvCmdMgr::Get()->GetBar(CSbvCmdMgrBar::BarProj);
    ASSERT_NE(projBar, nullptr);
    const auto enabledControls = [projBar] {
        QStringList names;
        for (QWidget* w : projBar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible() && w->isEnabled())
                names << w->objectName();
        for (QAction* a : projBar->actions())
            if (a->isVisible() && a->isEnabled() && !a->isSeparator())
                names << a->text();
        names.sort();
        return names;
    };
    ClickThroughWindow(GetMainDwgWnd()->viewport(), QPoint(300, 300));
    ASSERT_TRUE(WaitFor([] { return QApplication::focusWidget() == DwgWidget(); })) << FocusName();
    const QStringList before = enabledControls();
    ASSERT_TRUE(PageBox()->isEnabled());

    ClickMenuItem(frame->menuBar(), QStringLiteral("&View"), QStringLiteral("Zoom Rectangle"));
    ActivateFrame(frame);
    ASSERT_TRUE(WaitFor([] { return GetMainDwgWnd()->IsZoomRectTool(); }));
    IdleUpdate();
    EXPECT_EQ(enabledControls(), before);
    EXPECT_TRUE(PageBox()->isEnabled());
    EXPECT_TRUE(SaveScreenshot(frame->grab().toImage(), QStringLiteral("zoom-rect-waiting")));

    // The page can change while the zoom waits; Escape on the drawing ends it.
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Drawing"), QStringLiteral("Next Page"));
    ActivateFrame(frame);
    EXPECT_TRUE(WaitFor([] { return Dwg()->GetImgPage() == 1; }));
    KeyThroughWindow(Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([] { return !GetMainDwgWnd()->IsZoomRectTool(); }));
    IdleUpdate();
    EXPECT_EQ(enabledControls(), before);
}
