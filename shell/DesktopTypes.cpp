/*
 * Installs and removes the program's file types for the current user: a shared-mime-info package,
 * a desktop entry and default lines in mimeapps.list, all built from one table, so a row added
 * there reaches all three. Registering writes them in that order and stops at the first failure,
 * while removal carries on past a failure and reports it at the end. The desktop's cache tools run
 * last, since they read the folders just changed. The note in the registry is kept by separate
 * calls; neither registering nor removing touches it.
 */
#include "shell/DesktopTypes.h"

#include "foundation/SbvPrefs.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

#include <iterator>

namespace {

// Both the entry's file name and the value of our lines in mimeapps.list. The two must agree, and
// after a change of name UpdateMimeApps no longer recognises lines written under the old one.
constexpr char kEntryName[] = "veltrano.desktop";

// The extension keeps its dot because the glob is made by putting "*" before it: ".tpx" gives
// "*.tpx". The MIME type is also the key by which UpdateMimeApps finds our lines, so a type
// changed or dropped here leaves its old default line behind.
const RDesktopType kTypes[] = {
    {".tpx", "application/x-veltrano-tpx", "Veltrano project transfer file"},
    {".tpxzip", "application/x-veltrano-tpxzip", "Veltrano project transfer archive"},
    {".vnxxml", "application/vnxxml", "Veltrano plan room link"},
    {".vnxftp", "application/vnxftp", "Veltrano FTP site information"},
    {".mhctl", "application/mhctl", "Plan room launch file"},
    {".plnlnk", "application/plnlnk", "PlanLink link"},
    {".pnllnk", "application/pnllnk", "Plan room link"},
    {".vnxptr", "application/pntra", "Pantera link"},
};

RRegKey InstallKey() { return HKEY_CURRENT_USER.Sub(QString::fromLatin1(CSbvPrefs::kInstallKey)); }

QString DataHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }
QString ConfigHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); }
QString MimeAppsPath() { return ConfigHome() + QStringLiteral("/mimeapps.list"); }

