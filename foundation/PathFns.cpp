// Path parts, path texts, extension lists, folders and temporary files.
#include "foundation/PathFns.h"

#include "foundation/SysUtil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace {

// Takes paths apart, rebuilds and compares them, and handles the file names, folders, temporary
// files and shortcuts that go with them. Two parsers form the core: ParseNext reads one part
// forwards from a cursor and ParsePrev reads one backwards from a length, and the functions that
// strip, root, resolve or relate paths are built on their part kinds. Both slash characters count
// as separators on input, while rebuilt paths use kPathSep. Most of this is pure text work; the
// functions for existence, times, folder creation, canonical paths and drive type ask the file
// system.
bool IsAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// A drive is only ever the first two characters: on Linux "x:y" later in a path is a name.
bool StartsWithDrive(const QString& path)
{
    return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == u':';
}

// Whether a part may begin at index i (start, after a separator or after a drive).
bool IsPartStart(const QString& path, qsizetype i)
{
    return i == 0 || IsPathSep(path[i - 1]) || (i == 2 && StartsWithDrive(path));
}

QString SysErrorText(int err)
{
    QString text;
    FormatSysError(&text, err);
    return text;
}

}  // namespace

bool IsPathSep(QChar c) { return c == u'\\' || c == u'/'; }

// Reads the part at the cursor and moves the cursor past it; at the end of the path the part comes
// back as constructed, which callers take as End. "a/../b" gives Name a, Sep, Parent, Name b.
CRPathPart CRPathPart::ParseNext(const QString& path, qsizetype& cursor)
{
    CRPathPart part;
    const qsizetype n = path.size();
    if (cursor < 0)
        cursor = 0;
    if (cursor >= n)
        return part;
    const QChar c = path[cursor];
    if (IsPathSep(c)) {
        // Exactly two separators make one DoubleSep, so a run of three reads as DoubleSep and then
        // Sep.
        const bool twice = cursor + 1 < n && IsPathSep(path[cursor + 1]);
        part.kind = twice ? DoubleSep : Sep;
        cursor += twice ? 2 : 1;
        return part;
    }
    // Only tried at the very start. The text is the letter alone; AppendTo puts the colon back.
    if (cursor == 0 && StartsWithDrive(path)) {
        part.kind = Drive;
        part.text = path.left(1);
        cursor = 2;
        return part;
    }
    // The dot parts include their separator. A "." or ".." that ends the path has none and is read
    // as a Name, which callers must allow for.
    if (c == u'.' && cursor + 1 < n && IsPathSep(path[cursor + 1])) {
        part.kind = Current;
        cursor += 2;
        return part;
    }
    if (c == u'.' && cursor + 2 < n && path[cursor + 1] == u'.' && IsPathSep(path[cursor + 2])) {
        part.kind = Parent;
        cursor += 3;
        return part;
    }
    qsizetype end = cursor;
    while (end < n && !IsPathSep(path[end]))
        ++end;
    part.kind = Name;
    part.text = path.mid(cursor, end - cursor);
    cursor = end;
    return part;
}

// Reads the part that ends at the given length, looking only at the characters before it. A
// negative length, or one beyond the path, stands for the whole path, which is why callers start
// with -1.
CRPathPart CRPathPart::ParsePrev(const QString& path, qsizetype& length)
{
    CRPathPart part;
    if (length < 0 || length > path.size())
        length = path.size();
    if (length == 0)
        return part;
    const qsizetype len = length;
    const QChar last = path[len - 1];
    if (IsPathSep(last)) {
        // The part-start test keeps a name ending in a dot intact: "a./" is the name "a." and a
        // separator, not "a" and "./".
        if (len >= 2 && path[len - 2] == u'.' && IsPartStart(path, len - 2)) {
            part.kind = Current;
            length = len - 2;
        } else if (len >= 3 && path[len - 2] == u'.' && path[len - 3] == u'.'
                   && IsPartStart(path, len - 3)) {
            part.kind = Parent;
            length = len - 3;
        } else if (len >= 2 && IsPathSep(path[len - 2])) {
            part.kind = DoubleSep;
            length = len - 2;
        } else {
            part.kind = Sep;
            length = len - 1;
        }
        return part;
    }
    if (len == 2 && StartsWithDrive(path)) {
        part.kind = Drive;
        part.text = path.left(1);
        return part;
    }
    qsizetype start = len;
    // Walks back to a separator, the start of the path or the end of a drive, so "C:ab" yields the
    // name "ab".
    while (start > 0 && !IsPartStart(path, start))
        --start;
    part.kind = Name;
    part.text = path.mid(start, len - start);
    length = start;
    return part;
}

