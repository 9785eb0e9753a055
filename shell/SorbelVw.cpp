// The view: update hints, painting without a drawing, and "Add Control Panel".
#include "shell/SorbelVw.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "shell/CmdMgr.h"
#include "shell/SorbelDoc.h"

#include <QPainter>

namespace {

constexpr UINT kCmdAddCtrlPanel = 33123;

int FirstHiddenPane()
{
    CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
    for (int n = 0; mgr && n < CSbvCmdMgr::kPaneCount; ++n) {
        if (mgr->GetPane(n) && !mgr->IsPaneVisible(n))
            return n;
    }
    return -1;
}

}  // namespace

CSorbelVw::CSorbelVw(CSorbelDoc& doc, QWidget* parent) : QWidget(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("SorbelVw"));
    m_cmds.On(kCmdAddCtrlPanel, [this](UINT) { OnAddCtrlPanel(); },
              [](RCmdUI& ui) { ui.Enable(FirstHiddenPane() >= 0); });
}

CSorbelVw::~CSorbelVw() = default;

void CSorbelVw::OnUpdate(int hint)
{
    // The drawing window and the start page come with the drawing model and the notification
    // service; without them every hint leaves the empty client area.
    update();
}

void CSorbelVw::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
}

void CSorbelVw::OnAddCtrlPanel()
{
    const int n = FirstHiddenPane();
    CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
    if (n < 0 || !mgr)
        return;
    mgr->ShowPane(n, true);
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteInt(FormatPrefName(RPref::CtrlPnlN_Show, n), 1);
}
