// Whole text files. Writing gives UTF-8; reading takes UTF-8, or Windows-1252 for a file that
// is not UTF-8 (see RDecodeText), and CR LF line ends as LF, so files written on either system
// read alike; writing keeps the text's own line ends.
#pragma once

#include <QByteArray>
#include <QString>

// False when the file cannot be opened.
bool ReadTextFile(const QString& path, QString& text);
// Replaces the file whole or not at all; false when it cannot be written.
bool WriteTextFile(const QString& path, const QString& text);

// Every CR LF pair becomes LF; a lone CR stays.
QByteArray CrLfToLf(const QByteArray& bytes);
