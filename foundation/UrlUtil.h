// Opening links in the desktop's browser or mail program, and reading or downloading a URL.
#pragma once

#include "platform/wintypes.h"

#include <QString>

// Opens http, https and mailto links with the desktop's opener (OpenWithDesktop); any other
// link is refused. On failure shows "Error invoking URL" with the reason and answers 0.
BOOL OpenUrl(const QString& url);

// The whole reply as text; "Couldn't open response URL" in out and 0 when it cannot be read.
BOOL ReadUrlText(const QString& agent, const QString& url, QString* out);

// Downloads into the file. The file is replaced only by a complete download: a failure
// leaves an existing file as it was.
BOOL DownloadUrlToFile(const QString& agent, const QString& url, const QString& path, QString* error);
