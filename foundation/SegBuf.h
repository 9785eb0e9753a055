// A whole file of unknown length read into a few large segments, handed out as one block or
// one text.
#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

class QIODevice;

class CRBufSeg {
public:
    explicit CRBufSeg(QByteArray bytes) : m_Bytes(std::move(bytes)) {}

    qsizetype Count() const { return m_Bytes.size(); }
    const QByteArray& Bytes() const { return m_Bytes; }

private:
    QByteArray m_Bytes;
};

class CRSegBuf {
public:
    // The file read as text (CR LF arrive as LF); -1 when it cannot be opened.
    qint64 ReadFile(const QString& path);
    // Everything left in an open device, as it comes.
    qint64 ReadStream(QIODevice& device);
    // The segments in order, then extra zero bytes.
    QByteArray Join(int extra) const;
    // The bytes up to the first zero byte as text (UTF-8, else Windows-1252: RDecodeText).
    QString GetText() const;
    void Clear();

    qint64 ChunkSize() const { return m_ChunkSize; }
    qint64 Total() const { return m_Total; }
    const std::vector<CRBufSeg>& Segments() const { return m_Segments; }

private:
    qint64 Read(QIODevice& device, bool text);

    qint64 m_ChunkSize = 8192;
    qint64 m_Total = 0;
    std::vector<CRBufSeg> m_Segments;
};
