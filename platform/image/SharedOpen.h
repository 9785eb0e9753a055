// Opening files with the system's sharing rules: a reader keeps writers out, a writer keeps
// everybody out, and files the program creates are read-only. Locks are open-file-description
// locks, so they also hold between two opens inside one process.
#pragma once

#include <QString>

// 'r': read only. 'w': read and write, created when missing (read-only permission) and
// truncated once the lock is held; an existing file without write permission is refused,
// whoever the process runs as. Returns the descriptor, or -1 with errno set.
int OpenShared(const QString& path, char mode);
