// The online services as the composition root fills them.
#include "shell/AppRootOnline.h"

#include "online/http/ProxySet.h"
#include "online/httpdlg/DlgProxy.h"
#include "shell/CmdMgr.h"
#include "shell/DnldMultOwner.h"
#include "shell/LinkFileHooks.h"
#include "shell/NtfyCheck.h"
#include "shell/ShellHooks.h"

void InstallOnlineServices()
{
    // The proxy test page lies on the program's web service, whose address is a setting.
    InstallProxyDialog([] {
        const QString base = NtfyServiceBase();
        if (base.isEmpty())
            return QString();
        return base.endsWith('/') ? base + QStringLiteral("License/ProxyTest.php") : base + QStringLiteral("/License/ProxyTest.php");
    });
    GetShellHooks().freeProxySet = FreeProxySet;
    // Plan-room links: their drawings go to the open project, the queue fetches them.
    GetLinkFileHooks().openDnldLink = [](const QString& path, QString& error) {
        CSbvCmdMgr* mgr = CSbvCmdMgr::Get();
        return mgr && mgr->OpenDnldLink(path, error);
    };
    GetShellHooks().dnldMultQueryClose = DnldMultQueryClose;
}