// A desktop entry's Exec quoting: the program in double quotes, with '"', '`', '$' and '\'
// escaped inside.
QString QuoteExec(const QString& program)
{
    QString out = QStringLiteral("\"");
    for (QChar c : program) {
        // A "$" becomes "\$" here and "\\$" after the replacement below; a single backslash ends
        // up as four. The replacement has to follow the loop so that the backslashes added here
        // are doubled too.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    // Desktop entries escape a backslash once more as a string value.
    out.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    return out + QLatin1Char('"');
}

QString XmlEscaped(const char* text) { return QString::fromUtf8(text).toHtmlEscaped(); }

bool WriteFile(const QString& path, const QByteArray& bytes, QString* error)
{
    // QSaveFile writes to a temporary file and puts it in the target's place on commit, so a
    // failed or short write leaves the previous file as it was. The folder is made first, as a new
    // user account may not have it yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = QStringLiteral("Unable to write %1: %2").arg(path, file.errorString());
    return false;
}

// The desktop's own tools keep their caches; a desktop without them reads the files directly.
void RunTool(const QString& tool, const QStringList& args)
{
    const QString found = QStandardPaths::findExecutable(tool);
    if (found.isEmpty())
        return;
    QProcess process;
    process.setProgram(found);
    process.setArguments(args);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    // Waits ten seconds at most; a tool still running then is killed when the QProcess is
    // destroyed. The exit code is not looked at, so a failed cache update does not fail the
    // registration.
    process.waitForFinished(10000);
}

void UpdateCaches()
{
    // The tool takes the "mime" folder itself, not the "packages" folder below it where our file
    // lies.
    RunTool(QStringLiteral("update-mime-database"), {DataHome() + QStringLiteral("/mime")});
    RunTool(QStringLiteral("update-desktop-database"), {DataHome() + QStringLiteral("/applications")});
}

// The "[Default Applications]" lines of mimeapps.list: ours set (on) or taken out (off), every
// other line kept as it stands.
bool UpdateMimeApps(bool on, QString* error)
{
    QStringList lines;
    QFile in(MimeAppsPath());
    if (in.open(QIODevice::ReadOnly | QIODevice::Text))
        lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    in.close();
    // Splitting a text that ends in a newline leaves an empty last item. Without this, the newline
    // added on writing would make the file one blank line longer at each update.
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    QStringList ours;
    for (const RDesktopType& t : kTypes)
        ours << QString::fromLatin1(t.mimeType);
    // Our own lines go wherever they stand.
    QStringList kept;
    for (const QString& line : lines) {
        const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = line.section(QLatin1Char('='), 1).trimmed();
        // Key and value must both match, so a type the user has given to another program keeps
        // that line. Taking ours out when registering as well keeps a second registration from
        // doubling them.
        if (ours.contains(key) && value == QLatin1String(kEntryName))
            continue;
        kept << line;
    }
    if (on) {
        qsizetype at = kept.indexOf(QStringLiteral("[Default Applications]"));
        if (at < 0) {
            kept << QStringLiteral("[Default Applications]");
            at = kept.size() - 1;
        }
        QStringList add;
        for (const QString& type : ours)
            add << type + QLatin1Char('=') + QLatin1String(kEntryName);
        // Inserted right below the header in table order: with the header at index 4, the eight
        // types take 5 to 12 and the section's other lines move down.
        for (qsizetype i = 0; i < add.size(); ++i)
            kept.insert(at + 1 + i, add[i]);
    }
    // With no file and nothing to take out, removal must not leave a new file holding just a
    // newline.
    if (!on && kept.isEmpty() && !QFileInfo::exists(MimeAppsPath()))
        return true;
    return WriteFile(MimeAppsPath(), (kept.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(), error);
}

}  // namespace

const RDesktopType* DesktopTypes(int* count)
{
    if (count)
        *count = int(std::size(kTypes));
    return kTypes;
}

std::optional<bool> DesktopTypesState()
{
    // A missing value gives nullopt, which callers must tell apart from false; a text other than
    // "1" counts as false.
    const auto value = RReg::Query(InstallKey(), QStringLiteral("FileTypes"));
    if (!value)
        return std::nullopt;
    return value->Text() == QLatin1String("1");
}

void SetDesktopTypesState(bool registered)
{
    RReg::CreateKey(InstallKey());
    RReg::SetValue(InstallKey(), RRegValue::FromText(QStringLiteral("FileTypes"), registered ? QStringLiteral("1")
                                                                                            : QStringLiteral("0")));
}

QString DesktopEntryPath() { return DataHome() + QStringLiteral("/applications/") + QLatin1String(kEntryName); }

QString MimePackagePath() { return DataHome() + QStringLiteral("/mime/packages/veltrano.xml"); }

bool RegisterDesktopTypes(const QString& program, QString* error)
{
    QString mimeTypes;
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n");
    for (const RDesktopType& t : kTypes) {
        // The entry's MimeType list ends each type with a semicolon, the last one too.
        mimeTypes += QString::fromLatin1(t.mimeType) + QLatin1Char(';');
        xml += QStringLiteral("  <mime-type type=\"%1\">\n    <comment>%2</comment>\n    <glob pattern=\"*%3\"/>\n"
                              "  </mime-type>\n")
                   .arg(XmlEscaped(t.mimeType), XmlEscaped(t.comment), XmlEscaped(t.ext));
    }
    xml += QStringLiteral("</mime-info>\n");
    // Both markers are filled by one arg call, so a program path that happens to contain "%2" is
    // not filled in again. "%f" is no marker to arg and stays for the desktop, which puts the
    // opened file there. The path is made absolute because the desktop may start the program from
    // another folder.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Veltrano Corvada\n"
                                         "Comment=Quantity takeoff on construction drawings\n"
                                         "Exec=%1 %f\n"
                                         "Terminal=false\n"
                                         "Categories=Office;\n"
                                         "MimeType=%2\n")
                              .arg(QuoteExec(QFileInfo(program).absoluteFilePath()), mimeTypes);
    if (!WriteFile(MimePackagePath(), xml.toUtf8(), error) || !WriteFile(DesktopEntryPath(), entry.toUtf8(), error) ||
        !UpdateMimeApps(true, error))
        return false;
    UpdateCaches();
    return true;
}

bool UnregisterDesktopTypes(QString* error)
{
    bool ok = true;
    for (const QString& path : {DesktopEntryPath(), MimePackagePath()}) {
        // A file already gone is no failure, so removal can be repeated.
        if (QFileInfo::exists(path) && !QFile::remove(path)) {
            if (error)
                *error = QStringLiteral("Unable to remove %1").arg(path);
            ok = false;
        }
    }
    // UpdateMimeApps stands first in the condition so that it runs even when a file could not be
    // removed. If several steps fail, error holds the last reason.
    ok = UpdateMimeApps(false, error) && ok;
    UpdateCaches();
    return ok;
}
