// The process-wide debug log path.
#include "foundation/DebugLogPath.h"

#include <mutex>

namespace {

std::mutex g_lock;
QString g_path;

}  // namespace

void SetDebugLogPath(const QString& path)
{
    std::lock_guard hold(g_lock);
    g_path = path;
}

QString GetDebugLogPath()
{
    std::lock_guard hold(g_lock);
    return g_path;
}
