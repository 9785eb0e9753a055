// Packed streams: the byte format, round trips through both readers, copying and the errors.
#include "StrmTestUtil.h"

#include "foundation/StrmPck.h"
#include "foundation/StrmTxt.h"
#include "platform/testing/TestEnv.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

using V = std::vector<std::string>;

// The values are ints so that a byte such as 0xFE can stand in the braces without a narrowing
// error where char is signed. The cast keeps the low eight bits.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b += char(v);
    return b;
}

// Runs write on a packed writer over a memory buffer and returns what reached the buffer, also
// when Finish failed. A test that cares about success must pass ok.
QByteArray Packed(const std::function<void(CRStrmOut&)>& write, bool* ok = nullptr)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CRStrmPckOut out;
    out.Attach(&buffer);
    write(out);
    // The expected bytes end in an E that no write call asks for, so Finish has to run before the
    // bytes are returned.
    const BOOL finished = out.Finish();
    if (ok)
        *ok = finished;
    return bytes;
}

// first and code describe error 0 only. They stay empty and 0 when nothing was recorded.
struct Read {
    V items;
    int errors = 0;
    QString first;
    int code = 0;
};

// Drains the stream through DumpStream before looking at the errors, so items still holds what was
// delivered ahead of a failure.
Read ReadPacked(const QByteArray& bytes)
{
    CRStrmPckResIn in;
    in.SetData(bytes.constData(), 0, bytes.size());
    Read r;
    r.items = DumpStream(in);
    r.errors = in.HasErrors();
    if (r.errors) {
        r.first = in.GetErrorText(0);
        r.code = in.GetErrors().GetErrorAt(0)->code;
    }
    return r;
}

// Each value is packed with its type letter, so the kinds written come back: Flag stays a byte
// (0), Whole a double (2) and One a text (5). The text forms of the same tree give kind 1 for all
// three.
const V kSamplePacked = {
    "{Item",
    "Count=1:3",
    "Desc=4:Wall \"north\"\tside\n'2'\\ é",
    "Flag=0:1",
    "Height=2:10.250000",
    "Whole=2:7.000000",
    "Kind=3:Ident_1",
    "Size=5:12 ft",
    "One=5:42",
    "Min=1:-2147483648",
    "{Sub",
    "Neg=1:-7",
    "Empty=4:",
    "}",
    "}",
    "Tail=4:end",
};

}  // namespace

TEST(StrmPck, WritesTheByteFormatExactly)
{
    const QByteArray item = Packed([](CRStrmOut& out) {
        out.BeginObject(QStringLiteral("Item"), QStringLiteral("Dropped"));
        out.WriteInt(QStringLiteral("Count"), 3);
        out.WriteStr(QStringLiteral("Desc"), QStringLiteral("Wall"));
        out.EndObject();
    });
    // The lengths are explicit because the literals hold NULs: P, five name letters, NUL, N and
    // four value bytes make 12. The class name "Dropped" leaves no bytes. The first E closes Item,
    // the second ends the stream.
    EXPECT_EQ(item, QByteArray("PItem\0O", 7) + QByteArray("PCount\0N\x03\0\0\0", 12) +
                        QByteArray("PDesc\0SWall\0", 12) + "EE");

    const QByteArray values = Packed([](CRStrmOut& out) {
        out.WriteBool(QStringLiteral("B"), true);
        out.WriteInt(QStringLiteral("N"), -2);
        out.WriteDouble(QStringLiteral("D"), 1.5, 2);
        out.WriteIdent(QStringLiteral("I"), QStringLiteral("x"));
        out.WriteText(QStringLiteral("T"), QStringLiteral("y z"));
        out.WriteLabel(QStringLiteral("ignored"));
    });
    // Numbers are stored low byte first: -2 is FE FF FF FF, and 1.5, which is 0x3FF8000000000000,
    // ends in F8 3F. The label adds nothing.
    const QByteArray expected = Bytes({'P', 'B', 0, 'B', 1}) +
                                Bytes({'P', 'N', 0, 'N', 0xFE, 0xFF, 0xFF, 0xFF}) +
                                Bytes({'P', 'D', 0, 'D', 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}) +
                                Bytes({'P', 'I', 0, 'I', 'x', 0}) +
                                Bytes({'P', 'T', 0, 'T', 'y', ' ', 'z', 0}) + "E";
    EXPECT_EQ(values, expected);
}

