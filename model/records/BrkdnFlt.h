// The breakdown filter of the control panel and of a drawing's display filter: selects
// measurements by their breakdown values and doxels by their creator.
#pragma once

#include "model/records/TkoBrkdn.h"

#include <QHash>
#include <QSet>
#include <QString>

class CSbvDox;

class CSbvBrkdnFlt {
public:
    // 0 every doxel matches, 1 those that meet the criteria, 2 those that do not.
    enum : int { MatchAll = 0, MatchMet = 1, MatchNotMet = 2 };

    void SetRequired(int catId, const QString& code) { m_required.insert(catId, code); }
    void SetExcluded(int catId) { m_excluded.insert(catId); }
    bool GetRequired(int catId, QString& code) const;
    bool IsExcluded(int catId) const { return m_excluded.contains(catId); }
    // The criteria only; the mode stays.
    void Clear();
    bool IsActive() const;

    // A doxel by its creator and, for a takeoff measurement, its breakdown values (null for any
    // other kind). Without useMode the criteria alone are tested (mode 1).
    bool Match(const QString& creator, const CSbvTkoBrkdnArray* brkdns, bool useMode) const;
    // The same for a doxel of a drawing (defined with the doxels, model_doxels).
    bool Match(const CSbvDox& doxel, bool useMode) const;

    int Mode = MatchAll;
    int NoCreator = 0;  // only doxels without a creator can match
    QString Creator;    // when set, only doxels this user created can match

private:
    QHash<int, QString> m_required;  // category number to the code a measurement must carry
    QSet<int> m_excluded;            // categories a measurement must carry no value of
};
