// Stream library: the file layout, lookups by any case, chains, the compiled resource and
// damaged files.
#include "StrmTestUtil.h"

#include "foundation/StrmLib.h"
#include "foundation/StrmTxt.h"

#include "platform/testing/TestEnv.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using V = std::vector<std::string>;

// Reads the text directly and gives the reference for the library cases, which compare parsed
// items and not raw bytes.
V DumpText(const QByteArray& text)
{
    CRStrmStrIn in(text);
    return DumpStream(in);
}

// A missing stream gives a marker, so it cannot be mistaken for an empty one. The first read error
// is appended as an extra item, so a faulty read does not match a clean dump.
V DumpLibStream(CRStrmLib& lib, const QString& name)
{
    std::unique_ptr<CRStrmIn> in = lib.OpenStream(name);
    if (!in)
        return {"<missing>"};
    V items = DumpStream(*in);
    if (in->HasErrors())
        items.push_back("<error> " + in->GetErrorText(0).toStdString());
    return items;
}

// A second name that falls into the same bucket as the first.
QString CollidingName(const CRStrmLib& lib, const QString& name)
{
    // Tries made-up names until one shares the bucket. The limit keeps the search finite, and the
    // empty result after it is what callers assert against.
    for (int i = 0; i < 100000; ++i) {
        const QString candidate = QStringLiteral("Other%1").arg(i);
        if (lib.BucketOf(candidate) == lib.BucketOf(name))
            return candidate;
    }
    return {};
}

const QByteArray kWall = "Item{ Count(3) Desc(\"Wall\") Height(10.5) Kind(Stud) Size(12 ft) } ";
const QByteArray kDoor = "Door{ Width(36) } Note(\"x\") ";

}  // namespace

TEST(StrmLibHash, FoldsCaseAndRotates)
{
    CRStrmLib lib;
    EXPECT_EQ(StrmLibHash(QString()), 0u);
    EXPECT_EQ(lib.BucketOf(QString()), 1);
    EXPECT_EQ(StrmLibHash(QStringLiteral("a")), 0x62u);
    EXPECT_EQ(StrmLibHash(QStringLiteral("A")), 0x62u);
    // The bucket is the hash modulo 61, plus 1: 0x62 is 98, 98 % 61 is 37, which gives 38. Buckets
    // therefore run from 1 to 61, and 0x3C (60) reaches the last one. Record 0 is left for the
    // header.
    EXPECT_EQ(lib.BucketOf(QStringLiteral("A")), 38);
    EXPECT_EQ(StrmLibHash(QStringLiteral("AB")), 0x3Cu);
    EXPECT_EQ(lib.BucketOf(QStringLiteral("ab")), 61);
}

TEST(StrmLib, CreateWritesHeaderAndEmptyBuckets)
{
    const QString path = vrnotest::MakeTempFolder() + QStringLiteral("/lib.crs");
    QString error;
    {
        // The inner scope destroys the library before the file is read back.
        CRStrmLib lib;
        ASSERT_EQ(lib.Create(path, &error), 1) << error.toStdString();
    }
    const QByteArray bytes = vrnotest::ReadFile(path);
    // One header record and 61 bucket records of 72 bytes each, 4464 bytes in all.
    ASSERT_EQ(bytes.size(), 72 * 62);
    // Two 32-bit numbers, low byte first: 63, then the bucket count 61. The lengths are passed
    // explicitly because the data contains zero bytes.
    EXPECT_EQ(bytes.left(8), QByteArray("\x3F\0\0\0\x3D\0\0\0", 8));
    EXPECT_EQ(bytes.mid(8, 10), QByteArray("CRStrmLib\0", 10));
    EXPECT_EQ(bytes.mid(72), QByteArray(72 * 61, '\0'));

    CRStrmLib bad;
    EXPECT_EQ(bad.Create(vrnotest::MakeTempFolder() + QStringLiteral("/no/such/lib.crs"), &error), 0);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Couldn't create file \"")));
}

