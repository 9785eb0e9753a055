// The maker's web pages.
#include "shell/WebPages.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/UrlUtil.h"
#include "shell/ShellIds.h"

#include <algorithm>

namespace {

// One row per command: the lookup stops at the first match, so a second row for the same command
// would never be used. The rows hold pointers, not copies of the texts.
constexpr RWebPage kPages[] = {
    {RCmd::LearnFeatures, RPref::Web_Tour.data(), "https://www.veltrano.com/corvada/tour.html"},
    {RCmd::TrainingVideos, RPref::Web_Videos.data(), "https://www.veltrano.com/corvada/videos.html"},
    {RCmd::TrainingGuide, RPref::Web_TrainGuide.data(), "https://www.veltrano.com/corvada/CorvadaTrainingGuide.pdf"},
    {RCmd::OnlineDemo, RPref::Web_Demo.data(), "https://www.veltrano.com/corvada/demo.html"},
    {RCmd::VisitForum, RPref::Web_Forum.data(), "https://forum.veltrano.com/"},
    {RCmd::SupportSession, RPref::Web_SupportSession.data(), "https://www.veltrano.com/support/session.html"},
    {RCmd::SupportCenter, RPref::Web_SupportCenter.data(), "https://www.veltrano.com/support/"},
};

}  // namespace

// The span views the static table, so it stays valid while the program runs.
std::span<const RWebPage> WebPages() { return kPages; }

QString WebPageUrl(UINT cmd)
{
    const auto* page = std::find_if(std::begin(kPages), std::end(kPages), [cmd](const RWebPage& p) { return p.cmd == cmd; });
    if (page == std::end(kPages))
        return {};
    // The built-in address goes in first and stays in force when there are no preferences or the
    // setting is absent.
    QString url = QString::fromLatin1(page->address);
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadStr(QString::fromLatin1(page->setting), url);
    return url;
}

bool OpenWebPage(UINT cmd)
{
    const QString url = WebPageUrl(cmd);
    // An empty address, as for a command outside the table, returns false without calling OpenUrl.
    return !url.isEmpty() && OpenUrl(url);
}
