// Record locks of local databases: one byte of a side file beside the database per locked
// record, taken as an open-file-description lock. The kernel gives such a lock back when its
// holder closes the file or its process ends in any way, so a crashed user never leaves a
// record locked; and two sessions of one process are two holders, like two processes.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_set>

class CRDbLockFile {
public:
    // The side file of a database ("<path>-lck"), created when missing; null with errno set
    // when it cannot be opened.
    static std::unique_ptr<CRDbLockFile> Open(const QString& databasePath);
    ~CRDbLockFile();
    CRDbLockFile(const CRDbLockFile&) = delete;
    CRDbLockFile& operator=(const CRDbLockFile&) = delete;

    // Takes the lock of a key, waiting up to waitMs for another holder to give it back;
    // true when this holder has it.
    bool Lock(std::uint64_t key, int waitMs);
    bool Holds(std::uint64_t key) const { return m_held.count(key) != 0; }
    void Unlock(std::uint64_t key);
    // Gives back every lock; false when the system refused (the locks then stay held).
    bool UnlockAll();
    bool HoldsAny() const { return !m_held.empty(); }

private:
    explicit CRDbLockFile(int fd) : m_fd(fd) {}
    bool Set(std::uint64_t key, short type);

    int m_fd;
    std::unordered_set<std::uint64_t> m_held;
};
