// The copying and the name-listing folder walkers.
#include "vrnoInfc/lib/LibWalkers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

// Copies or lists the files that a folder walk hands over one at a time. The copying walker holds
// its current target folder in a member, moves it one level down around the walk of a sub-folder
// and puts it back afterwards, so files always land at the depth they came from. The listing
// walker inserts into a list that belongs to the caller.
QString JoinPathPart(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

CRPathVisitCopy::CRPathVisitCopy(const QString& destination, bool overwrite)
    : m_overwrite(overwrite ? 1 : 0), m_destination(destination)
{
}

int CRPathVisitCopy::OnFile(const QString& folder, const RFindData& data)
{
    const QString source = JoinPathPart(folder, data.name);
    const QString target = JoinPathPart(m_destination, data.name);
    if (m_overwrite || !QFileInfo::exists(target)) {
        // Replacing: the old file goes only once the new copy is complete beside it.
        const QString part = target + QStringLiteral(".copying");
        // QFile::copy refuses to write over an existing file, so a part file left by an
        // interrupted copy would block this one.
        QFile::remove(part);
        if (QFile::copy(source, part)) {
            QFile::remove(target);
            if (!QFile::rename(part, target))
                QFile::remove(part);
        }
    }
    return 1;
}

int CRPathVisitCopy::OnFolder(const QString& folder, const RFindData& data)
{
    if (!m_recurse)
        return 1;
    const QString saved = m_destination;
    m_destination = JoinPathPart(m_destination, data.name);
    if (!QFileInfo(m_destination).isDir())
        QDir().mkpath(m_destination);
    const int result = CRPathVisit::OnFolder(folder, data);
    m_destination = saved;
    return result;
}

int CRPathVisitListPat::OnFile(const QString&, const RFindData& data)
{
    if (!m_names)
        return 1;
    // The binary search needs a list already in this order, so names present before the walk must
    // be sorted ignoring case.
    const auto at = std::lower_bound(m_names->begin(), m_names->end(), data.name, [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    m_names->insert(at, data.name);
    return 1;
}
