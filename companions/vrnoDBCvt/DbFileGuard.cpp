// Checking that a database file is free, and its backup copy.
#include "companions/vrnoDBCvt/DbFileGuard.h"

#include "platform/db/DbEngine.h"
#include "platform/db/SqliteEngine.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

bool DbFileInUse(const QString& path, QString* why)
{
    std::shared_ptr<CRDbSession> session = StartSqliteSession();
    int err = DbOk;
    // Held exclusively, the file has no other reader or writer; the engine refuses while
    // another process has it open, and gives it back on close.
    std::unique_ptr<CRDbFile> file = session ? session->OpenFile(path, RDbOpenFlags{true, false}, &err) : nullptr;
    if (file || err != DbLocked)
        return false;
    if (why)
        *why = QStringLiteral("\"%1\" is open in another program").arg(path);
    return true;
}

bool CRDbBackup::Make(const QStringList& paths, QString* error)
{
    m_files.clear();
    m_copies.clear();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (const QString& path : paths) {
        QString copy = QStringLiteral("%1.%2.bak").arg(path, stamp);
        for (int n = 2; QFileInfo::exists(copy); ++n)
            copy = QStringLiteral("%1.%2-%3.bak").arg(path, stamp).arg(n);
        if (!QFile::copy(path, copy)) {
            *error = QStringLiteral("Unable to back up:\r\n  From: %1\r\n  To: %2").arg(path, copy);
            for (const QString& made : m_copies)
                QFile::remove(made);
            m_files.clear();
            m_copies.clear();
            return false;
        }
        m_files << path;
        m_copies << copy;
    }
    return true;
}

bool CRDbBackup::Restore(const QStringList& made, QString* error) const
{
    bool ok = true;
    for (const QString& path : made) {
        if (!DbRemoveLocalFile(path)) {
            *error = QStringLiteral("Unable to remove \"%1\"").arg(path);
            ok = false;
        }
    }
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        // The file and its side files go first, so that no log of the failed attempt is
        // replayed into the restored copy.
        const QString& path = m_files[i];
        if (!DbRemoveLocalFile(path) || !QFile::copy(m_copies[i], path)) {
            *error = QStringLiteral("Unable to restore:\r\n  From: %1\r\n  To: %2").arg(m_copies[i], path);
            ok = false;
        }
    }
    return ok;
}