// Separators compare by kind only, so "\" equals "/". Drive letters ignore case, but names must
// match exactly, as on Linux.
bool CRPathPart::Equals(const CRPathPart& other) const
{
    if (kind != other.kind)
        return false;
    if (kind == Drive)
        return text.compare(other.text, Qt::CaseInsensitive) == 0;
    if (kind == Name)
        return text == other.text;
    return true;
}

// Current and Parent bring their own separator, while a Name brings none and relies on a following
// Sep part. Appending all parts of a path in order rebuilds it with uniform separators.
void CRPathPart::AppendTo(QString& path) const
{
    switch (kind) {
    case Drive:
        path += text + u':';
        break;
    case DoubleSep:
        path += kPathSep;
        path += kPathSep;
        break;
    case Sep:
        path += kPathSep;
        break;
    case Current:
        path += u'.';
        path += kPathSep;
        break;
    case Parent:
        path += QStringLiteral("..");
        path += kPathSep;
        break;
    case Name:
        path += text;
        break;
    default:
        break;
    }
}

QString CRPathPart::GetName() const
{
    return kind == Name || kind == Drive ? text : QString();
}

void AppendPathPart(QString& path, const QString& name)
{
    // An empty path gets no separator, as that would turn a relative name into a rooted one.
    if (!path.isEmpty() && !IsPathSep(path.back()))
        path += kPathSep;
    path += name;
}

// Empty when the path ends with a separator or is only a drive. A closing ".." without a separator
// is returned as a name.
QString GetPathFileName(const QString& path)
{
    qsizetype len = -1;
    const CRPathPart last = CRPathPart::ParsePrev(path, len);
    return last.kind == CRPathPart::Name ? last.text : QString();
}

// Removes the last name with the separator before it: "/a/b" becomes "/a", and "/a" becomes "/". A
// path that ends in a separator loses only that, so "a/b/" becomes "a/b" and needs a second call
// to lose the name.
void StripPathName(QString& path)
{
    qsizetype len = -1;
    const CRPathPart last = CRPathPart::ParsePrev(path, len);
    if (last.kind == CRPathPart::Name) {
        path.truncate(len);
        qsizetype before = len;
        // The separator that begins a rooted path is the root itself and stays.
        if (CRPathPart::ParsePrev(path, before).kind == CRPathPart::Sep && before > 0)
            path.truncate(before);
    } else if (last.kind == CRPathPart::Sep && len > 0) {
        path.truncate(len);
    }
}

void StripPathSlash(QString& path)
{
    // The size test keeps a lone root separator.
    if (path.size() > 1 && IsPathSep(path.back()))
        path.chop(1);
}

void SetPathSeparators(QString& path, bool backslash)
{
    const QChar to = backslash ? u'\\' : u'/';
    for (QChar& c : path) {
        if (IsPathSep(c))
            c = to;
    }
}

// Returns the index of the dot itself. The search stops at a separator or colon, so the dot in
// "/x.d/file" is not taken. A leading dot does count: ".profile" gives 0.
qsizetype FindPathExt(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path[i];
        if (c == u'.')
            return i;
        if (IsPathSep(c) || c == u':')
            break;
    }
    return -1;
}

void StripPathExt(QString& path)
{
    const qsizetype dot = FindPathExt(path);
    if (dot >= 0)
        path.truncate(dot);
}

void InsertBeforeExt(QString& path, const QString& text)
{
    const qsizetype dot = FindPathExt(path);
    path.insert(dot >= 0 ? dot : path.size(), text);
}

bool FileExists(const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); }

