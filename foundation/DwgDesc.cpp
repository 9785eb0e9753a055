// Drawing descriptions and drawing file types.
#include "foundation/DwgDesc.h"

#include "foundation/Kwd.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"

namespace {

// The last row has an id but no name, so a row found by id can still lack a keyword;
// SetDwgDescMode checks for that.
const RKwdEntry kDescModes[] = {
    {DwgDescFilename, "Filename"}, {DwgDescDirPrefix, "DirPrefix"}, {DwgDescDirSuffix, "DirSuffix"},
    {DwgDescCIN, "CIN"},           {4, nullptr},
};

// The folder is taken by value because SetPathSeparators changes its argument in place; the
// caller's text stays as it was.
QString Backslashed(QString folder)
{
    SetPathSeparators(folder, true);
    return folder;
}

// ASCII digits only, whereas QChar::isDigit would also accept the digits of other scripts.
bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Drops a last folder of the form digits "x" digits (a sheet size such as 24x36) together
// with the separator before it; anything else leaves the folder whole.
QString CutSheetSize(const QString& folder)
{
    // The scan runs from the end to the start, so FirstDigit is the last character of the folder.
    // For "Arch\24x36" it takes 6 and 3, the x, then 4 and 2, and at the separator returns "Arch".
    enum { FirstDigit, Digits, SecondFirst, SecondDigits } state = FirstDigit;
    for (qsizetype i = folder.size() - 1; i >= 0; --i) {
        const QChar c = folder[i];
        switch (state) {
        case FirstDigit:
            if (!IsDigit(c))
                return folder;
            state = Digits;
            break;
        case Digits:
            if (c == QLatin1Char('x') || c == QLatin1Char('X'))
                state = SecondFirst;
            else if (!IsDigit(c))
                return folder;
            break;
        case SecondFirst:
            if (!IsDigit(c))
                return folder;
            state = SecondDigits;
            break;
        case SecondDigits:
            if (IsPathSep(c))
                return folder.left(i);
            if (!IsDigit(c))
                return folder;
            break;
        }
    }
    // The start was reached without a separator, so a folder that is nothing but "24x36" is kept
    // whole.
    return folder;
}

}  // namespace

int GetDwgDescMode()
{
    CSbvPrefs* prefs = GetAppPrefs();
    if (!prefs)
        return DwgDescFilename;
    QString keyword;
    // Any stored keyword settles the matter: an unknown one gives the file name manner and does
    // not fall back to the older flag.
    if (prefs->ReadStr(RPref::DwgDescCvt, keyword)) {
        const RKwdEntry* e = FindKwdByNameNoCase(kDescModes, keyword);
        return e ? e->id : DwgDescFilename;
    }
    int cin = 0;
    prefs->ReadBool(RPref::DwgDescCIN, cin);
    return cin ? DwgDescCIN : DwgDescFilename;
}

void SetDwgDescMode(int mode)
{
    CSbvPrefs* prefs = GetAppPrefs();
    if (!prefs)
        return;
    const RKwdEntry* e = FindKwdById(kDescModes, mode);
    prefs->WriteStr(RPref::DwgDescCvt, e && e->name ? QString::fromLatin1(e->name) : QString());
}

void MakeDwgDesc(const QString& fileName, const QString& subFolder, QString& desc)
{
    // desc is input as well as output. A caller that reuses one string for several files has to
    // empty it between calls, or the previous description becomes the next name.
    QString name = desc;
    if (name.isEmpty()) {
        name = GetPathFileName(fileName);
        StripPathExt(name);
    }
    switch (GetDwgDescMode()) {
    case DwgDescDirPrefix:
        desc = subFolder.isEmpty() ? name : Backslashed(subFolder) + QLatin1Char('\\') + name;
        return;
    case DwgDescDirSuffix:
        desc = subFolder.isEmpty() ? name : name + QLatin1Char('-') + Backslashed(subFolder);
        return;
    // Example: the name "101 Floor Plan" from the folder "Arch\24x36" splits into the number "101"
    // and the title "Floor Plan", the folder is cut to "Arch", and the result is "Floor
    // Plan-Arch-101".
    case DwgDescCIN: {
        const QString folder = CutSheetSize(subFolder);
        qsizetype i = 0;
        while (i < name.size() && IsDigit(name[i]))
            ++i;
        qsizetype t = i;
        while (t < name.size() && name[t].isSpace())
            ++t;
        // Both leading digits and white space after them are required, so "A101 Plan" and
        // "101-Plan" stay as they are. An empty folder or title also leaves the name unchanged.
        if (i > 0 && t > i) {
            const QString number = name.left(i);
            const QString title = name.mid(t);
            if (!folder.isEmpty() && !title.isEmpty()) {
                desc = title + QLatin1Char('-') + folder + QLatin1Char('-') + number;
                return;
            }
        }
        desc = name;
        return;
    }
    default:
        desc = name;
        return;
    }
}

bool MakeDwgDescForFile(const QString& projectFolder, const QString& filePath, QString& desc,
                        QString& relPath)
{
    QString subFolder;
    const bool hasRel = MakeRelPath(projectFolder, filePath, relPath);
    if (!hasRel) {
        relPath.clear();
    } else if (relPath.size() > 2 && relPath[0] == QLatin1Char('.') && IsPathSep(relPath[1])) {
        // Only a path that begins with a dot and a separator gets here: ".\Plans\101.tif" loses
        // those two characters and then its file name, leaving "Plans". A path beginning with ".."
        // leaves the sub-folder empty.
        subFolder = relPath.mid(2);
        StripPathName(subFolder);
    }
    MakeDwgDesc(GetPathFileName(filePath), subFolder, desc);
    return hasRel;
}

void MakeDwgDescFromItem(const QString& filePath, const QString& subFolder, const QString& itemDesc,
                         QString& desc)
{
    // MakeDwgDesc takes the name part from desc, so the entry's description has to be there first;
    // an empty one makes it use the file name.
    desc = itemDesc;
    MakeDwgDesc(GetPathFileName(filePath), subFolder, desc);
}

void GetDwgExtList(QString& out, bool withExtras)
{
    out = QStringLiteral("tif;tiff;cpc;cal;pdf;pln;ivs;bmp;gif;jpg;jpeg;png");
    if (!withExtras)
        return;
    CSbvPrefs* prefs = GetAppPrefs();
    QString extra;
    // The extras may be separated by commas or semicolons and are joined in lower case: "PCX,tga"
    // adds ";pcx;tga".
    if (prefs && prefs->ReadStr(RPref::ScanExtra, extra) && !extra.isEmpty())
        out += QLatin1Char(';') + extra.replace(QLatin1Char(','), QLatin1Char(';')).toLower();
}

void GetDwgOpenFilter(QString& out, bool withAllFiles)
{
    out = QStringLiteral(
        "Drawing files (*.bmp;*.cal;*.cpc;*.gif;*.ivs;*.jpg;*.jpeg;*.pdf;*.pln;*.png;*.tif;*.tiff)|"
        "*.bmp; *.cal; *.cpc; *.gif; *.ivs; *.jpg; *.jpeg; *.pdf; *.pln; *.png; *.tif; *.tiff|");
    if (withAllFiles)
        out += QStringLiteral("All files (*.*)|*.*|");
    out += QLatin1Char('|');
}
