// Folder walker and its three ready-made kinds: count, list by extension, purge.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// One entry of a folder as the walker met it. A symbolic link is never a folder here: it is
// reported as a file, so no walker follows one out of the tree or round a loop.
struct RFindData {
    QString name;
    bool isFolder = false;
    bool isLink = false;
    qint64 size = 0;
    QDateTime written;
};

// Whether a file name matches a pattern of '*' and '?' (ignoring case); "*" and "*.*" match
// every name.
bool MatchFileNamePattern(const QString& name, const QString& pattern);

// Walks the entries of a folder that match the pattern ("." and ".." skipped), in the order
// the file system gives them. Each answer of 0 stops the whole walk, which then returns 0.
class CRPathVisit {
public:
    virtual ~CRPathVisit();

    // Stores the flag and the pattern, then walks; 1 when every entry was visited.
    virtual int Visit(const QString& folder, int recurse, const QString& pattern);
    virtual int OnFile(const QString& folder, const RFindData& data);
    // Walks into the sub-folder when recursing and answers that walk's result; else 1.
    virtual int OnFolder(const QString& folder, const RFindData& data);

protected:
    int m_recurse = 0;
    QString m_pattern;

private:
    int WalkFolder(const QString& folder, bool subFolder);
};

class CRPathVisitCount : public CRPathVisit {
public:
    int OnFile(const QString& folder, const RFindData& data) override;
    int OnFolder(const QString& folder, const RFindData& data) override;

    int files = 0;
    int folders = 0;
};

// Collects the full paths of files whose extension is in a ';' list, below a folder and all
// its sub-folders, into the caller's list kept sorted ignoring case.
class CRPathVisitList : public CRPathVisit {
public:
    // 0 when the extension list is empty (nothing is walked).
    int Collect(const QString& folder, QStringList* output, const QString& extList);
    int OnFile(const QString& folder, const RFindData& data) override;

private:
    QStringList m_exts;
    QStringList* m_output = nullptr;
};

// Deletes the files and, when recursing, the emptied sub-folders. Links are deleted
// themselves, never what they point at.
class CRPathVisitPurge : public CRPathVisit {
public:
    int OnFile(const QString& folder, const RFindData& data) override;
    int OnFolder(const QString& folder, const RFindData& data) override;
};
