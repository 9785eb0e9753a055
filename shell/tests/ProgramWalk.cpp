// Helpers of the command walks.
#include "shell/tests/ProgramWalk.h"

#include "data/DBaseCtr.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/widgets/DropPick.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QClipboard>
#include <QDialog>
#include <QImage>
#include <QTimer>
#include <QToolBar>

// Takes a snapshot of what the program shows, closes the windows that commands open, and brings
// the program back to a known state between commands. SeeProgram puts its findings into one RSeen,
// so two snapshots around a command can be compared with ==. RWindowCloser works from a timer,
// which also fires inside the event loop of a modal dialog and so can end a command that waits
// there. SetUpWalk stores the look, the project and the drawing to open; TearDown drops the closer
// before the rest.
RSeen SeeProgram(CMainFrame& frame, const std::vector<UINT>& commands, int shownCount)
{
    RSeen seen;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w != &frame)
            seen.windows << QString::fromLatin1(w->metaObject()->className()) + w->windowTitle();
    }
    // Qt gives the top-level widgets in no fixed order; unsorted, the same set of windows could
    // compare as different.
    seen.windows.sort();
    const CSorbelDoc* doc = GetSorbelDoc();
    seen.view = doc ? doc->GetView().GetViewText(true) : QString();
    if (const CSorbelDwg* dwg = doc ? doc->GetDwg() : nullptr) {
        seen.dwg = dwg->GetID();
        seen.page = dwg->GetImgPage();
        seen.doxels = dwg->GetDoxs().size();
        seen.selected = dwg->GetSelection().size();
        // Rotation and legend join the view text, so a change of either shows there: a rotation of
        // 90 with a legend adds "90L".
        seen.view += QString::number(dwg->GetRotation()) + (dwg->GetLegend() ? u'L' : u'-');
    }
    seen.proj = CSbvCmdMgr::Get()->GetCurProjId();
    seen.records = CSbvCmdMgr::Get()->GetDwgs().size();
    // The key tells one image from another without comparing pixels; it is 0 when the clipboard
    // holds no image.
    seen.clipboard = QApplication::clipboard()->image().cacheKey();
    // isHidden asks about the bar itself, so a hidden parent window does not turn its digit to 0.
    for (QToolBar* bar : frame.findChildren<QToolBar*>())
        seen.bars += bar->isHidden() ? u'0' : u'1';
    for (int n = 0; n < CSbvCmdMgr::kPaneCount; ++n)
        seen.bars += CSbvCmdMgr::Get()->IsPaneVisible(n) ? u'1' : u'0';
    // The check states are joined without ids, so snapshots compare well only when taken with the
    // same commands in the same order.
    for (UINT id : commands)
        seen.checks += QString::number(frame.UpdateCmdUI(id).GetCheck());
    seen.title = frame.windowTitle();
    seen.shown = shownCount;
    if (const QCursor* cursor = QApplication::overrideCursor())
        seen.cursor = cursor->shape();
    return seen;
}

RWindowCloser::RWindowCloser() : m_timer(std::make_unique<QTimer>())
{
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            m_opened << QString::fromLatin1(dialog->metaObject()->className());
            // Rejecting takes the dialog's cancel path, so the command does not go on with the
            // dialog's values.
            dialog->reject();
        }
        if (QWidget* popup = QApplication::activePopupWidget()) {
            m_opened << QString::fromLatin1(popup->metaObject()->className());
            popup->close();
        }
    });
    Start();
}

// Defined here because the header only declares QTimer, and unique_ptr needs the full type to
// delete it.
RWindowCloser::~RWindowCloser() = default;

void RWindowCloser::Stop() { m_timer->stop(); }

void RWindowCloser::Start() { m_timer->start(20); }

void ProgramWalkTest::SetUpWalk(bool ribbon)
{
    GetAppPrefs()->WriteInt(RPref::Look_RibbonBar, ribbon ? 1 : 0);
    // The look is read when the settings are made.
    FreeAppPrefs();
    m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
    m_first = AddPagesDrawing(m_proj, QStringLiteral("A Ground Floor"), {{3400, 2200}, {3400, 2200}});
    m_second = AddDrawing(m_proj, QStringLiteral("B Second Floor"), 3400, 2200);
    GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
    ASSERT_TRUE(InitCTreeSession());
    CSbvProjDBMgr::Get()->SetProjPref(m_proj, QStringLiteral("LastDwgID"), m_first, true);
    // The session serves just the preference above; the manager is released before the session it
    // works in ends.
    CSbvProjDBMgr::Release();
    EndCTreeSession();
    m_closer = std::make_unique<RWindowCloser>();
}

void ProgramWalkTest::TearDown()
{
    // The closer goes first, so its timer cannot fire while the base class takes the program down.
    m_closer.reset();
    ShellTest::TearDown();
}

CMainFrame* ProgramWalkTest::Frame() const { return m_app->GetFrame(); }

CSorbelDwg* ProgramWalkTest::OpenDwg()
{
    const CSorbelDoc* doc = GetSorbelDoc();
    return doc ? doc->GetDwg() : nullptr;
}

void ProgramWalkTest::BackToStart()
{
    // Sent only while the command shows as checked; the two commands below likewise only while
    // enabled.
    if (Frame()->UpdateCmdUI(32774).GetCheck())
        Frame()->OnCommand(32774);
    for (const UINT end : {32802u, 32811u}) {
        if (Frame()->UpdateCmdUI(end).IsEnabled())
            Frame()->OnCommand(end);
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // A floating dock widget is a top-level window too, but it belongs to the frame and stays
        // open.
        if (!w->isVisible() || w == Frame() || w->inherits("QDockWidget"))
            continue;
        // A drop-down list closes as the user closes it; it opens again after a moment.
        if (auto* list = dynamic_cast<CRDropCont*>(w)) {
            list->Cancel();
            // The condition never holds, so this waits out the whole time.
            WaitFor([] { return false; }, CRDropCont::GuardMs + 50);
        } else {
            w->close();
        }
    }
    // Context help waits for a click: Escape ends it, as for a user.
    if (const QCursor* cursor = QApplication::overrideCursor(); cursor && cursor->shape() == Qt::WhatsThisCursor)
        QTest::keyClick(Frame(), Qt::Key_Escape);
    // Another drawing of the same project is left as it is; only a missing drawing or a different
    // project leads to reopening.
    if (!OpenDwg() || CSbvCmdMgr::Get()->GetCurProjId() != m_proj) {
        CSbvCmdMgr::Get()->OpenProject(m_proj, true, true, false, false);
        WaitFor([] { return OpenDwg() != nullptr; });
    }
}