TEST(StrmLib, StreamsAreFoundByAnyCaseAlsoThroughAChain)
{
    const QString path = vrnotest::MakeTempFolder() + QStringLiteral("/lib.crs");
    CRStrmLib writer;
    QString error;
    ASSERT_EQ(writer.Create(path, &error), 1);
    // Without a second name in the same bucket no chain record would be written, and the layout
    // checks below would test nothing.
    const QString second = CollidingName(writer, QStringLiteral("Wall"));
    ASSERT_FALSE(second.isEmpty());
    CRStrmStrIn wall(kWall), door(kDoor);
    ASSERT_EQ(writer.AddStream(QStringLiteral("Wall"), wall, &error), 1) << error.toStdString();
    ASSERT_EQ(writer.AddStream(second, door, &error), 1) << error.toStdString();
    // The file is closed before its bytes are read. BucketOf() still answers afterwards, as the
    // bucket head is worked out below.
    writer.Close();

    const QByteArray bytes = vrnotest::ReadFile(path);
    // The second stream of the bucket sits behind a chain record appended after the first.
    const int head = 72 * writer.BucketOf(QStringLiteral("Wall"));
    // The offset of the next record is stored at byte 4, low byte first, and the name starts at
    // byte 8. Two bytes are enough while this small file stays under 65536 bytes. The casts stop
    // bytes above 127 from turning negative.
    const int chainAt = std::uint8_t(bytes[head + 4]) | (std::uint8_t(bytes[head + 5]) << 8);
    EXPECT_EQ(bytes.mid(head + 8, 5), QByteArray("Wall\0", 5));
    // An offset past the 62 fixed records shows that the chain record was appended.
    EXPECT_GT(chainAt, 72 * 62);
    EXPECT_EQ(bytes.mid(chainAt + 8, second.size()), second.toLatin1());

    CRStrmLib lib;
    ASSERT_EQ(lib.Open(path, &error), 1) << error.toStdString();
    EXPECT_EQ(DumpLibStream(lib, QStringLiteral("WALL")), DumpText(kWall));
    EXPECT_EQ(DumpLibStream(lib, second.toLower()), DumpText(kDoor));
    EXPECT_EQ(DumpLibStream(lib, QStringLiteral("wall")), DumpText(kWall));
    EXPECT_EQ(lib.OpenStream(QStringLiteral("Missing")), nullptr);
    EXPECT_EQ(lib.OpenStream(QString()), nullptr);  // its bucket is empty

    CRStrmLibRes res;
    // The same bytes opened from memory must give the same streams as the file.
    ASSERT_EQ(res.OpenBlock(bytes, &error), 1);
    EXPECT_EQ(DumpLibStream(res, QStringLiteral("wAlL")), DumpText(kWall));
    EXPECT_EQ(DumpLibStream(res, second), DumpText(kDoor));
}

TEST(StrmLib, AddingTheSameNameTwiceKeepsTheFirstFindable)
{
    const QString path = vrnotest::MakeTempFolder() + QStringLiteral("/lib.crs");
    CRStrmLib lib;
    ASSERT_EQ(lib.Create(path, nullptr), 1);
    CRStrmStrIn first(kWall), again(kDoor);
    ASSERT_EQ(lib.AddStream(QStringLiteral("Same"), first), 1);
    // Names that differ only in case are the same name to a lookup. The second add still reports
    // success but does not replace the first stream, which the lookup goes on finding.
    ASSERT_EQ(lib.AddStream(QStringLiteral("same"), again), 1);
    EXPECT_EQ(DumpLibStream(lib, QStringLiteral("SAME")), DumpText(kWall));
}

TEST(StrmLib, AddStreamReportsABrokenSourceStream)
{
    CRStrmLib lib;
    ASSERT_EQ(lib.Create(vrnotest::MakeTempFolder() + QStringLiteral("/lib.crs"), nullptr), 1);
    // The bracket of A is not closed, so the source fails while it is being copied, and its own
    // message must reach the caller.
    CRStrmStrIn broken("A{ B(1) ");
    QString error;
    EXPECT_EQ(lib.AddStream(QStringLiteral("Broken"), broken, &error), 0);
    EXPECT_TRUE(error.contains(QStringLiteral("open bracket has no closing bracket"))) << error.toStdString();
    // This library was neither created nor opened, so it has nothing to write to.
    CRStrmLib readOnly;
    CRStrmStrIn any(kDoor);
    EXPECT_EQ(readOnly.AddStream(QStringLiteral("X"), any, &error), 0);
}

TEST(StrmLib, OpenRejectsBadFilesAndStaysClosed)
{
    const QString folder = vrnotest::MakeTempFolder();
    struct Case { QString name; QByteArray bytes; const char* message; };
    // A full-sized header with the right numbers and one letter of the name in the wrong case, so
    // only an exact comparison of the name can reject it.
    QByteArray wrongName(72, '\0');
    wrongName[0] = 63;
    wrongName[4] = 61;
    wrongName.replace(8, 9, "CRStrmLiB");
    // The name is right but the bucket count at byte 4 stays zero, which would leave no bucket to
    // look in.
    QByteArray zeroBuckets(72 * 2, '\0');
    zeroBuckets[0] = 63;
    zeroBuckets.replace(8, 9, "CRStrmLib");
    const Case cases[] = {
        {QStringLiteral("short.crs"), QByteArray(40, 'x'), "Can't read header of \"%1\""},
        {QStringLiteral("wrong.crs"), wrongName, "Invalid header in \"%1\""},
        {QStringLiteral("zero.crs"), zeroBuckets, "Invalid header in \"%1\""},
    };
    for (const Case& c : cases) {
        const QString path = folder + "/" + c.name;
        ASSERT_TRUE(vrnotest::WriteFile(path, c.bytes));
        CRStrmLib lib;
        QString error;
        EXPECT_EQ(lib.Open(path, &error), 0);
        EXPECT_EQ(error, QString::fromUtf8(c.message).arg(path));
        // After a failed Open() a lookup must find nothing and not work on a half-read header.
        EXPECT_EQ(lib.OpenStream(QStringLiteral("x")), nullptr);
    }
    CRStrmLib lib;
    QString error;
    EXPECT_EQ(lib.Open(folder + QStringLiteral("/missing.crs"), &error), 0);
    EXPECT_EQ(error, QStringLiteral("Can't open \"%1\"").arg(folder + QStringLiteral("/missing.crs")));
}

