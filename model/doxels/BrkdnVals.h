// The work-breakdown values the control panel hands to measurements: a value and a mixed flag
// per category of the breakdown manager.
#pragma once

#include <QString>

#include <vector>

class CSbvDox;

class CSbvBrkdnVals {
public:
    struct RValue {
        QString Value;
        int Mixed = 0;  // the edited objects do not all carry the same value
    };

    // Each value that is not mixed, of a category used in the current project, is set on the
    // measurement; while the manager holds the measurement's project it also becomes the
    // category's most recent value. Other doxels are left alone.
    void ApplyToDox(CSbvDox& dox) const;

    // By the category's position in the breakdown manager.
    std::vector<RValue> Values;
};
