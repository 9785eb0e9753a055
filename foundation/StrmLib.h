// A library of packed streams under names, with a hashed directory of fixed-size records:
// record 0 is the header ("CRStrmLib", name length L, bucket count B), records 1..B are the
// bucket heads, chain records and stream data are appended at the end.
#pragma once

#include "foundation/StrmPck.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>

// Bucket hash of a name (before the modulo): case-folded, so any spelling finds the stream.
std::uint32_t StrmLibHash(const QString& name);

class CRStrmLib {
public:
    enum : int { DefaultNameLen = 63, DefaultBuckets = 61 };
    enum Mode : std::int32_t { Closed = 0, Reading = 1, Created = 2 };

    CRStrmLib();
    virtual ~CRStrmLib();
    CRStrmLib(const CRStrmLib&) = delete;
    CRStrmLib& operator=(const CRStrmLib&) = delete;

    virtual void Close();
    // Creates (or truncates) a library file with an empty directory; 0 with an error text.
    virtual BOOL Create(const QString& path, QString* error);
    // Opens a library file for reading; 0 with an error text, leaving the library closed.
    virtual BOOL Open(const QString& path, QString* error);
    // A new reader of the named stream (any case), or null. The reader shares the library's
    // file position: read one stream at a time, while the library stays open.
    std::unique_ptr<CRStrmIn> OpenStream(const QString& name);
    // Appends the stream a reader delivers under a name (library made by Create only).
    BOOL AddStream(const QString& name, CRStrmIn& reader, QString* error = nullptr);

    virtual BOOL ReadEntry(qint64 offset, std::uint32_t* dataOffset, std::uint32_t* next, QString* name);
    virtual BOOL ReadBytes(char* buffer, int count);

    int GetBucketCount() const { return m_buckets; }
    int GetNameLength() const { return m_nameLen; }
    int RecordSize() const { return m_nameLen + 9; }
    int BucketOf(const QString& name) const;

protected:
    // Where the stream's data starts, or -1 when the name is not in the library.
    qint64 FindStream(const QString& name);
    virtual qint64 TotalSize() const;
    virtual std::unique_ptr<CRStrmIn> MakeReader(qint64 dataOffset);
    BOOL WriteRecord(qint64 offset, std::uint32_t dataOffset, std::uint32_t next, const QString& name);

    QFile m_file;
    std::int32_t m_buckets = DefaultBuckets;
    std::int32_t m_mode = Closed;
    std::int32_t m_nameLen = DefaultNameLen;
};

// The same library read from bytes in memory: the program's own resource, or any block.
class CRStrmLibRes : public CRStrmLib {
public:
    CRStrmLibRes();
    ~CRStrmLibRes() override;

    void Close() override;
    BOOL Create(const QString& path, QString* error) override;
    BOOL Open(const QString& path, QString* error) override;
    // Loads the RCDATA resource with that id of a module (the Qt resource
    // ":/<module>/RCDATA/<id>"); "Resource %d not found" otherwise.
    BOOL OpenResource(const QString& module, int id, QString* error);
    // Reads a library held in memory; false when it has no valid header.
    BOOL OpenBlock(const QByteArray& block, QString* error = nullptr);

    BOOL ReadEntry(qint64 offset, std::uint32_t* dataOffset, std::uint32_t* next, QString* name) override;
    BOOL ReadBytes(char* buffer, int count) override;

protected:
    qint64 TotalSize() const override;
    std::unique_ptr<CRStrmIn> MakeReader(qint64 dataOffset) override;

private:
    QByteArray m_block;  // resource bytes, kept for the library's lifetime
    qint64 m_pos = 0;
};