TEST(StrmPck, SampleTreeRoundTripsThroughFileAndMemoryReaders)
{
    bool ok = false;
    const QByteArray bytes = Packed(WriteSampleTree, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ReadPacked(bytes).items, kSamplePacked);

    // QBuffer takes a pointer to an array it may change, so the const bytes are copied first.
    QByteArray copy = bytes;
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    CRStrmPckIn in;
    in.Attach(&device);
    EXPECT_EQ(DumpStream(in), kSamplePacked);
    EXPECT_EQ(in.HasErrors(), 0);
    EXPECT_FALSE(in.Next());  // stays finished after the final E
    EXPECT_EQ(in.HasErrors(), 0);
}

TEST(StrmPck, DoublesKeepEveryBit)
{
    // These are values a decimal detour or a plain comparison could miss: -0.0 equals 0.0, 1e-310
    // is subnormal, and the last differs from 1.0 in its lowest bit only. Hence the memcmp below.
    const double values[] = {0.1, -0.0, 1e-310, 6.02214076e23, std::nextafter(1.0, 2.0)};
    for (const double v : values) {
        // The precision of 0 must have no effect here, whereas the text writer turns 2.5 with
        // precision 0 into 2.
        const QByteArray bytes = Packed([v](CRStrmOut& out) { out.WriteDouble(QStringLiteral("V"), v, 0); });
        CRStrmPckResIn in;
        in.SetData(bytes.constData(), 0, bytes.size());
        ASSERT_TRUE(in.Next());
        const double back = in.GetDouble();
        EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << v;
    }
}

TEST(StrmPck, CopyFromTextTurnsKindsIntoTypeLetters)
{
    CRStrmStrIn text("Obj{ Id(abc) S(\"q\") T(1 2) D(2.5) N(4) }");
    const QByteArray bytes = PackStream(text);
    EXPECT_EQ(bytes, QByteArray("PObj\0O", 6) + QByteArray("PId\0Iabc\0", 9) + QByteArray("PS\0Sq\0", 6) +
                         QByteArray("PT\0T1 2\0", 8) + Bytes({'P', 'D', 0, 'D', 0, 0, 0, 0, 0, 0, 4, 0x40}) +
                         QByteArray("PN\0N\x04\0\0\0", 8) + "EE");
    // A punctuation-only value sets no value: before any value there is none to write, after one
    // the previous value stays.
    CRStrmStrIn bare("A(*)");
    EXPECT_EQ(PackStream(bare), QByteArray("E"));
    CRStrmStrIn kept("N(4) A(*)");
    EXPECT_EQ(PackStream(kept), QByteArray("PN\0N\x04\0\0\0", 8) + QByteArray("PA\0N\x04\0\0\0", 8) + "E");
    CRStrmStrIn broken("Obj{ X(1) ");
    CRErrorSet errors;
    // A failed copy gives an empty array, which differs from the single E of a source without
    // items. The reader's error is handed on through errors.
    EXPECT_TRUE(PackStream(broken, &errors).isEmpty());
    EXPECT_EQ(errors.GetErrorText(0), QStringLiteral("open bracket has no closing bracket"));
}

