// The multi-download window of the program.
#include "shell/DnldMultOwner.h"

#include "online/dnld/DnldDoc.h"
#include "online/dnlddlg/DlgDnldMult.h"
#include "shell/CmdMgr.h"

#include <QPointer>

namespace {

// Owned by its parent window, which deletes it with itself.
QPointer<CDlgDnldMult> g_dnldMult;

}  // namespace

CDlgDnldMult* FindDnldMult() { return g_dnldMult.data(); }

void ToggleDnldMult(QWidget* parent)
{
    // Hiding keeps the window object, so the next call shows the same one again.
    if (g_dnldMult && g_dnldMult->isVisible()) {
        g_dnldMult->hide();
        return;
    }
    // The pointer is also null after a parent has deleted the window; a new one is then made.
    if (!g_dnldMult) {
        CDlgDnldMult::Host host;
        // The command manager is looked up at each call and not kept; without one, nothing is
        // listed and 0 is returned.
        host.listDwgsToDownload = [](std::vector<std::unique_ptr<CSbvDnldDoc>>* docs) {
            CSbvCmdMgr* mgr = CSbvCmdMgr::Get();
            return mgr ? mgr->ListDwgsToDownload(docs) : 0;
        };
        host.registered = [](const CSbvDwgTag& record) {
            if (CSbvCmdMgr* mgr = CSbvCmdMgr::Get())
                mgr->DnldDwgRegistered(record);
        };
        g_dnldMult = new CDlgDnldMult(std::move(host), parent);
        g_dnldMult->setWindowFlag(Qt::Tool);
    }
    g_dnldMult->show();
    g_dnldMult->raise();
}

// A hidden window is asked as well.
bool DnldMultQueryClose() { return !g_dnldMult || g_dnldMult->ConfirmClose(); }
