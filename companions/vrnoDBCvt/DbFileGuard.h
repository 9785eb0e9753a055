// The conversion program's care for the two database files: nobody else may have them open
// while they are converted, a copy of each is kept first, and a failed conversion puts the
// copies back.
#pragma once

#include <QString>
#include <QStringList>

// Whether another program has the local database file open (it cannot be taken for this
// program alone); the reason in *why.
bool DbFileInUse(const QString& path, QString* why);

class CRDbBackup {
public:
    // Copies each file beside itself ("<file>.<date-time>.bak", never over an older copy);
    // false with the reason, and no copy left, when one could not be made.
    bool Make(const QStringList& paths, QString* error);
    // Puts every copy back in place of its file and removes the files named in made (those the
    // failed conversion left beside them); the copies stay. False with the reason.
    bool Restore(const QStringList& made, QString* error) const;

    const QStringList& Files() const { return m_files; }
    const QStringList& Copies() const { return m_copies; }

private:
    QStringList m_files;
    QStringList m_copies;
};
