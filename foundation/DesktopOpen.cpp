// The desktop opener seam, and the rule of which local files it may be given.
#include "foundation/DesktopOpen.h"

#include "foundation/MsgBox.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <QUrl>

#include <mutex>

namespace {

// Guards g_opener. It is held only while the opener is copied or swapped, not while it runs.
std::mutex g_lock;
// Empty means that QDesktopServices does the opening.
RDesktopOpener g_opener;

// Documents that drawings and specs documents come as; macro-enabled office types are left
// out on purpose.
const QSet<QString>& DocumentExts()
{
    static const QSet<QString> exts = {
        QStringLiteral("pdf"), QStringLiteral("doc"),  QStringLiteral("docx"), QStringLiteral("rtf"),
        QStringLiteral("odt"), QStringLiteral("ods"),  QStringLiteral("odp"),  QStringLiteral("odg"),
        QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("ppt"),  QStringLiteral("pptx"),
        QStringLiteral("csv"), QStringLiteral("txt"),  QStringLiteral("xps"),  QStringLiteral("tif"),
        QStringLiteral("tiff"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
        QStringLiteral("gif"), QStringLiteral("bmp"),  QStringLiteral("dwg"),  QStringLiteral("dxf"),
        QStringLiteral("dwf"),
    };
    return exts;
}

// Programs whose types the MIME database does not tell apart from plain text or data.
const QSet<QString>& ProgramExts()
{
    static const QSet<QString> exts = {
        QStringLiteral("sh"),  QStringLiteral("bash"), QStringLiteral("desktop"), QStringLiteral("exe"),
        QStringLiteral("com"), QStringLiteral("bat"),  QStringLiteral("cmd"),     QStringLiteral("msi"),
        QStringLiteral("ps1"), QStringLiteral("vbs"),  QStringLiteral("js"),      QStringLiteral("jar"),
        QStringLiteral("py"),  QStringLiteral("pl"),   QStringLiteral("run"),     QStringLiteral("bin"),
        QStringLiteral("scr"), QStringLiteral("pif"),  QStringLiteral("lnk"),     QStringLiteral("hta"),
        QStringLiteral("wsf"), QStringLiteral("appimage"),
    };
    return exts;
}

bool IsProgramType(const QMimeType& type)
{
    static const char* const programs[] = {
        "application/x-executable",       "application/x-sharedlib",   "application/x-desktop",
        "application/x-ms-dos-executable", "application/x-msdownload", "application/x-msi",
        "application/x-java-archive",     "application/x-ms-shortcut", "text/vbscript",
        "application/vnd.microsoft.portable-executable",
    };
    // inherits() also follows the parent types, so a type derived from a listed one counts as a
    // program too.
    for (const char* name : programs) {
        if (type.inherits(QString::fromLatin1(name)))
            return true;
    }
    return false;
}

}  // namespace

bool OpenWithDesktop(const QUrl& url)
{
    // The opener is copied under the lock and called after the lock is released. An opener that
    // itself calls SetDesktopOpener would otherwise wait for ever on a mutex its own thread holds.
    RDesktopOpener opener;
    {
        std::lock_guard hold(g_lock);
        opener = g_opener;
    }
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

RDesktopOpener SetDesktopOpener(RDesktopOpener opener)
{
    std::lock_guard hold(g_lock);
    // After the swap the parameter holds the previous opener, which the caller can keep and put
    // back later.
    std::swap(g_opener, opener);
    return opener;
}

RLocalFileKind ClassifyLocalFile(const QString& path)
{
    const QFileInfo info(path);
    // Only the part after the last dot counts, in lower case: "Plan.PDF" gives "pdf" and
    // "plan.pdf.exe" gives "exe".
    const QString ext = info.suffix().toLower();
    // The extension is enough even when the file does not exist. The executable mode is asked for
    // regular files only, because folders normally carry that permission as well.
    if (ProgramExts().contains(ext) || (info.isFile() && info.isExecutable()))
        return RLocalFileKind::Program;
    // The name and the content are judged apart: a script named like a document is a script.
    const QMimeDatabase db;
    if (IsProgramType(db.mimeTypeForFile(info, QMimeDatabase::MatchExtension)) ||
        (info.isFile() && IsProgramType(db.mimeTypeForFile(info, QMimeDatabase::MatchContent))))
        return RLocalFileKind::Program;
    // Reached only when no program test matched, so a listed document extension cannot outweigh
    // program content or an executable mode.
    return DocumentExts().contains(ext) ? RLocalFileKind::Document : RLocalFileKind::Other;
}

bool OpenLocalFileWithDesktop(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    switch (ClassifyLocalFile(path)) {
    case RLocalFileKind::Program:
        RMessageBox(QStringLiteral("\"%1\" is a program or script and is not opened.").arg(shown),
                    MB_OK | MB_ICONWARNING);
        return false;
    case RLocalFileKind::Other:
        // The second button, No, is the default, and any answer but Yes counts as a refusal.
        if (RMessageBox(QStringLiteral("\"%1\" is not a known document type.\n\nOpen it anyway?").arg(shown),
                        MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return false;
        break;
    case RLocalFileKind::Document:
        break;
    }
    // The address is made from the path as given; the text with native separators serves the
    // messages only.
    return OpenWithDesktop(QUrl::fromLocalFile(path));
}