// With 200000 levels, a copy that made a nested call for each object would risk running out of
// stack.
TEST(StrmPck, DeepNestingIsCopiedWithoutRecursion)
{
    const int depth = 200000;
    QByteArray text;
    text.reserve(depth * 6);
    for (int i = 0; i < depth; ++i)
        text += "O{ ";
    text += "X(1) ";
    for (int i = 0; i < depth; ++i)
        text += "} ";
    CRStrmStrIn in(text);
    const QByteArray bytes = PackStream(in);
    ASSERT_FALSE(bytes.isEmpty());
    // "O{ " packs to the four bytes P, O, NUL, O, and X(1) to eight. Each object then adds one E
    // and the stream a last one: 800000 + 8 + 200000 + 1 = 1000009.
    EXPECT_EQ(bytes.size(), depth * 4 + 8 + depth + 1);
    CRStrmPckResIn back;
    back.SetData(bytes.constData(), 0, bytes.size());
    int items = 0;
    // Next is also false at the end of an object, so only depth 0 ends the loop. The outermost end
    // brings the depth to 0 and is not counted, which explains the depth - 1 below.
    while (back.Next() || back.GetDepth() > 0)
        ++items;
    EXPECT_EQ(back.HasErrors(), 0);
    EXPECT_EQ(items, depth + 1 + depth - 1);
}

TEST(StrmPck, ReaderEdgeCases)
{
    EXPECT_TRUE(ReadPacked("E").items.empty());
    EXPECT_EQ(ReadPacked("E").errors, 0);

    // Thirty letters and the closing NUL make 31, the longest string the reader takes for a name.
    // One letter more gives error 9 in the next test.
    const QByteArray name30(30, 'a');
    const Read ok30 = ReadPacked("P" + name30 + QByteArray("\0N\1\0\0\0E", 7));
    EXPECT_EQ(ok30.errors, 0);
    ASSERT_EQ(ok30.items.size(), 1u);

    // 0xFF has to come back as 255, not as the -1 of a signed char, and as 1 when read as a bool.
    const QByteArray byteFF = Bytes({'P', 'F', 0, 'B', 0xFF, 'E'});
    CRStrmPckResIn in;
    in.SetData(byteFF.constData(), 0, byteFF.size());
    ASSERT_TRUE(in.Next());
    EXPECT_EQ(in.GetValue().kind, CRStrmVal::Byte);
    EXPECT_EQ(in.GetInt(), 255);
    EXPECT_EQ(in.GetBool(), 1);
}

// The inputs break off or go wrong at different points: inside a number, in a string without its
// NUL, at an item byte, at a type letter and inside an open object. Only the first error is
// compared.
TEST(StrmPck, MalformedBytesGiveTheirErrors)
{
    struct Case { QByteArray bytes; int code; const char* message; };
    const Case cases[] = {
        {QByteArray("P") + QByteArray(31, 'a') + QByteArray("\0N\1\0\0\0E", 7), 9,
         "String length exceeds maximum of 31"},
        {QByteArray("PV\0N\1\0", 6), 8, "End of file reached"},
        {QByteArray("PV\0Sabc", 7), 8, "End of file reached"},
        {QByteArray("X"), 5, "Expected 'P' or 'E', got 'X' (88)"},
        {QByteArray("PV\0Z", 4), 6, "Expected data type (B,D,I,N,S,T,O), got 'Z' (90)"},
        {QByteArray(), 8, "End of file reached"},
        {QByteArray("PO\0O", 4), 8, "End of file reached"},
    };
    for (const Case& c : cases) {
        const Read r = ReadPacked(c.bytes);
        ASSERT_GT(r.errors, 0) << c.message;
        EXPECT_EQ(r.code, c.code) << c.message;
        EXPECT_EQ(r.first, QString::fromUtf8(c.message));
    }
}

