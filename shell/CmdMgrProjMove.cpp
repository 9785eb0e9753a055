// The command manager around a move of the open project's files: the project closed with the
// open drawing and its view remembered, and opened again afterwards.
#include "shell/CmdMgr.h"

#include "model/drawing/SorbelDwg.h"
#include "shell/DwgHistory.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"
#include "shell/ViewNotify.h"

void CSbvCmdMgr::SuspendProject(QString& docId, QString& view)
{
    docId.clear();
    view.clear();
    CSorbelDoc* doc = GetSorbelDoc();
    if (m_curDwg && doc && doc->GetDwg()) {
        docId = m_curDwg->DocID;
        view = doc->GetView().GetViewText(true);
    }
    CloseCurDwg();
    CloseProject();
}

void CSbvCmdMgr::ResumeProject(const QString& docId, const QString& view, const QString& projId)
{
    RefreshProjList();
    CSorbelDoc* doc = GetSorbelDoc();
    if (docId.isEmpty() || !doc) {
        if (!projId.isEmpty())
            OpenProject(projId, true, true, true, true);
        return;
    }
    doc->GetHistory().GoToDwg(docId, view, QString(), true);
    NotifyCtrlPanels(CSbvViewNotify::DwgRecsChanged);
}
