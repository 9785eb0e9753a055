// Command pictures read in place from the uncompressed resources ":/Veltrano/CMDIMG/<size>".
#include "guikit/CmdArtIcon.h"

#include "guikit/CmdArtFormat.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QResource>
#include <QStyle>
#include <QStyleOption>
#include <QtEndian>

#include <vector>

namespace {

// The pictures of one size.
class RCmdArtSheet {
public:
    // A resource that fails a check leaves the count at 0, so Find returns -1 for every command
    // and the other sizes go on working.
    explicit RCmdArtSheet(int px) : m_px(px)
    {
        const QResource res(QStringLiteral(":/Veltrano/CMDIMG/%1").arg(px));
        // Words and pixels are read straight from the resource's memory, which works only if it is
        // not compressed.
        if (!res.isValid() || res.compressionAlgorithm() != QResource::NoCompression)
            return;
        const uchar* data = res.data();
        const qint64 size = res.size();
        // The size is tested first, so that the header words are read only when they are there.
        if (size < kCmdArtHeaderWords * 4 || Word(data, 0) != kCmdArtMagic || int(Word(data, 1)) != px)
            return;
        const qint64 count = Word(data, 2);
        // For 10 pictures of 16 pixels this asks for 13 * 4 + 10 * 16 * 16 * 4 = 10292 bytes. The
        // 64-bit count keeps the product from overflowing.
        if (size < (kCmdArtHeaderWords + count) * 4 + count * px * px * 4)
            return;
        m_data = data;
        m_count = int(count);
    }

    int Size() const { return m_px; }

    // The place of the command's picture, -1 when it has none.
    int Find(int commandId) const
    {
        // Binary search over [lo, hi), which relies on the ids being in ascending order. With a
        // count of 0 the loop never runs and the null m_data is not touched.
        int lo = 0, hi = m_count;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            const int id = int(Word(m_data, kCmdArtHeaderWords + mid));
            if (id == commandId)
                return mid;
            if (id < commandId)
                lo = mid + 1;
            else
                hi = mid;
        }
        return -1;
    }

    // The index has to be one that Find returned, not -1.
    QImage Picture(int index) const
    {
        QImage image(m_px, m_px, QImage::Format_ARGB32_Premultiplied);
        // With 10 pictures of 16 pixels, picture 2 starts at word 3 + 10 + 2 * 256 = 525, which is
        // byte 2100.
        const uchar* pixels = m_data + (kCmdArtHeaderWords + m_count + qint64(index) * m_px * m_px) * 4;
        // One call can fill the whole image because rows of 32-bit pixels have no padding. The
        // pixels are copied, in the machine's byte order.
        qFromLittleEndian<std::uint32_t>(pixels, qsizetype(m_px) * m_px, image.bits());
        return image;
    }

private:
    // The index counts words, not bytes.
    static std::uint32_t Word(const uchar* data, qint64 index)
    {
        return qFromLittleEndian<std::uint32_t>(data + index * 4);
    }

    int m_px;
    const uchar* m_data = nullptr;
    int m_count = 0;
};

const std::vector<RCmdArtSheet>& Sheets()
{
    // Built once, on first use, and kept until the program ends. The sheets follow kCmdArtSizes
    // from small to large, an order the choice of sizes below depends on.
    static const std::vector<RCmdArtSheet> sheets = [] {
        std::vector<RCmdArtSheet> all;
        for (int px : kCmdArtSizes)
            all.emplace_back(px);
        return all;
    }();
    return sheets;
}

// One command's picture in every size, each made when first asked for: a button asks for
// its one size, so most pictures of most commands are never made.
class RCmdArtEngine : public QIconEngine {
public:
    explicit RCmdArtEngine(int commandId) : m_id(commandId) {}

    QIconEngine* clone() const override { return new RCmdArtEngine(m_id); }
    QString key() const override { return QStringLiteral("VeltranoCmdArt"); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const RCmdArtSheet& sheet : Sheets()) {
            if (sheet.Find(m_id) >= 0)
                sizes << QSize(sheet.Size(), sheet.Size());
        }
        return sizes;
    }

    // As large as asked, but never larger than the largest picture.
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const QList<QSize> sizes = availableSizes(mode, state);
        // A request for 40 x 28 gives 28, and 64 x 64 gives 32 if that is the command's largest
        // picture. With no picture the side is 0, which pixmap() answers with a null pixmap.
        const int side = std::min({size.width(), size.height(), sizes.isEmpty() ? 0 : sizes.back().width()});
        return QSize(side, side);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize made = actualSize(size, mode, state);
        if (made.isEmpty())
            return {};
        // The mode sits in the low 8 bits and the width above them: 24 pixels with mode 1 gives 24
        // * 256 + 1 = 6145. The state is left out because it does not change the picture.
        const quint64 key = (quint64(made.width()) << 8) | quint64(mode);
        if (const auto it = m_made.constFind(key); it != m_made.constEnd())
            return *it;
        // The other modes are made from the normal picture; that call goes one level deep and
        // stores the normal one as well.
        QPixmap shown = mode == QIcon::Normal ? QPixmap::fromImage(Picture(made.width()))
                                              : Styled(pixmap(size, QIcon::Normal, state), mode);
        m_made.insert(key, shown);
        return shown;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The picture can be smaller than the rectangle, so it is centred: in 40 x 28 a picture of
        // 28 is drawn 6 pixels from the left.
        const QPixmap shown = pixmap(rect.size(), mode, state);
        painter->drawPixmap(QRect(rect.topLeft() + QPoint((rect.width() - shown.width()) / 2,
                                                           (rect.height() - shown.height()) / 2),
                                  shown.size()),
                            shown);
    }

private:
    // The picture of the smallest size that is not smaller than the side, scaled to it.
    QImage Picture(int side) const
    {
        const RCmdArtSheet* best = nullptr;
        for (const RCmdArtSheet& sheet : Sheets()) {
            // Moves on to the next larger sheet only while the current one is too small: for a
            // side of 20 it takes 16, then 24, and stays there.
            if (sheet.Find(m_id) >= 0 && (!best || best->Size() < side))
                best = &sheet;
        }
        // best is not null here, because actualSize() gives a side above 0 only when some sheet
        // has the command.
        const QImage picture = best->Picture(best->Find(m_id));
        return picture.width() == side ? picture
                                       : picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

    // The disabled, active or selected look the style gives a picture.
    static QPixmap Styled(const QPixmap& normal, QIcon::Mode mode)
    {
        QStyleOption option;
        option.palette = QGuiApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, normal, &option);
    }

    int m_id;
    QHash<quint64, QPixmap> m_made;
};

}  // namespace

// One size with the command is enough, as the engine scales for the rest. The icon owns the
// engine; a command without pictures gets a null icon.
QIcon DrawnCmdIcon(int commandId)
{
    for (const RCmdArtSheet& sheet : Sheets()) {
        if (sheet.Find(commandId) >= 0)
            return QIcon(new RCmdArtEngine(commandId));
    }
    return {};
}
