// The plan-room documents fetched by URL.
#include "online/dnld/SvcDocs.h"

#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scramble.h"
#include "foundation/TextEsc.h"

#include <QDate>
#include <QDateTime>
#include <QFile>

namespace {

// Shared with the service; a setting so that a new key needs no new program.
constexpr char kArcKey[] = "VrnoArcPlanWellKey1";

// A project name as the name of a folder; true when there is one.
bool NameAsFolder(const QString& name, QString& text)
{
    // The text is written even when the result is false, and is then empty.
    text = MakeValidFileName(name);
    return !text.isEmpty();
}

bool TextSet(const QString& value, QString& text)
{
    text = value;
    return !text.isEmpty();
}

}  // namespace

QString ArcKeyText()
{
    QString key = QString::fromLatin1(kArcKey);
    // The built-in key is the starting value, and the setting can replace it. Without application
    // preferences the built-in key is used.
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadStr(QLatin1String("Web/ArcKey"), key);
    return key;
}

QString ArcDownloadToken(const QString& plainId, const QDate& utcDate)
{
    // For 5 March 2024 and the ID "123" the text to encipher is "030524123". An invalid date drops
    // the ID as well, and an empty text is enciphered.
    const QString date = utcDate.isValid() ? utcDate.toString(QStringLiteral("MMddyy")) : QString();
    return ScrambleText(utcDate.isValid() ? date + plainId : QString(), ArcKeyText(), ScrHexOut);
}

std::unique_ptr<CSbvDnldDoc> CSbvDnldDocArc::Clone() const { return CopyDnldDoc(*this); }

// A file "A1.pdf" without a title, with issue "Rev2" and discipline "Struct", gets the title
// "A1/Rev2/Struct". Call it once per document: a second call would append the issue and discipline
// again.
void CSbvDnldDocArc::FinishRead()
{
    if (Title.isEmpty()) {
        Title = FileName;
        StripPathExt(Title);
    }
    if (!Issue.isEmpty())
        Title += QLatin1Char('/') + Issue;
    if (!Discipline.isEmpty())
        Title += QLatin1Char('/') + Discipline;
}

bool CSbvDnldDocArc::GetProjectName(QString& text) const
{
    text = ProjectName;
    return true;
}

bool CSbvDnldDocArc::GetProjectFolder(QString& text) const
{
    // A folder given by the service is used as it stands; only the project name is turned into a
    // valid file name.
    if (!ProjectFolder.isEmpty())
        return TextSet(ProjectFolder, text);
    return NameAsFolder(ProjectName, text);
}

bool CSbvDnldDocArc::GetRemoteDir(QString& text) const
{
    // The backslash is there even when one or both parts are empty, so the result is never an
    // empty text.
    text = Issue + QLatin1Char('\\') + Discipline;
    return true;
}

QString CSbvDnldDocArc::BuildUrl() const
{
    // The token holds the current UTC date, so the URL is built anew on each call and differs from
    // one day to the next.
    const QString token = ArcDownloadToken(DownloadID, QDateTime::currentDateTimeUtc().date());
    // The token goes in without UrlEncode because it is hexadecimal text. The byte arrays behind
    // the pointers live until the whole expression ends, so they must stay inside this call.
    return QString::asprintf("%s?sessionid=%s&downloadid=%s&projectid=%s&sheetid=%s", UrlBase.toUtf8().constData(),
                             UrlEncode(SessionID).toUtf8().constData(), token.toUtf8().constData(),
                             UrlEncode(RemoteProjectID).toUtf8().constData(),
                             UrlEncode(RemoteFileID).toUtf8().constData());
}

std::unique_ptr<CSbvDnldDoc> CSbvDnldDocBox::Clone() const { return CopyDnldDoc(*this); }

bool CSbvDnldDocBox::GetProjectName(QString& text) const
{
    text = ProjectName;
    return true;
}

bool CSbvDnldDocBox::GetProjectFolder(QString& text) const
{
    // The result of NameAsFolder is ignored: a Box document reports a folder even when its text is
    // empty, unlike the OSX and PlanLink documents.
    NameAsFolder(ProjectName, text);
    return true;
}

bool CSbvDnldDocBox::GetRemoteDir(QString& text) const
{
    text = RemoteFolder;
    return true;
}

