// Handing a web address or a local file to the desktop's opener. Tests install an opener of
// their own so that nothing is launched.
#pragma once

#include <functional>

class QString;
class QUrl;

using RDesktopOpener = std::function<bool(const QUrl&)>;

// True when the opener accepted the address.
bool OpenWithDesktop(const QUrl& url);

// Replaces the opener (an empty one restores the desktop's); returns the previous one.
RDesktopOpener SetDesktopOpener(RDesktopOpener opener);

// What a local file is to the desktop's opener: a document type it may open, a program or
// script it must never be given (by name, by content or by its executable mode), or neither.
enum class RLocalFileKind : int { Document, Program, Other };
RLocalFileKind ClassifyLocalFile(const QString& path);

// Opens a local file with the desktop: a document at once; a program or script never (the
// user is told); anything else once the user agrees. True when the opener took it.
bool OpenLocalFileWithDesktop(const QString& path);
