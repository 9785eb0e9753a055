// Helpers of the command walks.
#include "shell/tests/ProgramWalk.h"

#include "drawing/model/SorbelDwg.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QImage>
#include <QTimer>
#include <QToolBar>

RSeen SeeProgram(CMainFrame& frame, const std::vector<UINT>& commands, int shownCount)
{
    RSeen seen;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w != &frame)
            seen.windows << QString::fromLatin1(w->metaObject()->className()) + w->windowTitle();
    }
    seen.windows.sort();
    const CSorbelDoc* doc = GetSorbelDoc();
    seen.view = doc ? doc->GetView().GetViewText(true) : QString();
    if (const CSorbelDwg* dwg = doc ? doc->GetDwg() : nullptr) {
        seen.dwg = dwg->GetID();
        seen.page = dwg->GetImgPage();
        seen.doxels = dwg->GetDoxs().size();
        seen.selected = dwg->GetSelection().size();
        seen.view += QString::number(dwg->GetRotation()) + (dwg->GetLegend() ? u'L' : u'-');
    }
    seen.proj = CSbvCmdMgr::Get()->GetCurProjId();
    seen.records = CSbvCmdMgr::Get()->GetDwgs().size();
    seen.clipboard = QApplication::clipboard()->image().cacheKey();
    for (QToolBar* bar : frame.findChildren<QToolBar*>())
        seen.bars += bar->isHidden() ? u'0' : u'1';
    for (int n = 0; n < CSbvCmdMgr::kPaneCount; ++n)
        seen.bars += CSbvCmdMgr::Get()->IsPaneVisible(n) ? u'1' : u'0';
    for (UINT id : commands)
        seen.checks += QString::number(frame.UpdateCmdUI(id).GetCheck());
    seen.title = frame.windowTitle();
    seen.shown = shownCount;
    return seen;
}

RWindowCloser::RWindowCloser() : m_timer(std::make_unique<QTimer>())
{
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            m_opened << QString::fromLatin1(dialog->metaObject()->className());
            dialog->reject();
        }
        if (QWidget* popup = QApplication::activePopupWidget()) {
            m_opened << QString::fromLatin1(popup->metaObject()->className());
            popup->close();
        }
    });
    Start();
}

RWindowCloser::~RWindowCloser() = default;

void RWindowCloser::Stop() { m_timer->stop(); }

void RWindowCloser::Start() { m_timer->start(20); }
