// The packed (binary) form of property streams. Items: 'P' name NUL type value; 'O' opens an
// object closed by 'E'; the stream ends with an 'E' at level 0. Integers are little-endian.
#pragma once

#include "foundation/Strm.h"

#include <QByteArray>

#include <memory>

class QFile;
class QIODevice;

class CRStrmPckIn : public CRStrmIn {
public:
    CRStrmPckIn();
    ~CRStrmPckIn() override;

    // Reads from an open device positioned at the stream; the device is not owned.
    void Attach(QIODevice* device);
    virtual void Close();
    QString GetPosText() const override;
    bool Next() override;
    // 1 when all bytes were read; records the error and stops the stream otherwise.
    virtual BOOL ReadBytes(char* buffer, int count);

protected:
    // The bytes before the next zero byte, which is read too; more than limit bytes before it
    // (limit -1: none) is an error. The text keeps its room from call to call.
    virtual BOOL ReadText(QByteArray& text, int limit = -1);

    QIODevice* m_device = nullptr;
    char m_buffer[1024];
    std::int32_t m_end = 0;
    std::int32_t m_unread = 0;
    qint64 m_offset = 0;
    qint64 m_start = 0;
    int m_bufPos = 0;

private:
    QByteArray m_bytes;  // an item's name or text as read
};

// Reads a packed stream held in a memory block (not owned; must outlive the reader).
class CRStrmPckResIn : public CRStrmPckIn {
public:
    CRStrmPckResIn();
    ~CRStrmPckResIn() override;

    void SetData(const char* block, qint64 offset, qint64 size);
    void Close() override;
    QString GetPosText() const override;
    BOOL ReadBytes(char* buffer, int count) override;

protected:
    BOOL ReadText(QByteArray& text, int limit = -1) override;

private:
    const char* m_block = nullptr;
    qint64 m_size = 0;
};

class CRStrmPckOut : public CRStrmOut {
public:
    CRStrmPckOut();
    ~CRStrmPckOut() override;

    // Writes to an open device at its current position; the device is not owned.
    void Attach(QIODevice* device);
    // Opens the file for writing from its start (made when missing, emptied when not); 1, or
    // 0 when it cannot be opened. Close closes it.
    BOOL Open(const QString& path);
    virtual void Close();

    void WriteBool(const QString& name, bool flag) override;
    void WriteDouble(const QString& name, double value, int decimals) override;
    void WriteIdent(const QString& name, const QString& text) override;
    void WriteInt(const QString& name, std::int32_t value) override;
    void WriteStr(const QString& name, const QString& text) override;
    void WriteText(const QString& name, const QString& text) override;
    void WriteLabel(const QString& label) override;
    void BeginObject(const QString& name, const QString& className = {}) override;
    void EndObject() override;
    // Writes the final 'E'.
    BOOL Finish() override;
    QString GetPosText() const override;

    void WritePropHead(const QString& name, char letter);

private:
    void Put(const char* bytes, int count);
    void PutText(const QString& text);

    QIODevice* m_device = nullptr;
    std::unique_ptr<QFile> m_file;  // the file Open opened
    qint64 m_offset = 0;
    qint64 m_start = 0;
};

// Packs any stream into bytes in memory (the form a stream library stores).
QByteArray PackStream(CRStrmIn& reader, CRErrorSet* errors = nullptr);
