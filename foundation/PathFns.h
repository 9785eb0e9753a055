// Path texts: the tokenizer of path parts and the join, split, relative-path, extension-list,
// folder and temporary-file operations built on it.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class QDateTime;

// Both '\' and '/' separate parts when a path is read; the library writes '/'.
inline constexpr char16_t kPathSep = u'/';

bool IsPathSep(QChar c);

// One part of a path as the tokenizer reads it.
class CRPathPart {
public:
    enum Kind : int {
        End = 0,
        Drive = 1,      // "X:" at the very start of a path; text is the letter
        DoubleSep = 2,  // two separators (start of a network path)
        Sep = 3,
        Current = 4,    // "." followed by a separator
        Parent = 5,     // ".." followed by a separator
        Name = 6,       // up to the next separator or the end ("." or ".." at the end too)
    };

    QString text;
    int kind = End;

    // The part at the cursor; the cursor moves past it (it stays at the end).
    static CRPathPart ParseNext(const QString& path, qsizetype& cursor);
    // The last part of the first `length` characters (all of them when negative); length
    // becomes the index where that part begins, except that a drive leaves it unchanged.
    static CRPathPart ParsePrev(const QString& path, qsizetype& length);

    // Same kind, and for drives the same letter ignoring case, for names the same text.
    bool Equals(const CRPathPart& other) const;
    void AppendTo(QString& path) const;
    // The text of a name or drive part; a null text for every other kind.
    QString GetName() const;
};

void AppendPathPart(QString& path, const QString& name);
QString GetPathFileName(const QString& path);
// Removes a last name and the separator before it, or a trailing separator alone; a root
// separator stays.
void StripPathName(QString& path);
void StripPathSlash(QString& path);
void SetPathSeparators(QString& path, bool backslash);
// Index of the extension's '.', or -1.
qsizetype FindPathExt(const QString& path);
void StripPathExt(QString& path);
void InsertBeforeExt(QString& path, const QString& text);

bool FileExists(const QString& path);
// Local times of the file; false when it cannot be opened for reading. Creation falls back to
// the last status change where the file system keeps no birth time.
bool GetFileTimes(const QString& path, QDateTime* created, QDateTime* accessed,
                  QDateTime* written);

// ';'-separated extension lists (no dots) and sets.
void SplitExtList(const QString& text, QStringList& list);
bool PathHasExtIn(const QString& path, const QStringList& list, int* index = nullptr);
void SplitListToSet(const QString& text, QSet<QString>& set);
bool ExtSetHas(const QSet<QString>& set, const QString& ext);

bool IsValidFileNameChar(QChar c);
bool IsValidFileName(const QString& text, int* index = nullptr);
QString MakeValidFileName(const QString& text);

// The user's own temporary folder (mode 0700), created when missing.
QString GetUserTempFolder();
// Creates a new empty file there, exclusively and readable by the user alone; the name is the
// prefix, a unique part and the suffix (for example ".txt").
bool MakeTempFileName(const QString& prefix, QString& out, const QString& suffix = {});
// When the file exists: stem, a two-digit counter from 02 and the extension, until free.
void MakeNumberedFileName(QString& path);

QString GetDesktopFolder();
// A desktop launcher "<folder>/<description>.desktop" running the target with the arguments;
// the desktop folder when folder is empty.
bool CreateShortcut(const QString& target, const QString& folder, const QString& description,
                    const QString& arguments);

// Absolute, cleaned, '/'-separated, with symbolic links of its existing part resolved.
QString MakeCanonicalPath(const QString& path);
// Whether the path lies in the prefix folder (or is it), both made canonical and compared
// case-sensitively part by part.
bool PathStartsWith(const QString& prefix, const QString& path);
// Names and single separators only, not beginning with a separator, no "." or "..".
bool IsPlainRelPath(const QString& path);
// "X:" for a drive path, "//server" for a network path, "/" for a rooted path.
bool GetPathRoot(const QString& path, QString& root);

enum : int {
    DRIVE_UNKNOWN = 0,
    DRIVE_NO_ROOT_DIR = 1,
    DRIVE_REMOVABLE = 2,
    DRIVE_FIXED = 3,
    DRIVE_REMOTE = 4,
    DRIVE_CDROM = 5,
    DRIVE_RAMDISK = 6,
};
// The kind of file system holding the path (its deepest existing folder).
int GetPathDriveType(const QString& path);

// Cuts the path back, part by part, to a folder that exists; false when none does.
bool TrimToExistingFolder(QString& path);
// Creates the folder and every missing folder above it; on failure the error says why.
bool CreateFolderPath(const QString& path, QString* error);
// Joins a base folder and a relative path whose leading ".." parts climb the base; false
// when they climb above it or the base is empty.
bool ResolveRelPath(const QString& base, const QString& rel, QString& out);
// The relative path from a base folder to a path on the same root ("../x", "./x"); false
// when the roots differ or the path is the base or above it.
bool MakeRelPath(const QString& base, const QString& path, QString& out);
// Length of the common start of two paths, cut back to a part boundary.
qsizetype CommonPathPrefixLen(const QString& a, const QString& b);
