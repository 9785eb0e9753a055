// Folder walking over the POSIX directory calls, never following symbolic links.
#include "foundation/PathVisit.h"

#include "foundation/PathFns.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <memory>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Walks name and pattern together, folding case on both sides. On a mismatch it goes back to the
// last '*' and lets that star take one more character, so earlier stars never need another try.
bool MatchFileNamePattern(const QString& name, const QString& pattern)
{
    // "*.*" needs this shortcut: the loop below would demand a real dot and refuse a name such as
    // "Makefile".
    if (pattern.isEmpty() || pattern == u"*" || pattern == u"*.*")
        return true;
    // Greedy match with one point of return for the last '*'.
    qsizetype n = 0;
    qsizetype p = 0;
    qsizetype starP = -1;
    qsizetype starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size()
                   && (pattern[p] == u'?'
                       || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++n;
            ++p;
        } else if (starP >= 0) {
            // For "abab.c" against "*ab.c", the star first takes nothing, "ab" matches, then 'a'
            // fails against '.'. The star takes one more character at a time until it holds "ab",
            // and the rest matches "ab.c".
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up here, so only stars, which can stand for nothing, may remain: "a"
    // matches "a**" but not "a?".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

namespace {

QString JoinPath(const QString& folder, const QString& name)
{
    QString path = folder;
    AppendPathPart(path, name);
    return path;
}

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

// The entries are read first and the folder closed before any is handed on, so a visitor
// may delete or add entries and deep trees do not hold one descriptor per level.
bool ReadFolder(const QString& folder, bool noFollow, std::vector<RFindData>& entries)
{
    // With O_NOFOLLOW the open fails when the last part of the path is a link. The folder the
    // caller named is opened without it, so a walk may start at a link to a folder.
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0);
    const int fd = ::open(QFile::encodeName(folder).constData(), flags);
    if (fd < 0)
        return false;
    // On success the DIR owns the descriptor and closedir closes both; only when fdopendir fails
    // must fd be closed by hand.
    std::unique_ptr<DIR, DirCloser> dir(fdopendir(fd));
    if (!dir) {
        ::close(fd);
        return false;
    }
    while (const dirent* entry = readdir(dir.get())) {
        const char* raw = entry->d_name;
        if (std::strcmp(raw, ".") == 0 || std::strcmp(raw, "..") == 0)
            continue;
        // Looked up relative to the open folder, not by path, so renaming the folder meanwhile
        // does no harm. The flag describes a link itself, which makes S_ISDIR false for a link to
        // a folder and sends it to OnFile. An entry that vanished since readdir is left out.
        struct stat st {};
        if (fstatat(dirfd(dir.get()), raw, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        RFindData data;
        data.name = QFile::decodeName(raw);
        data.isLink = S_ISLNK(st.st_mode);
        data.isFolder = S_ISDIR(st.st_mode);
        data.size = st.st_size;
        data.written = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec);
        entries.push_back(std::move(data));
    }
    return true;
}

}  // namespace

CRPathVisit::~CRPathVisit() = default;

// Sub-folders go through WalkFolder, not back through here, so the flag and pattern set once hold
// for the whole walk.
int CRPathVisit::Visit(const QString& folder, int recurse, const QString& pattern)
{
    m_recurse = recurse;
    m_pattern = pattern;
    return WalkFolder(folder, false);
}

// A folder that cannot be opened counts as empty and answers 1, so the walk goes on with its
// siblings.
int CRPathVisit::WalkFolder(const QString& folder, bool subFolder)
{
    std::vector<RFindData> entries;
    // A sub-folder swapped for a link after it was listed is not entered.
    if (!ReadFolder(folder, subFolder, entries))
        return 1;
    for (const RFindData& data : entries) {
        // The pattern applies to folders as well: with "*.txt" a sub-folder "docs" is neither
        // reported nor entered, even when recursing.
        if (!MatchFileNamePattern(data.name, m_pattern))
            continue;
        const int answer = data.isFolder ? OnFolder(folder, data) : OnFile(folder, data);
        if (answer == 0)
            return 0;
    }
    return 1;
}

int CRPathVisit::OnFile(const QString&, const RFindData&) { return 1; }

int CRPathVisit::OnFolder(const QString& folder, const RFindData& data)
{
    if (!m_recurse)
        return 1;
    return WalkFolder(JoinPath(folder, data.name), true);
}

int CRPathVisitCount::OnFile(const QString&, const RFindData&)
{
    ++files;
    return 1;
}

int CRPathVisitCount::OnFolder(const QString& folder, const RFindData& data)
{
    // Counted before the base class decides on entering it, so a folder counts without recursion
    // too. The totals are not reset between visits and add up.
    ++folders;
    return CRPathVisit::OnFolder(folder, data);
}

// Extensions are tested in OnFile and the pattern stays "*.*", so that every sub-folder is
// entered. The output is not cleared; new paths join those already in it.
int CRPathVisitList::Collect(const QString& folder, QStringList* output, const QString& extList)
{
    m_output = output;
    m_exts.clear();
    SplitExtList(extList, m_exts);
    if (m_exts.isEmpty() || !m_output)
        return 0;
    return Visit(folder, 1, QStringLiteral("*.*"));
}

int CRPathVisitList::OnFile(const QString& folder, const RFindData& data)
{
    if (!PathHasExtIn(data.name, m_exts))
        return 1;
    const QString path = JoinPath(folder, data.name);
    // The binary search needs the list already sorted by this same comparison, which includes
    // whatever the caller put in it beforehand.
    const auto at = std::lower_bound(m_output->begin(), m_output->end(), path,
                                     [](const QString& a, const QString& b) {
                                         return a.compare(b, Qt::CaseInsensitive) < 0;
                                     });
    m_output->insert(at, path);
    return 1;
}

int CRPathVisitPurge::OnFile(const QString& folder, const RFindData& data)
{
    // unlink removes a link itself; failures are passed over.
    ::unlink(QFile::encodeName(JoinPath(folder, data.name)).constData());
    return 1;
}

int CRPathVisitPurge::OnFolder(const QString& folder, const RFindData& data)
{
    if (!m_recurse)
        return 1;
    // The contents go first because rmdir removes only an empty folder; one that still holds an
    // entry stays. The folder passed to Visit is itself never removed.
    const int result = CRPathVisit::OnFolder(folder, data);
    if (result != 0)
        ::rmdir(QFile::encodeName(JoinPath(folder, data.name)).constData());
    return result;
}
