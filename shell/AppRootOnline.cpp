// The online services as the composition root fills them.
#include "shell/AppRootOnline.h"

#include "online/http/ProxySet.h"
#include "online/httpdlg/DlgProxy.h"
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
}
