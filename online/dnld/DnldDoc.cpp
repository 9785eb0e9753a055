// The download documents: the base and the iSqFt and Sub-Hub services.
#include "online/dnld/DnldDoc.h"

#include "foundation/PathFns.h"
#include "foundation/Strm.h"
#include "foundation/StrmProps.h"
#include "model/records/ProjPrefStore.h"

#include <QFile>
#include <QUrl>

// Holds what downloadable drawings share and what two services change in it. Download streams the
// address from BuildUrl into a local file; CheckFileHead reads the start of such a file and lets
// the service's CheckErrorReply tell an error text from a drawing. The project and folder queries
// answer nothing in the base, while CSbvDnldDocIsf answers them from its own fields, some of which
// FinishRead completes. ReadProps and WriteProps both work from the StoredProps table, so a stored
// name keeps to its field.
CSbvDnldDoc::~CSbvDnldDoc() = default;

// The fields are copied one by one, so a field added to the class must be added here too, or the
// clones made through this method lose it.
void CSbvDnldDoc::CopyBaseTo(CSbvDnldDoc& target) const
{
    target.FirstNumber = FirstNumber;
    target.Size = Size;
    target.QueueStat = QueueStat;
    target.QueueSignIns = QueueSignIns;
    target.DownloadFlag = DownloadFlag;
    target.Preselected = Preselected;
    target.Time = Time;
    target.CurrentID = CurrentID;
    target.DrawingID = DrawingID;
    target.DrawingNum = DrawingNum;
    target.ErrorText = ErrorText;
    target.Title = Title;
    target.RemoteFileID = RemoteFileID;
    target.FileName = FileName;
    target.LocalFolder = LocalFolder;
    target.Formats = Formats;
    target.NextID = NextID;
    target.RemoteProjectID = RemoteProjectID;
    target.PrevID = PrevID;
    target.Version = Version;
}

// This version answers only DnldOk or DnldFailed, never DnldSignIn. The local file is emptied
// before the transfer starts, so its earlier content is gone even when the fetch fails; callers
// must go by the result, not by the file being there.
int CSbvDnldDoc::Download(const RNetProxy& proxy, const RNetProgress& progress, const std::atomic<bool>* cancel,
                          const QString& localPath, QString& error)
{
    const QString url = BuildUrl();
    const QString scheme = QUrl(url).scheme().toLower();
    // Drawing addresses come from the plan room's reply: nothing but the web is reached.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        error = QStringLiteral("\"%1\" is not a web address").arg(url);
        return DnldFailed;
    }
    QFile file(localPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = QStringLiteral("Couldn't open output file \"%1\"").arg(localPath);
        return DnldFailed;
    }
    RUrlFetchLimits limits;
    limits.proxy = proxy;
    limits.progress = progress;
    limits.cancel = cancel;
    // The sink answers true only when the whole chunk was written, so a short write is reported to
    // FetchUrl.
    const bool ok = FetchUrl(QStringLiteral("Veltrano Corvada"), url,
                             [&file](const char* data, qsizetype size) { return file.write(data, size) == size; }, &error,
                             limits);
    file.close();
    return ok ? DnldOk : DnldFailed;
}

int CSbvDnldDoc::CheckFileHead(const QString& path, QString& error) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Can't open file");
        return 1;
    }
    QByteArray head = file.read(1023);
    // The head is read as the zero-ended text it was in a buffer.
    if (const qsizetype zero = head.indexOf('\0'); zero >= 0)
        head.truncate(zero);
    return CheckErrorReply(head, error);
}

// The suffix goes before the extension: "A101.pdf" with "-2" becomes "A101-2.pdf", and a name
// without an extension gets it at the end. The title takes it at the end in both cases.
void CSbvDnldDoc::AddNameSuffix(const QString& text)
{
    Title += text;
    const qsizetype dot = FindPathExt(FileName);
    if (dot < 0)
        FileName += text;
    else
        FileName.insert(dot, text);
}

