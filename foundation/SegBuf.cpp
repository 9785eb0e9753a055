// Segmented whole-file reader.
#include "foundation/SegBuf.h"

#include "foundation/TextDecode.h"
#include "foundation/TextFile.h"

#include <QFile>

namespace {

// Files shorter than this are read in chunks of the default size; longer ones in quarters.
constexpr qint64 kQuarterFrom = 32768;

}  // namespace

qint64 CRSegBuf::ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return Read(file, true);
}

qint64 CRSegBuf::ReadStream(QIODevice& device) { return Read(device, false); }

qint64 CRSegBuf::Read(QIODevice& device, bool text)
{
    Clear();
    const qint64 length = device.size();
    m_ChunkSize = length < kQuarterFrom ? 8192 : length / 4;
    // A CR at the end of a chunk waits for the next one in case an LF follows.
    QByteArray heldCr;
    for (;;) {
        QByteArray chunk = device.read(m_ChunkSize);
        if (chunk.isEmpty())
            break;
        if (text) {
            chunk = CrLfToLf(heldCr + chunk);
            heldCr.clear();
            if (chunk.endsWith('\r')) {
                chunk.chop(1);
                heldCr = "\r";
            }
        }
        if (chunk.isEmpty())
            continue;
        m_Total += chunk.size();
        m_Segments.emplace_back(std::move(chunk));
    }
    if (!heldCr.isEmpty()) {
        m_Total += 1;
        m_Segments.emplace_back(heldCr);
    }
    return m_Total;
}

QByteArray CRSegBuf::Join(int extra) const
{
    QByteArray out;
    out.reserve(m_Total + qMax(extra, 0));
    for (const CRBufSeg& segment : m_Segments)
        out += segment.Bytes();
    out += QByteArray(qMax(extra, 0), '\0');
    return out;
}

QString CRSegBuf::GetText() const
{
    const QByteArray bytes = Join(1);
    return RDecodeText(QByteArrayView(bytes.constData()));
}

void CRSegBuf::Clear()
{
    m_Total = 0;
    m_Segments.clear();
}