bool GetFileTimes(const QString& path, QDateTime* created, QDateTime* accessed,
                  QDateTime* written)
{
    QFile file(path);
    // The file has to open for reading, so one the user may not read fails even if its times could
    // be had.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    const QFileInfo info(path);
    if (created) {
        *created = info.fileTime(QFileDevice::FileBirthTime);
        // Not every file system records a birth time. The metadata change time used in its place
        // also moves with later changes such as new permissions.
        if (!created->isValid())
            *created = info.fileTime(QFileDevice::FileMetadataChangeTime);
    }
    if (accessed)
        *accessed = info.fileTime(QFileDevice::FileAccessTime);
    if (written)
        *written = info.fileTime(QFileDevice::FileModificationTime);
    return (!created || created->isValid()) && (!accessed || accessed->isValid())
           && (!written || written->isValid());
}

// Adds to the list without clearing it, unlike SplitListToSet. Spaces around an item are kept as
// part of it.
void SplitExtList(const QString& text, QStringList& list)
{
    for (const QString& item : text.split(u';', Qt::SkipEmptyParts))
        list.append(item);
}

bool PathHasExtIn(const QString& path, const QStringList& list, int* index)
{
    const qsizetype dot = FindPathExt(path);
    if (dot < 0)
        return false;
    // The dot is left out, so list items must come without one: "a.TXT" matches "txt". Of equal
    // items the first gives the index, which is untouched when nothing matches.
    const QString ext = path.mid(dot + 1);
    for (int i = 0; i < list.size(); ++i) {
        if (ext.compare(list[i], Qt::CaseInsensitive) == 0) {
            if (index)
                *index = i;
            return true;
        }
    }
    return false;
}

void SplitListToSet(const QString& text, QSet<QString>& set)
{
    set.clear();
    for (const QString& item : text.split(u';', Qt::SkipEmptyParts))
        set.insert(item);
}

// Accepts the extension with or without its dot, but unlike PathHasExtIn it is case-sensitive.
bool ExtSetHas(const QSet<QString>& set, const QString& ext)
{
    return set.contains(ext.startsWith(u'.') ? ext.mid(1) : ext);
}

// Refuses the punctuation that Windows bars from file names, although Linux itself would accept
// most of it.
bool IsValidFileNameChar(QChar c)
{
    switch (c.unicode()) {
    case u'"':
    case u'*':
    case u'/':
    case u':':
    case u'<':
    case u'>':
    case u'?':
    case u'\\':
    case u'|':
        return false;
    default:
        return true;
    }
}

// Empty text passes, so callers that need a name must test for that themselves.
bool IsValidFileName(const QString& text, int* index)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!IsValidFileNameChar(text[i])) {
            if (index)
                *index = int(i);
            return false;
        }
    }
    return true;
}

// Drops the refused characters instead of replacing them: "a: b?" becomes "a b". The result is
// empty if nothing else was there.
QString MakeValidFileName(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (IsValidFileNameChar(c))
            out += c;
    }
    return out.trimmed();
}

QString GetUserTempFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                           + QStringLiteral("/Veltrano/Temp");
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    // Limits the folder to its owner. This is repeated on each call because the folder may already
    // exist with wider permissions.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ExeOwner);
    return folder;
}

bool MakeTempFileName(const QString& prefix, QString& out, const QString& suffix)
{
    QTemporaryFile file(GetUserTempFolder() + u'/' + MakeValidFileName(prefix)
                        + QStringLiteral("XXXXXX") + MakeValidFileName(suffix));
    // Without this the file would be deleted when the object goes out of scope. The empty file
    // stays on disk and holds the name, and removing it is up to the caller.
    file.setAutoRemove(false);
    if (!file.open())
        return false;
    out = file.fileName();
    return true;
}

void MakeNumberedFileName(QString& path)
{
    if (!FileExists(path))
        return;
    const qsizetype dot = FindPathExt(path);
    const QString stem = dot >= 0 ? path.left(dot) : path;
    const QString ext = dot >= 0 ? path.mid(dot) : QString();
    // Numbering starts at 2 with at least two digits: "plan.txt" becomes "plan02.txt", then
    // "plan03.txt". The name is tested but no file is created.
    for (int n = 2;; ++n) {
        const QString candidate = stem + QString::asprintf("%02d", n) + ext;
        if (!FileExists(candidate)) {
            path = candidate;
            return;
        }
    }
}

QString GetDesktopFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

namespace {

// Desktop-entry string escapes.
QString EscapeEntryValue(const QString& text)
{
    QString out;
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default: out += c; break;
        }
    }
    return out;
}