QString CSbvDnldDoc::GetLocalPath() const
{
    // Only the last part of FileName counts. An empty name or a dot name would point at the folder
    // itself or its parent, so "download" stands in for it.
    QString name = MakeValidFileName(GetPathFileName(FileName));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("download");
    QString path = LocalFolder;
    AppendPathPart(path, name);
    return path;
}

bool CSbvDnldDoc::GetProjectName(QString& text) const
{
    text.clear();
    return false;
}

bool CSbvDnldDoc::GetProjectFolder(QString&) const { return false; }

bool CSbvDnldDoc::GetRemoteDir(QString&) const { return false; }

int CSbvDnldDoc::CheckErrorReply(const QByteArray&, QString&) const { return 0; }

QString CSbvDnldDoc::GetFileType() const
{
    const qsizetype dot = FindPathExt(FileName);
    return dot < 0 ? QString() : FileName.mid(dot);
}

bool CSbvDnldDoc::ReadProps(CRStrmIn& in)
{
    if (!CanStore())
        return false;
    const std::vector<RDnldProp> props = StoredProps();
    while (in.Next()) {
        if (in.IsObject()) {
            in.LeaveLevels(-1);
            continue;
        }
        const QString name = in.GetName();
        for (const RDnldProp& prop : props) {
            if (name != QLatin1String(prop.name))
                continue;
            // The pointer that is set tells the type of the value. WriteProps tests the pointers
            // in the same order, so a value is read back as the type it was written in.
            if (prop.text)
                *prop.text = in.GetStr();
            else if (prop.number)
                *prop.number = in.GetInt();
            else if (prop.time)
                *prop.time = GetInt64(in);
            // The field already has its new value here, so an override can work from it.
            OnPropRead(name);
            break;
        }
    }
    return true;
}

void CSbvDnldDoc::WriteProps(CRStrmOut& out) const
{
    if (!CanStore())
        return;
    out.WriteStr(QStringLiteral("Type"), GetStoreType());
    // The table lends the fields for reading; writing only looks at them.
    for (const RDnldProp& prop : const_cast<CSbvDnldDoc*>(this)->StoredProps()) {
        const QString name = QLatin1String(prop.name);
        if (prop.text)
            out.WriteStr(name, *prop.text);
        else if (prop.number)
            out.WriteInt(name, *prop.number);
        else if (prop.time)
            WriteInt64(out, name, *prop.time);
    }
}

QString CSbvDnldDoc::GetProjName() const
{
    QString name;
    GetProjectName(name);
    return name;
}

QString CSbvDnldDoc::GetProjPath() const
{
    QString folder;
    return GetProjectFolder(folder) ? folder : QString();
}

QString CSbvDnldDoc::GetSubFolder() const
{
    QString folder;
    // In the classes here a false answer leaves the text empty, and that cleans to an empty path,
    // so the answer isn't tested.
    GetRemoteDir(folder);
    return CleanRemoteFolder(folder);
}

std::unique_ptr<CSbvDnldDoc> CSbvDnldDocIsf::Clone() const
{
    auto copy = std::make_unique<CSbvDnldDocIsf>();
    CopyIsfTo(*copy);
    return copy;
}

void CSbvDnldDocIsf::CopyIsfTo(CSbvDnldDocIsf& target) const
{
    CopyBaseTo(target);
    target.Hierarchy = Hierarchy;
    target.DrawingUrl = DrawingUrl;
    target.ProjectDesc = ProjectDesc;
    target.ProjectFolder = ProjectFolder;
    target.UrlPrefix = UrlPrefix;
}

