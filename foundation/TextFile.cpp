// Whole text files.
#include "foundation/TextFile.h"

#include "foundation/TextDecode.h"

#include <QFile>
#include <QSaveFile>

// Loads and saves whole text files: reading turns CR LF into LF on the raw bytes and then decodes
// them, while writing encodes to UTF-8 and leaves line ends alone.
QByteArray CrLfToLf(const QByteArray& bytes)
{
    QByteArray out = bytes;
    out.replace("\r\n", "\n");
    return out;
}

bool ReadTextFile(const QString& path, QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    text = RDecodeText(CrLfToLf(file.readAll()));
    return true;
}

bool WriteTextFile(const QString& path, const QString& text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A failed write is remembered by QSaveFile and makes commit return false, leaving the old
    // file in place.
    file.write(text.toUtf8());
    return file.commit();
}
