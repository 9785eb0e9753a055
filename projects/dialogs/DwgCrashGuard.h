// The crash marker of a drawing's opening: the project setting "Dwg%sCrash" reads "Yes" from
// before the opening until it has ended, so a crash in between leaves it behind.
#pragma once

#include <QString>

class CSbvDwgCrashGuard {
public:
    // Sets the marker of a drawing with an ID (nothing without one or without the project
    // database); the destructor clears it again.
    explicit CSbvDwgCrashGuard(const QString& docId);
    ~CSbvDwgCrashGuard();
    CSbvDwgCrashGuard(const CSbvDwgCrashGuard&) = delete;
    CSbvDwgCrashGuard& operator=(const CSbvDwgCrashGuard&) = delete;

    // Whether the drawing's last opening left its marker.
    static bool IsMarked(const QString& docId);

private:
    QString m_projId;
    QString m_key;
};
