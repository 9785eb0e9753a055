// The program's file version, a.b.c.d, as the About box shows it and the notification service
// is told it.
#pragma once

struct RProgramVersion {
    int major;
    int minor;
    int build;
    int revision;
};

inline constexpr RProgramVersion kProgramVersion{5, 6, 29, 0};
