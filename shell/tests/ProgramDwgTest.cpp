// The program on a prepared project with drawings: the last drawing reopens at its stored
// view, keys reach the drawing window, the exit stores the window and the views, and a
// picture of the main window with a drawing open.
#include "data/DBaseCtr.h"
#include "stores/SbvProjDBMgr.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/testing/TestEnv.h"
#include "shell/CmdMgr.h"
#include "shell/DwgViewWnd.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"
#include "shell/tests/ShellEnv.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

namespace {

// Runs the program on a project with two drawings and checks what it restores at the start, how
// page keys change the drawing, what it stores on exit and what it paints. SetUp writes the last
// drawing and its view straight into the project store, and Start waits until the program has
// opened that drawing. The exit test goes the other way: it ends the program first and then reads
// the rows in a new session. Views travel as text, the zoom in thousandths followed by the corner,
// so 1500;200;300 is 1.5 at (200, 300).
class ProgramDwgTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
        m_first = AddDrawing(m_proj, QStringLiteral("A Ground Floor"), 3400, 2200);
        m_second = AddDrawing(m_proj, QStringLiteral("B Second Floor"), 3400, 2200);
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
        // The views are the user's own.
        GetAppPrefs()->WriteStr(RPref::UserID, QStringLiteral("estimator"));
        // The first drawing was left at a zoom of 1.5 with the view's corner at (200, 300).
        ASSERT_TRUE(InitCTreeSession());
        CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
        // Takes all that follows the first dot: an ID of 1.5 would give 5, one without a dot an
        // empty text.
        const QString number = m_first.section(QLatin1Char('.'), 1);
        db->SetProjPref(m_proj, QStringLiteral("LastDwgID"), m_first, true);
        db->SetProjPref(m_proj, FormatPrefName(RProjPref::DwgX_LastView, number), QStringLiteral("1500;200;300"), true);
        db->SetProjPref(m_proj, FormatPrefName(RProjPref::DwgX_N_LastView, number, 0), QStringLiteral("1500;200;300"),
                        true);
        // The manager is released before the session it worked in ends, and both are done before
        // the program starts.
        CSbvProjDBMgr::Release();
        EndCTreeSession();
    }
    // Null while the view has no drawing window.
    QWidget* DwgWindow() const
    {
        RDwgViewWnd* wnd = Doc().GetView().GetDwgWnd();
        return wnd ? wnd->GetWidget() : nullptr;
    }
    void Start()
    {
        ASSERT_TRUE(StartProgram());
        CMainFrame* frame = m_app->GetFrame();
        frame->showNormal();
        frame->resize(1280, 800);
        ASSERT_TRUE(WaitFor([&] { return OpenId() == m_first; })) << OpenId().toStdString();
        // The condition never holds, so this is a plain pause that lets the resized window settle.
        WaitFor([] { return false; }, 200);
    }
    // Needs an open session. A preference that is not found leaves the text empty, so the callers'
    // startsWith fails.
    static QString ProjPref(const QString& projId, const QString& key)
    {
        QString value;
        CSbvProjDBMgr::Get()->GetProjPref(projId, key, value, true);
        return value;
    }

    QString m_proj, m_first, m_second;
};

TEST_F(ProgramDwgTest, LastDrawingReopensAtItsStoredView)
{
    Start();
    EXPECT_EQ(m_app->GetFrame()->windowTitle(), QStringLiteral("Veltrano Corvada - Project:Mall"));
    ASSERT_NE(DwgWindow(), nullptr);
    EXPECT_TRUE(DwgWindow()->isVisible());
    EXPECT_EQ(Doc().GetView().GetViewText(false), QStringLiteral("1500;200;300"));
    ASSERT_NE(CSbvCmdMgr::Get()->GetCurDwgRec(), nullptr);
    EXPECT_EQ(CSbvCmdMgr::Get()->GetCurDwgRec()->DocID, m_first);
}

TEST_F(ProgramDwgTest, PageDownOnTheLastPageStepsToTheNextDrawingAndPageUpBack)
{
    Start();
    // The order matters: Page Up can return to the first drawing only after Page Down has left it.
    for (int key : {Qt::Key_PageDown, Qt::Key_PageUp}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        // Sent straight to the widget, so the keyboard focus plays no part. DwgWindow() is asked
        // each time, and no pointer is kept across the change of drawing.
        QApplication::sendEvent(DwgWindow(), &press);
        QApplication::sendEvent(DwgWindow(), &release);
        const QString expected = key == Qt::Key_PageDown ? m_second : m_first;
        EXPECT_TRUE(WaitFor([&] { return OpenId() == expected; })) << key << " " << OpenId().toStdString();
    }
}

TEST_F(ProgramDwgTest, ExitStoresThePlacementAndTheLastViewRows)
{
    Start();
    // Zoomed and scrolled by the user before leaving.
    Doc().GetView().SetViewText(QStringLiteral("2000;400;500"));
    ASSERT_TRUE(m_app->GetFrame()->close());
    // The program has to end before the rows are read, so that they come from the store and not
    // from its live view.
    EndProgram();
    QString placement;
    EXPECT_TRUE(GetAppPrefs()->ReadStr(RPref::Main_WndPlace, placement));
    EXPECT_FALSE(placement.isEmpty());
    ASSERT_TRUE(InitCTreeSession());
    const QString number = m_first.section(QLatin1Char('.'), 1);
    // Only the beginning is compared, which allows for further values after the corner.
    EXPECT_TRUE(ProjPref(m_proj, FormatPrefName(RProjPref::DwgX_LastView, number)).startsWith(QLatin1String("2000;400;500")));
    EXPECT_TRUE(ProjPref(m_proj, FormatPrefName(RProjPref::DwgX_N_LastView, number, 0)).startsWith(QLatin1String("2000;400;500")));
    QString rotation;
    // Only the presence of the row counts, whichever value of the last argument finds it.
    EXPECT_TRUE(CSbvProjDBMgr::Get()->GetProjPref(m_proj, FormatPrefName(RProjPref::DwgX_N_Rotation, number, 0), rotation,
                                                  false) ||
                CSbvProjDBMgr::Get()->GetProjPref(m_proj, FormatPrefName(RProjPref::DwgX_N_Rotation, number, 0), rotation,
                                                  true));
    CSbvProjDBMgr::Release();
    EndCTreeSession();
}

TEST_F(ProgramDwgTest, MainWindowShowsTheOpenDrawing)
{
    Start();
    Doc().GetView().SetViewText(QStringLiteral("3000;0;0"));
    WaitFor([] { return false; }, 200);
    const QImage shot = m_app->GetFrame()->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(1280, 800));
    // The drawing window shows the sheet: white paper with the black frame and diagonal.
    const QImage sheet = DwgWindow()->grab().toImage();
    int black = 0;
    int white = 0;
    // Every third pixel in both directions is sampled, one in nine, so the limits below count
    // samples and not pixels.
    for (int y = 0; y < sheet.height(); y += 3) {
        for (int x = 0; x < sheet.width(); x += 3) {
            const QRgb p = sheet.pixel(x, y);
            // Greys from 60 to 240, such as smoothed line edges, count as neither black nor white.
            black += qGray(p) < 60 ? 1 : 0;
            white += qGray(p) > 240 ? 1 : 0;
        }
    }
    EXPECT_GT(black, 20);
    // With black at 21 or more, white needs at least 22, so a blank or an all-dark window fails.
    EXPECT_GT(white, black);
    EXPECT_TRUE(SaveScreenshot(shot, QStringLiteral("MainWindowDrawing")));
}

}  // namespace
