// What changed in what an open drawing paints, for the painting caches of the windows that show
// it: every change takes the next revision; a reader keeps the revision it has seen and asks
// what changed after it.
#pragma once

#include "platform/wintypes.h"

#include <QtGlobal>

#include <vector>

class RDwgChanges {
public:
    // The changes after a revision: doxels by serial (what they painted before and what they
    // paint now), areas of drawing pixels, or everything.
    struct RSince {
        bool all = false;
        std::vector<quint64> doxels;
        std::vector<RECT> areas;

        bool Any() const { return all || !doxels.empty() || !areas.empty(); }
    };

    quint64 Rev() const { return m_rev; }
    void Dox(quint64 serial);
    void Area(const RECT& rect);
    void All();
    // Everything, too, for a revision older than the changes kept.
    RSince Since(quint64 rev) const;

private:
    struct REntry {
        quint64 rev = 0;
        bool isDox = false;
        quint64 serial = 0;
        RECT area{};
    };
    void Add(const REntry& entry);

    // A long run of changes is cheaper to paint again whole than to follow one by one.
    static constexpr size_t kKept = 512;
    quint64 m_rev = 1;
    quint64 m_allRev = 1;  // everything changed at this revision
    std::vector<REntry> m_entries;
};
