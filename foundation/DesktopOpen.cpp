// The desktop opener seam.
#include "foundation/DesktopOpen.h"

#include <QDesktopServices>
#include <QUrl>

#include <mutex>

namespace {

std::mutex g_lock;
RDesktopOpener g_opener;

}  // namespace

bool OpenWithDesktop(const QUrl& url)
{
    RDesktopOpener opener;
    {
        std::lock_guard hold(g_lock);
        opener = g_opener;
    }
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

RDesktopOpener SetDesktopOpener(RDesktopOpener opener)
{
    std::lock_guard hold(g_lock);
    std::swap(g_opener, opener);
    return opener;
}
