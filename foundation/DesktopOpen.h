// Handing a web address or a local file to the desktop's opener. Tests install an opener of
// their own so that nothing is launched.
#pragma once

#include <functional>

class QUrl;

using RDesktopOpener = std::function<bool(const QUrl&)>;

// True when the opener accepted the address.
bool OpenWithDesktop(const QUrl& url);

// Replaces the opener (an empty one restores the desktop's); returns the previous one.
RDesktopOpener SetDesktopOpener(RDesktopOpener opener);
