// The link-file readers' table and the rules around the files handed over.
#include "shell/LinkFileHooks.h"

#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// Counted in QString's UTF-16 units, not in UTF-8 bytes.
constexpr qsizetype kMaxErrorChars = 1000;

}  // namespace

RLinkFileHooks& GetLinkFileHooks() { return RSlotTableOf<RLinkFileHooks>::Get(); }

void TellLinkKindUnavailable(const QString& path, const QString& kind)
{
    // QString::asprintf reads %s as UTF-8, so both strings are converted with toUtf8.
    RMessageBox(QString::asprintf("Unable to open \"%s\":\nopening %s is not available in this version of Corvada.",
                                  path.toUtf8().constData(), kind.toUtf8().constData()),
                MB_OK | MB_ICONINFORMATION);
}

QString LinkErrorText(const QString& error)
{
    // 999 characters come back unchanged; exactly 1000 already get the suffix, although left()
    // then cuts nothing.
    if (error.size() < kMaxErrorChars)
        return error;
    return QString::asprintf("%s\n (truncated)", error.left(kMaxErrorChars).toUtf8().constData());
}

bool IsDisposableLinkFile(const QString& path)
{
    const QStringList folders = {GetUserTempFolder(), QDir::tempPath(),
                                 QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)};
    for (const QString& folder : folders) {
        // Qt gives an empty download location when it cannot determine one; the check keeps an
        // empty folder from being compared as a prefix.
        if (!folder.isEmpty() && PathStartsWith(folder, path))
            return true;
    }
    return false;
}