TEST(StrmPck, ReadersAndWritersWithoutTargetFail)
{
    CRStrmPckIn file;
    EXPECT_FALSE(file.Next());
    EXPECT_EQ(file.GetErrorText(0), QStringLiteral("File descriptor has not been set"));
    CRStrmPckResIn memory;
    EXPECT_FALSE(memory.Next());
    EXPECT_EQ(memory.GetErrorText(0), QStringLiteral("resource has not been opened"));

    CRStrmPckOut out;
    out.WriteInt(QStringLiteral("N"), 1);
    // WriteInt returns no result here, so a missing or refusing device shows up in Finish and in
    // the error list.
    EXPECT_EQ(out.Finish(), 0);
    EXPECT_EQ(out.GetErrorText(0), QStringLiteral("File descriptor has not been set"));

    QByteArray bytes;
    QBuffer readOnly(&bytes);
    readOnly.open(QIODevice::ReadOnly);
    CRStrmPckOut shortWrite;
    shortWrite.Attach(&readOnly);
    shortWrite.WriteInt(QStringLiteral("N"), 1);
    EXPECT_EQ(shortWrite.Finish(), 0);
    EXPECT_EQ(shortWrite.GetErrorText(0), QStringLiteral("Error writing to file"));
}

TEST(StrmPck, WriterRefusesWhatCannotBeReadBack)
{
    // ok starts as true so that a false can only have come from Packed. The first case breaks the
    // name limit of the reader, the second leaves an object open.
    bool ok = true;
    Packed([](CRStrmOut& out) { out.WriteInt(QString(31, 'n'), 1); }, &ok);
    EXPECT_FALSE(ok);
    Packed([](CRStrmOut& out) { out.BeginObject(QStringLiteral("Open")); }, &ok);
    EXPECT_FALSE(ok);
}

TEST(StrmPck, PositionTextCountsFromTheStreamStart)
{
    QByteArray bytes("junkPV\0Z", 8);
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    device.seek(4);
    CRStrmPckIn in;
    in.Attach(&device);
    EXPECT_FALSE(in.Next());
    // P, V, NUL and Z are four bytes counted from where the reader was attached. Counted from the
    // start of the buffer, the Z would end at 8.
    EXPECT_EQ(in.GetErrors().GetErrorAt(0)->context, QStringLiteral("Byte Offest 4"));
}

TEST(StrmPck, OpenWritesAFileFromItsStartAndEmptiesAnOldOne)
{
    const QString path = vrnotest::MakeTempFolder(QStringLiteral("pck")) + QStringLiteral("/out.pck");
    // Each call uses a new writer and gives back the result of Finish, taken before Close. Open is
    // checked with EXPECT because ASSERT cannot be used in a function that returns a value.
    auto write = [&path](const std::function<void(CRStrmOut&)>& items) {
        CRStrmPckOut out;
        EXPECT_EQ(out.Open(path), 1);
        items(out);
        const BOOL finished = out.Finish();
        out.Close();
        return finished;
    };
    EXPECT_EQ(write([](CRStrmOut& out) {
                  out.BeginObject(QStringLiteral("O"));
                  out.WriteInt(QStringLiteral("N"), 2);
                  out.EndObject();
              }),
              1);
    EXPECT_EQ(vrnotest::ReadFile(path), Bytes({0x50, 0x4F, 0x00, 0x4F, 0x50, 0x4E, 0x00, 0x4E, 0x02, 0x00, 0x00, 0x00,
                                               0x45, 0x45}));
    // Opened again: the old bytes go.
    EXPECT_EQ(write([](CRStrmOut& out) { out.WriteStr(QStringLiteral("S"), QString()); }), 1);
    // The first file had 14 bytes and this one has 6, so a file that was not emptied would still
    // show the old tail.
    EXPECT_EQ(vrnotest::ReadFile(path), Bytes({0x50, 0x53, 0x00, 0x53, 0x00, 0x45}));

    // After Close, and for a file that cannot be made, nothing is written.
    CRStrmPckOut closed;
    ASSERT_EQ(closed.Open(path), 1);
    closed.Close();
    closed.WriteInt(QStringLiteral("A"), 1);
    EXPECT_EQ(closed.Finish(), 0);
    EXPECT_EQ(closed.GetErrorText(0), QStringLiteral("File descriptor has not been set"));
    CRStrmPckOut nowhere;
    // Open does not create missing folders.
    EXPECT_EQ(nowhere.Open(path + QStringLiteral(".d/missing/out.pck")), 0);
}