void CSbvDnldDocIsf::FinishRead()
{
    // Without a given hierarchy the folders come from the address: its parts are searched from the
    // end for one equal to the project ID, and what follows that part is kept. For project 778,
    // ".../778/Arch/L2/A1.pdf" gives the folders Arch and L2. When the ID occurs twice the later
    // one counts; when it is absent the hierarchy stays empty.
    if (Hierarchy.isEmpty() && !RemoteProjectID.isEmpty()) {
        QString url = BuildUrl();
        StripPathName(url);
        qsizetype length = url.size();
        while (length > 0) {
            const CRPathPart part = CRPathPart::ParsePrev(url, length);
            if (part.kind == CRPathPart::End)
                break;
            if (part.kind == CRPathPart::Name && part.text == RemoteProjectID) {
                // The length now marks the start of the part just found, so adding the part's size
                // gives the position behind it.
                qsizetype rest = length + part.text.size();
                while (rest < url.size() && IsPathSep(url[rest]))
                    ++rest;
                Hierarchy = url.mid(rest);
                SetPathSeparators(Hierarchy, true);
                break;
            }
        }
    }
    if (!FileName.isEmpty() && !Title.isEmpty()) {
        QString stem = FileName;
        StripPathExt(stem);
        // A name of digits only gets the title in front: "1234.pdf" titled "Floor Plan" becomes
        // "Floor Plan-1234.pdf". The dash keeps a second call from adding the title again.
        bool digits = true;
        for (const QChar c : stem)
            digits = digits && c.isDigit();
        if (digits)
            FileName = MakeValidFileName(Title) + QLatin1Char('-') + FileName;
    }
}

bool CSbvDnldDocIsf::GetProjectName(QString& text) const
{
    text = ProjectDesc;
    return true;
}

bool CSbvDnldDocIsf::GetProjectFolder(QString& text) const
{
    text = ProjectFolder.isEmpty() ? MakeValidFileName(ProjectDesc) : ProjectFolder;
    return !text.isEmpty();
}

bool CSbvDnldDocIsf::GetRemoteDir(QString& text) const
{
    text = Hierarchy;
    return !text.isEmpty();
}

// Upper and lower case count the same: "ERROR:No access" gives the message "No access". Any other
// beginning passes as a drawing.
int CSbvDnldDocIsf::CheckErrorReply(const QByteArray& head, QString& error) const
{
    if (!head.left(6).toLower().startsWith("error:"))
        return 0;
    error = QString::fromUtf8(head.mid(6));
    return 1;
}

// The class adds no fields but needs its own Clone: the inherited one would make a CSbvDnldDocIsf,
// and the copy would give iSqFt as its service.
std::unique_ptr<CSbvDnldDoc> CSbvDnldDocSH::Clone() const
{
    auto copy = std::make_unique<CSbvDnldDocSH>();
    CopyIsfTo(*copy);
    return copy;
}

void SetDwgTagFromDnld(CSbvDwgTag& record, const CSbvDnldDoc& doc)
{
    record.Desc = doc.Title;
    record.RemoteURL = doc.RemoteFileID;
    record.Source = doc.GetServiceName();
    record.DocType = doc.GetFileType();
    record.DrawingNum = doc.DrawingNum;
    record.CurrVersRemID = doc.CurrentID;
    record.NextVersRemID = doc.NextID;
    record.PrevVersRemID = doc.PrevID;
    record.Version = doc.Version;
    record.Formats = doc.Formats;
    record.PostDate = doc.GetPostDate();
}

// A ".." is dropped, not resolved: "\Jobs\..\Plans" gives "Jobs/Plans". Skipping empty parts
// removes a leading separator and doubled ones.
QString CleanRemoteFolder(const QString& path)
{
    QStringList names;
    for (const QString& part : QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QString name = MakeValidFileName(part.trimmed());
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
            (name.size() == 2 && name[1] == QLatin1Char(':')))
            continue;
        names << name;
    }
    return names.join(QLatin1Char('/'));
}

void CSbvDnldDoc::SavePrefs(const QString& projId) const
{
    RProjPrefStore* store = GetProjPrefStore();
    if (!store || projId.isEmpty())
        return;
    // Preferences are written in the order they were added, so of two with the same name the later
    // is written last.
    for (const auto& [name, value] : Prefs)
        store->SetProjPref(projId, name, value, false);
}