TEST(StrmLib, ADamagedChainCannotMakeTheLookupLoop)
{
    const QString path = vrnotest::MakeTempFolder() + QStringLiteral("/lib.crs");
    QString second;
    {
        CRStrmLib lib;
        ASSERT_EQ(lib.Create(path, nullptr), 1);
        second = CollidingName(lib, QStringLiteral("Wall"));
        CRStrmStrIn wall(kWall), door(kDoor);
        ASSERT_EQ(lib.AddStream(QStringLiteral("Wall"), wall), 1);
        ASSERT_EQ(lib.AddStream(second, door), 1);
    }
    // Point the chain record's next field back at the bucket head.
    CRStrmLib probe;
    // The probe opens no file: with the default bucket count the name alone decides the bucket.
    const int bucket = probe.BucketOf(QStringLiteral("Wall"));
    QByteArray bytes = vrnotest::ReadFile(path);
    const std::uint32_t chainAt = std::uint8_t(bytes[72 * bucket + 4]) | (std::uint8_t(bytes[72 * bucket + 5]) << 8) |
                                  (std::uint8_t(bytes[72 * bucket + 6]) << 16);
    // Writes the head's own offset into the next field of the chain record, low byte first. The
    // chain then runs from head to chain record and back to head, without an end.
    const std::uint32_t head = std::uint32_t(72 * bucket);
    for (int i = 0; i < 4; ++i)
        bytes[int(chainAt) + 4 + i] = char((head >> (8 * i)) & 0xFF);
    ASSERT_TRUE(vrnotest::WriteFile(path, bytes));

    CRStrmLib lib;
    ASSERT_EQ(lib.Open(path, nullptr), 1);
    // A name of the damaged bucket that is not in it: the walk must end.
    for (int i = 0; i < 100000; ++i) {
        const QString name = QStringLiteral("Absent%1").arg(i);
        // Only a name from this bucket walks the damaged chain; names from other buckets would
        // pass without testing it.
        if (lib.BucketOf(name) == bucket) {
            EXPECT_EQ(lib.OpenStream(name), nullptr);
            break;
        }
    }
    // Both records come before the point where the chain turns back, so the second stream is still
    // found.
    EXPECT_EQ(DumpLibStream(lib, second), DumpText(kDoor));
}

TEST(StrmLibRes, CompiledResourceAndFileHoldTheSourceStreams)
{
    CRStrmTxtIn source;
    ASSERT_EQ(source.Open(QStringLiteral(VRNO_TEST_SOURCE_DIR "/streams/Wall.strm")), 1);
    const V expected = DumpStream(source);
    // Checked after the dump, because errors turn up while the stream is read. The size check
    // below keeps two nearly empty dumps from passing as equal.
    ASSERT_EQ(source.HasErrors(), 0);
    ASSERT_GT(expected.size(), 5u);

    CRStrmLibRes res;
    QString error;
    // The resource and the library file further down are each compared with the dump of the text
    // source, so all three must hold the same items.
    ASSERT_EQ(res.OpenResource(QStringLiteral("VrnoTest"), 458, &error), 1) << error.toStdString();
    EXPECT_EQ(DumpLibStream(res, QStringLiteral("wall")), expected);
    // Asks only whether this stream exists; its content is not compared.
    EXPECT_NE(DumpLibStream(res, QStringLiteral("SBVPROJSCHEMA0008")), V{"<missing>"});

    CRStrmLib file;
    ASSERT_EQ(file.Open(QStringLiteral(VRNO_TEST_STREAM_LIB), &error), 1) << error.toStdString();
    EXPECT_EQ(DumpLibStream(file, QStringLiteral("Wall")), expected);

    // A resource library is read-only and has no file name, so Create() and Open() must refuse
    // with a message of their own.
    CRStrmLibRes none;
    EXPECT_EQ(none.OpenResource(QStringLiteral("VrnoTest"), 999, &error), 0);
    EXPECT_EQ(error, QStringLiteral("Resource 999 not found"));
    EXPECT_EQ(none.Create(QStringLiteral("x"), &error), 0);
    EXPECT_EQ(error, QStringLiteral("CRStrmLibRes doesn't support creation"));
    EXPECT_EQ(none.Open(QStringLiteral("x"), &error), 0);
    EXPECT_EQ(error, QStringLiteral("CRStrmLibRes doesn't support Open(filename)"));
}
