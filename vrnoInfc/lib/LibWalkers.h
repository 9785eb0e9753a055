// Two folder walkers of the library: one copies what it meets into a destination folder, the
// other collects the names of the files its pattern lets through.
#pragma once

#include "foundation/PathVisit.h"

#include <QStringList>

class CRPathVisitCopy : public CRPathVisit {
public:
    CRPathVisitCopy(const QString& destination, bool overwrite);

    // Copies the file unless the destination has one of that name and overwriting is off.
    int OnFile(const QString& folder, const RFindData& data) override;
    // Mirrors the sub-folder in the destination and walks into it when recursing.
    int OnFolder(const QString& folder, const RFindData& data) override;

    int m_overwrite;
    QString m_destination;
};

class CRPathVisitListPat : public CRPathVisit {
public:
    // The names (without folder) in ascending order ignoring case; a name equal to one present
    // goes before it.
    int OnFile(const QString& folder, const RFindData& data) override;

    QStringList* m_names = nullptr;  // the caller's, set before the walk
};

// Joins a folder and a name with a separator unless the folder ends with one.
QString JoinPathPart(const QString& folder, const QString& name);
