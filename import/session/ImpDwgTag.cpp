// Import records and the rules of output names.
#include "import/session/ImpDwgTag.h"

#include "foundation/PathFns.h"
#include "model/import/VrnoNmMap.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Control characters (NUL among them) never reach a file name; the rest as the path
// functions allow.
bool IsNameChar(QChar c) { return c.unicode() >= 0x20 && c.unicode() != 0x7f && IsValidFileNameChar(c); }

}  // namespace

CVrnoImpDwgTag::CVrnoImpDwgTag() = default;

CVrnoImpDwgTag::~CVrnoImpDwgTag() = default;

// Name is taken from the path here only; assigning SourcePath directly leaves the old Name, which
// CVrnoImpNFact gives for the Name operand.
void CVrnoImpDwgTag::SetSource(const QString& path)
{
    SourcePath = path;
    Name = GetPathFileName(path);
    StripPathExt(Name);
}

bool CVrnoImpDwgTag::GetOutputPath(QString& path) const
{
    // On false, path keeps whatever the caller had in it.
    if (OutputFolder.isEmpty() || OutputFile.isEmpty())
        return false;
    path = OutputFolder;
    AppendPathPart(path, OutputFile);
    return true;
}

void CVrnoImpDwgTag::DeleteSessionFile()
{
    // SessionFile keeps a user's own source from being deleted. A folder or a missing path is
    // passed over, so a second call does nothing.
    if (SessionFile && !SourcePath.isEmpty() && QFileInfo(SourcePath).isFile())
        QFile::remove(SourcePath);
}

bool IsValidImpFileName(const QString& text, int* badIndex)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!IsNameChar(text[i])) {
            if (badIndex)
                *badIndex = int(i);
            return false;
        }
    }
    // A false result with -1 means the whole name is refused, as for ".", not one character. Empty
    // text passes.
    if (badIndex)
        *badIndex = -1;
    return text != QLatin1String(".") && text != QLatin1String("..");
}

bool IsValidImpSubFolder(const QString& text)
{
    if (text.isEmpty())
        return true;
    if (!IsPlainRelPath(text))
        return false;
    QString parts = text;
    // With one kind of separator, "A\B/C" is checked as "A", "B" and "C".
    parts.replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (const QString& part : parts.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!IsValidImpFileName(part))
            return false;
    }
    return true;
}

QString RotationName(int degrees)
{
    // Only exact values match, so 360 or -90 gives an empty text.
    switch (degrees) {
    case 0: return QStringLiteral("None");
    case 90: return QStringLiteral("90");
    case 180: return QStringLiteral("180");
    case 270: return QStringLiteral("270");
    default: return {};
    }
}
