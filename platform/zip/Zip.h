// ZIP archives over libzip: a writer whose entries are read from their files while the
// archive is written (each entry's start may cancel it), AES-256 for password-protected
// entries, and a reader of plain, traditional and AES entries.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

struct RZipEntry {
    QString name;
    qint64 size = 0;
    qint64 packedSize = 0;
    bool isDir = false;
    bool isLink = false;  // a symbolic link, as Unix archivers store them
    bool encrypted = false;
};

enum class RZipRead { Ok, PasswordRequired, Failed };

class RZipWriter {
public:
    // Called when the entry (0-based, in the order added) begins to be written; false cancels.
    using REntryStart = std::function<bool(int entry)>;

    RZipWriter();
    ~RZipWriter();
    RZipWriter(const RZipWriter&) = delete;
    RZipWriter& operator=(const RZipWriter&) = delete;

    // Creates the archive, replacing a file of that name once it is written.
    bool Create(const QString& path, QString* error);
    // The file is read when the archive is written; it must stay until Close. A password
    // encrypts the entry with AES-256.
    bool AddFile(const QString& entryName, const QString& filePath, const QString& password, QString* error);
    bool AddBytes(const QString& entryName, const QByteArray& bytes, const QString& password, QString* error);
    void SetEntryStart(REntryStart start) { m_entryStart = std::move(start); }
    // Writes the archive. False when it failed or was cancelled; nothing is left at the path
    // then, unless a file was there before.
    bool Close(QString* error);
    bool WasCancelled() const { return m_cancelled; }

private:
    struct Impl;
    std::unique_ptr<Impl> m;
    REntryStart m_entryStart;
    bool m_cancelled = false;
};

class RZipReader {
public:
    RZipReader();
    ~RZipReader();
    RZipReader(const RZipReader&) = delete;
    RZipReader& operator=(const RZipReader&) = delete;

    bool Open(const QString& path, QString* error);
    void Close();
    int GetCount() const;
    RZipEntry GetEntry(int index) const;
    // The password that reads and extractions given none use, once the user gave the
    // archive's; empty: none.
    void SetPassword(const QString& password);
    // The most bytes one entry may unpack to (Read and Extract alike); an entry that states
    // or turns out to be larger, or that unpacks to far more than its packed size, is refused
    // before anything big is written or held.
    void SetMaxEntrySize(qint64 bytes) { m_maxEntry = bytes; }
    qint64 GetMaxEntrySize() const { return m_maxEntry; }
    // A missing or wrong password gives PasswordRequired.
    RZipRead Read(int index, const QString& password, QByteArray& out, QString* error);
    // Whether the password (empty: the one set) opens the entry: it is opened and its first
    // piece unpacked, nothing kept. PasswordRequired for a missing or wrong one.
    RZipRead TryPassword(int index, const QString& password, QString* error);
    // Writes the entry, in pieces, to a new file: nothing (no file, no link) may be at the
    // path, so an extraction never writes through a link or over a file. The entry must fit
    // the free space of the file's folder as well as the cap.
    RZipRead Extract(int index, const QString& password, const QString& filePath, QString* error);
    // The zip library's error code of the last failed Read or Extract (its codes also stand for
    // the limits and the target file of ours); 0 after a success.
    int GetLastCode() const { return m_lastCode; }

    static constexpr qint64 kDefaultMaxEntry = qint64(1) << 30;
    // Unpacked bytes per packed byte above which an entry larger than kRatioFloor is taken for
    // a zip bomb: drawing files are compressed already, or compress far less than that.
    static constexpr qint64 kMaxRatio = 200;
    static constexpr qint64 kRatioFloor = qint64(32) << 20;

private:
    // The bytes the entry may unpack to: the cap, and for a file the free space less a margin;
    // -1 with the message when the entry's stated sizes are over it already.
    qint64 EntryLimit(int index, const QString& folder, QString* error) const;

    struct Impl;
    std::unique_ptr<Impl> m;
    qint64 m_maxEntry = kDefaultMaxEntry;
    int m_lastCode = 0;
};

// The file name an entry may be given outside the archive: its last part, or empty when the
// name is absolute, has a drive, climbs with "..", or names a folder.
QString ZipEntryFileName(const QString& entryName);
