// A takeoff measurement's point groups as the scan lines of areas take them.
#pragma once

#include "foundation/ScanPoly.h"

class CSbvDoxTko;

class CRTkoScanSource : public RScanPolySource {
public:
    explicit CRTkoScanSource(const CSbvDoxTko& tko) : m_tko(tko) {}

    // The measurement's own groups (never a multi-page group's count).
    int GetGroupCount() const override;
    std::vector<POINT> GetItemPts(int group) const override;
    // A group wound the other way is a cut-out (0).
    int GetGroupKind(int group) const override;
    RECT GetBounds() const override;

private:
    const CSbvDoxTko& m_tko;
};
