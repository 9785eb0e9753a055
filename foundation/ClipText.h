// Plain text and HTML on the clipboard, and text out of clipboard or drag data. Texts travel
// as UTF-8.
#pragma once

#include <QByteArray>
#include <QString>

class QMimeData;

// The clipboard format of the HTML layout with byte offsets.
extern const char kHtmlClipFormat[];  // "HTML Format"

// Replaces the clipboard's contents with the text.
void SetClipboardText(const QString& text);
// Adds the fragment to what the clipboard holds, so callers put the plain text first. It goes
// in the "HTML Format" layout and, for the desktop's programs, as text/html.
void SetClipboardHtml(const QString& fragment);
// Adds one format to what the clipboard holds.
void AddClipboardData(const QString& format, const QByteArray& bytes);
// The bytes of a format the clipboard holds; false when it has none.
bool GetClipboardData(const QString& format, QByteArray& bytes);
// False when the clipboard holds no text.
bool GetClipboardText(QString& text);
// The text a drag or clipboard data object holds in a format; false when it has none.
bool GetOleDataText(const QString& format, const QMimeData* data, QString& text);

// The "HTML Format" text of a fragment: a header of byte offsets, then the fragment inside
// html and body elements.
QByteArray BuildHtmlClipText(const QString& fragment);

// A text as the bytes of a clipboard or drag format, and back (up to a zero byte).
QByteArray GlobalAllocText(const QString& text);
QString GlobalToString(const QByteArray& bytes);
