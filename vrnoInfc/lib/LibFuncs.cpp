// Point symbol names and the codecs' temporary file.
#include "vrnoInfc/lib/LibFuncs.h"

#include <QDir>
#include <QTemporaryFile>

QString GetSymbolName(int code)
{
    static const char* const kNames[] = {"None", "Cross", "XDiag", "Sqr", "Crc", "Tri", "SqrFrm", "CrcFrm", "TriFrm"};
    if (code < 0)
        return QString();
    if (code < 9)
        return QString::fromLatin1(kNames[code]);
    // A text of its own for each call: callers on several threads never share one buffer.
    return QString::asprintf("%s%d", "Cust", code - 9);
}

bool GetTempCodecFile(QString& path)
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/RCodecXXXXXX.tmp"));
    file.setAutoRemove(false);
    if (!file.open()) {
        path.clear();
        return false;
    }
    path = file.fileName();
    return true;
}