void CSbvDnldDocBox::SetFromFile(const RBoxFile& file, const QString& folderPath, const QString& projName,
                                 const QString& projId, const QString& token, const QString& apiBase)
{
    // An update time of 0 counts as not set, and the creation time is used.
    Time = file.Updated ? file.Updated : file.Created;
    Size = file.Size;
    FileName = file.FileName;
    Title = file.Description;
    if (Title.isEmpty()) {
        Title = file.FileName;
        StripPathExt(Title);
    }
    RemoteFileID = file.FileID;
    ProjectName = projName;
    RemoteProjectID = projId;
    RemoteFolder = folderPath;
    QString base = apiBase;
    // All trailing slashes go, so the path appended below, which starts with one, is joined by
    // exactly one slash.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // Each part stays one path segment whatever the reply put in it.
    DownloadUrl = base + QString::asprintf("/api/1.0/download/%s/%s", PercentEncode(token.toUtf8(), false).constData(),
                                           PercentEncode(file.FileID.toUtf8(), false).constData());
}

QString CSbvDnldDocBox::GetShownUrl() const
{
    const QLatin1String path("/api/1.0/download/");
    const qsizetype at = DownloadUrl.indexOf(path);
    // An address without the download path has no token at a known place and is returned whole.
    if (at < 0)
        return DownloadUrl;
    const qsizetype start = at + path.size();
    const qsizetype end = DownloadUrl.indexOf(QLatin1Char('/'), start);
    return DownloadUrl.left(start) + QStringLiteral("***") + (end < 0 ? QString() : DownloadUrl.mid(end));
}

std::unique_ptr<CSbvDnldDoc> CSbvDnldDocOsx::Clone() const { return CopyDnldDoc(*this); }

// Runs the base download and rewrites its message. On success error is left untouched; every other
// result is returned as DnldFailed.
int CSbvDnldDocOsx::Download(const RNetProxy& proxy, const RNetProgress& progress, const std::atomic<bool>* cancel,
                             const QString& localPath, QString& error)
{
    QString why;
    const int result = CSbvDnldDoc::Download(proxy, progress, cancel, localPath, why);
    if (result == DnldOk)
        return DnldOk;
    // The test goes by the wording of the base class message, so the two must be kept in step. A
    // problem with the local file keeps its own text, and anything else names the URL.
    error = why.startsWith(QLatin1String("Couldn't open output file"))
                ? why
                : QString::asprintf("Couldn't open URL \"%s\"", Url.toUtf8().constData());
    return DnldFailed;
}

// The remote ID is made from the folder and the file name, so both must be set before this is
// called.
void CSbvDnldDocOsx::FinishRead()
{
    QString id = RemoteFolder;
    AppendPathPart(id, FileName);
    SetPathSeparators(id, true);
    RemoteFileID = id;
}

bool CSbvDnldDocOsx::GetProjectName(QString& text) const
{
    text = ProjectName;
    return true;
}

bool CSbvDnldDocOsx::GetProjectFolder(QString& text) const { return NameAsFolder(ProjectName, text); }

bool CSbvDnldDocOsx::GetRemoteDir(QString& text) const { return TextSet(LocalFolder, text); }

std::unique_ptr<CSbvDnldDoc> CSbvDnldDocPL::Clone() const { return CopyDnldDoc(*this); }

bool CSbvDnldDocPL::GetProjectName(QString& text) const
{
    text = ProjectName;
    return true;
}

bool CSbvDnldDocPL::GetProjectFolder(QString& text) const { return NameAsFolder(ProjectName, text); }

bool CSbvDnldDocPL::GetRemoteDir(QString& text) const { return TextSet(RemoteFolder, text); }

std::vector<RDnldProp> CSbvDnldDocPL::StoredProps()
{
    // Ties each stored name to a field of this object. The entries hold plain pointers, so the
    // list must not outlive the document.
    return {{"CurrID", &CurrentID}, {"Dwg", &DrawingNum},      {"File", &FileName},     {"FileRemDir", &RemoteFolder},
            {"FileRemID", &RemoteFileID}, {"Fmts", &Formats}, {"NextID", &NextID},     {"PrevID", &PrevID},
            {"Title", &Title},       {"Url", &Url},            {"Version", &Version}};
}

std::unique_ptr<CSbvDnldDoc> CSbvDnldDocPntra::Clone() const { return CopyDnldDoc(*this); }

void CSbvDnldDocPntra::FinishRead()
{
    // Only an empty title is filled in from the file name; a title that was read stays as it is.
    if (Title.isEmpty()) {
        Title = FileName;
        StripPathExt(Title);
    }
}

bool CSbvDnldDocPntra::GetRemoteDir(QString& text) const { return TextSet(RemoteFolder, text); }

std::vector<RDnldProp> CSbvDnldDocPntra::StoredProps()
{
    // The title is stored as "FileDesc". PostDate is a 64-bit number, not a text, so its pointer
    // goes in the fourth place and the text pointer is null.
    return {{"DocType", &DocType},
            {"FileDesc", &Title},
            {"Filename", &FileName},
            {"FileRemDir", &RemoteFolder},
            {"PostDate", nullptr, nullptr, &PostDate},
            {"ProjRemID", &RemoteProjectID},
            {"Url", &Url}};
}