// One Exec argument, quoted so that the launcher passes it unchanged.
QString QuoteExecArg(const QString& arg)
{
    QString out = QStringLiteral("\"");
    for (QChar c : arg) {
        // These four characters stay special inside double quotes and need a backslash. A percent
        // sign would start a field code, so it is doubled.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        if (c == u'%')
            out += u'%';
        out += c;
    }
    return out + u'"';
}

}  // namespace

bool CreateShortcut(const QString& target, const QString& folder, const QString& description,
                    const QString& arguments)
{
    QString path = folder.isEmpty() ? GetDesktopFolder() : folder;
    // The description also becomes the file name, so one made up only of refused characters fails.
    // An existing entry of the same name is overwritten.
    const QString name = MakeValidFileName(description);
    if (path.isEmpty() || name.isEmpty())
        return false;
    AppendPathPart(path, name + QStringLiteral(".desktop"));
    QString exec = QuoteExecArg(target);
    // The arguments are not quoted, so that several of them stay separate; only the percent signs
    // are doubled.
    if (!arguments.isEmpty())
        exec += u' ' + QString(arguments).replace(u'%', QStringLiteral("%%"));
    // Exec is escaped twice, once as a quoted argument and once as an entry string: "$" becomes
    // "\$" and is written as "\\$". Both values go into a single arg() call, because chained calls
    // would also replace a "%2" inside the description.
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n")
                              .arg(EscapeEntryValue(description), EscapeEntryValue(exec));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = entry.toUtf8();
    if (file.write(bytes) != bytes.size())
        return false;
    file.close();
    // Desktops only launch entries that are executable.
    return file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

QString MakeCanonicalPath(const QString& path)
{
    QString clean = path;
    SetPathSeparators(clean, false);
    clean = QDir::cleanPath(QDir::current().absoluteFilePath(clean));
    // Resolve links in the part that exists; the rest is kept as cleaned text.
    QString existing = clean;
    QString rest;
    // Moves missing names from the end of the path into rest. If only "/a" of "/a/b/c" exists,
    // existing ends as "/a" and rest as "/b/c".
    while (!QFileInfo::exists(existing) && existing.size() > 1) {
        const qsizetype cut = existing.lastIndexOf(u'/');
        rest.prepend(existing.mid(cut));
        existing.truncate(cut > 0 ? cut : 1);
    }
    const QString real = QFileInfo(existing).canonicalFilePath();
    if (real.isEmpty())
        return clean;
    // rest already starts with a slash, so joining it to a bare root would give two.
    return real == QStringLiteral("/") && !rest.isEmpty() ? rest : real + rest;
}

bool PathStartsWith(const QString& prefix, const QString& path)
{
    if (prefix.isEmpty() || path.isEmpty())
        return false;
    const QString root = MakeCanonicalPath(prefix);
    const QString full = MakeCanonicalPath(path);
    if (!full.startsWith(root))
        return false;
    // The match must end at a name boundary: "/a/b" is a prefix of "/a/b/c" but not of "/a/bc". A
    // path counts as starting with itself, and the root already ends in its slash.
    return full.size() == root.size() || root.endsWith(u'/') || full[root.size()] == u'/';
}

// Accepts only names joined by single separators, so a drive, a leading separator, "//", "./" and
// "../" all fail. A closing separator is allowed.
bool IsPlainRelPath(const QString& path)
{
    if (path.isEmpty())
        return false;
    qsizetype cursor = 0;
    bool first = true;
    for (;;) {
        const CRPathPart part = CRPathPart::ParseNext(path, cursor);
        if (part.kind == CRPathPart::End)
            return true;
        const bool separator = part.kind == CRPathPart::Sep && !first;
        // A "." or ".." at the very end arrives as a Name and has to be refused by its text.
        const bool name = part.kind == CRPathPart::Name && part.text != u"." && part.text != u"..";
        if (!separator && !name)
            return false;
        first = false;
    }
}

bool GetPathRoot(const QString& path, QString& root)
{
    qsizetype cursor = 0;
    const CRPathPart first = CRPathPart::ParseNext(path, cursor);
    if (first.kind == CRPathPart::Drive) {
        root = first.text + u':';
        return true;
    }
    // For a network path the root is the two separators and the server name, without the share.
    if (first.kind == CRPathPart::DoubleSep) {
        const CRPathPart server = CRPathPart::ParseNext(path, cursor);
        if (server.kind != CRPathPart::Name)
            return false;
        root = QString(2, kPathSep) + server.text;
        return true;
    }
    if (first.kind == CRPathPart::Sep) {
        root = QString(1, kPathSep);
        return true;
    }
    return false;
}

// A relative path has no root and gives DRIVE_UNKNOWN. The path itself need not exist, since its
// nearest existing folder is the one examined.
int GetPathDriveType(const QString& path)
{
    QString root;
    if (!GetPathRoot(path, root))
        return DRIVE_UNKNOWN;
    QString folder = path;
    if (!TrimToExistingFolder(folder))
        return DRIVE_NO_ROOT_DIR;
    struct statfs fs {};
    if (statfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return DRIVE_NO_ROOT_DIR;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x73757245UL:  // Coda
    case 0x5346414FUL:  // AFS
    case 0x01021997UL:  // 9P
    case 0x00C36400UL:  // Ceph
        return DRIVE_REMOTE;
    case 0x9660UL:      // ISO 9660
    case 0x15013346UL:  // UDF
        return DRIVE_CDROM;
    case 0x01021994UL:  // tmpfs
    case 0x858458F6UL:  // ramfs
        return DRIVE_RAMDISK;
    // Any type not listed counts as fixed, including removable media such as a USB stick with FAT.
    default:
        return DRIVE_FIXED;
    }
}

// Shortens the path until it names a folder: "/a/b/c.txt" becomes "/a" if only that exists. The
// caller's string is shortened even when the result is false.
bool TrimToExistingFolder(QString& path)
{
    for (;;) {
        if (!path.isEmpty() && QFileInfo(path).isDir())
            return true;
        qsizetype len = -1;
        const int kind = CRPathPart::ParsePrev(path, len).kind;
        if (kind != CRPathPart::Name && kind != CRPathPart::Sep)
            return false;
        const qsizetype before = path.size();
        StripPathName(path);
        // A path that can shrink no further, such as a lone separator, would otherwise loop for
        // ever.
        if (path.size() == before)
            return false;
    }
}

bool CreateFolderPath(const QString& path, QString* error)
{
    // Without this test the loop would meet End at once and report success.
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("Unable to create \"\" (%1)").arg(SysErrorText(ENOENT));
        return false;
    }
    QString sofar;
    qsizetype cursor = 0;
    for (;;) {
        const CRPathPart part = CRPathPart::ParseNext(path, cursor);
        if (part.kind == CRPathPart::End)
            return true;
        part.AppendTo(sofar);
        // Only a name completes a folder: "/a/b" is checked as "/a" and then as "/a/b". Levels
        // made before a failure are left in place.
        if (part.kind != CRPathPart::Name)
            continue;
        const QFileInfo info(sofar);
        if (info.exists()) {
            if (info.isDir())
                continue;
            if (error)
                *error = QStringLiteral("\"%1\"exists but isn't a folder").arg(sofar);
            return false;
        }
        if (::mkdir(QFile::encodeName(sofar).constData(), 0777) != 0) {
            // Saved at once because the check below makes system calls that may change errno. That
            // check also uses a new QFileInfo, as the one above has cached its answer.
            const int err = errno;
            // Another process may have made it meanwhile.
            if (err == EEXIST && QFileInfo(sofar).isDir())
                continue;
            if (error)
                *error = QStringLiteral("Unable to create \"%1\" (%2)").arg(sofar, SysErrorText(err));
            return false;
        }
    }
}

