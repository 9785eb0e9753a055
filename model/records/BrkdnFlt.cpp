// Matching doxels against the breakdown filter.
#include "model/records/BrkdnFlt.h"

// Decides whether a doxel passes a filter made of a creator test, required codes and excluded
// categories. Match checks the creator first, then the breakdown values, and applies the mode
// last.
bool CSbvBrkdnFlt::GetRequired(int catId, QString& code) const
{
    const auto it = m_required.constFind(catId);
    if (it == m_required.constEnd())
        return false;
    code = it.value();
    return true;
}

void CSbvBrkdnFlt::Clear()
{
    NoCreator = 0;
    Creator.clear();
    m_required.clear();
    m_excluded.clear();
}

bool CSbvBrkdnFlt::IsActive() const
{
    return NoCreator || !Creator.isEmpty() || !m_required.isEmpty() || !m_excluded.isEmpty();
}

bool CSbvBrkdnFlt::Match(const QString& creator, const CSbvTkoBrkdnArray* brkdns, bool useMode) const
{
    const int mode = useMode ? Mode : MatchMet;
    if (mode == MatchAll)
        return true;
    // Without breakdown values, required codes cannot be met, but exclusions are.
    bool result = m_required.isEmpty();
    if ((NoCreator && !creator.isEmpty()) || (!Creator.isEmpty() && Creator != creator)) {
        result = false;
    } else if (brkdns && (!m_required.isEmpty() || !m_excluded.isEmpty())) {
        result = true;
        int met = 0;
        for (const auto& value : *brkdns) {
            if (m_excluded.contains(value->CatID)) {
                result = false;
                break;
            }
            const auto it = m_required.constFind(value->CatID);
            if (it == m_required.constEnd())
                continue;
            ++met;
            if (value->Code != it.value()) {
                result = false;
                break;
            }
        }
        // Catches required categories with no value: two required and one found gives 1 < 2, so no
        // match.
        if (met < m_required.size())
            result = false;
    }
    // Mode 2 also turns a failed creator test into a match.
    return mode == MatchNotMet ? !result : result;
}