// Treats base as a folder: "/a/b/c" with "../d" gives "/a/b/d". out is written last and only on
// success.
bool ResolveRelPath(const QString& base, const QString& rel, QString& out)
{
    QString folder = base;
    qsizetype len = -1;
    if (CRPathPart::ParsePrev(folder, len).kind == CRPathPart::Sep && len > 0)
        folder.truncate(len);
    if (folder.isEmpty())
        return false;
    qsizetype cursor = 0;
    for (;;) {
        // ParseNext moves the cursor whatever it finds, so the position is kept to give back a
        // part that is not "../".
        const qsizetype at = cursor;
        if (CRPathPart::ParseNext(rel, cursor).kind != CRPathPart::Parent) {
            cursor = at;
            break;
        }
        qsizetype nameStart = -1;
        if (CRPathPart::ParsePrev(folder, nameStart).kind != CRPathPart::Name)
            return false;
        // Each "../" removes a name and one separator. Climbing above the root fails, and so does
        // removing the server of a network path, where a DoubleSep comes before the name.
        qsizetype sepStart = nameStart;
        if (CRPathPart::ParsePrev(folder, sepStart).kind != CRPathPart::Sep)
            return false;
        folder.truncate(sepStart);
    }
    QString result = folder;
    // Climbing from "/a" leaves the folder empty, and the separator added here makes it the root
    // again.
    if (result.isEmpty() || !IsPathSep(result.back()))
        result += kPathSep;
    const qsizetype at = cursor;
    // One leading "./" is dropped; later dot parts are copied as they stand.
    if (CRPathPart::ParseNext(rel, cursor).kind != CRPathPart::Current)
        cursor = at;
    for (;;) {
        const CRPathPart part = CRPathPart::ParseNext(rel, cursor);
        if (part.kind == CRPathPart::End)
            break;
        part.AppendTo(result);
    }
    out = result;
    return true;
}

// Skips the parts both paths share, climbs once for each name left in base and appends the rest of
// path. Base "/a/b/c" and path "/a/x/y" give "../../x/y", which ResolveRelPath turns back into the
// full path.
bool MakeRelPath(const QString& base, const QString& path, QString& out)
{
    qsizetype cb = 0;
    qsizetype cp = 0;
    CRPathPart pb = CRPathPart::ParseNext(base, cb);
    CRPathPart pp = CRPathPart::ParseNext(path, cp);
    const bool rooted = pb.kind == CRPathPart::Drive || pb.kind == CRPathPart::DoubleSep
                        || pb.kind == CRPathPart::Sep;
    if (!rooted || !pb.Equals(pp))
        return false;
    const bool network = pb.kind == CRPathPart::DoubleSep;
    int namesPassed = 0;
    for (;;) {
        pb = CRPathPart::ParseNext(base, cb);
        pp = CRPathPart::ParseNext(path, cp);
        if (pb.kind == CRPathPart::End && pp.kind == CRPathPart::End)
            return false;
        if (!pb.Equals(pp))
            break;
        if (pb.kind == CRPathPart::Name)
            ++namesPassed;
        else if (pb.kind != CRPathPart::Sep)
            return false;
    }
    // A network path shares nothing until the server name matches.
    if (network && namesPassed == 0)
        return false;
    if (pp.kind == CRPathPart::Sep)
        pp = CRPathPart::ParseNext(path, cp);
    // Nothing is left when path is base itself or a folder above it, and such a pair gives no
    // relative path.
    if (pp.kind == CRPathPart::End)
        return false;
    int up = 0;
    for (; pb.kind != CRPathPart::End; pb = CRPathPart::ParseNext(base, cb)) {
        if (pb.kind == CRPathPart::Name)
            ++up;
    }
    QString result;
    // A path below base starts with "./": "/a" and "/a/b" give "./b".
    if (up == 0) {
        CRPathPart{QString(), CRPathPart::Current}.AppendTo(result);
    }
    for (int i = 0; i < up; ++i)
        CRPathPart{QString(), CRPathPart::Parent}.AppendTo(result);
    for (; pp.kind != CRPathPart::End; pp = CRPathPart::ParseNext(path, cp))
        pp.AppendTo(result);
    out = result;
    return true;
}

qsizetype CommonPathPrefixLen(const QString& a, const QString& b)
{
    qsizetype n = 0;
    const qsizetype most = std::min(a.size(), b.size());
    while (n < most && a[n] == b[n])
        ++n;
    qsizetype len = n;
    // The equal characters may stop inside a name, so the length goes back to where that name
    // starts: "/a/bc" and "/a/bd" share 4 characters but give 3, the length of "/a/". A stretch
    // that ends in a separator is kept whole.
    const int kind = CRPathPart::ParsePrev(a, len).kind;
    if (kind == CRPathPart::Sep || kind == CRPathPart::DoubleSep)
        return n;
    return len;
}
