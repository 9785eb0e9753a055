// The doxel property stream: every kind out and back identical in the text and packed forms,
// point-list texts, the optional and converted properties, and malformed streams.
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/tests/DoxKinds.h"
#include "model/doxels/tests/DoxTestUtil.h"

#include "foundation/StrmPck.h"
#include "foundation/StrmTxt.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Wraps the properties in a Doxel object, the form ReadText expects.
QByteArray WriteText(const CSbvDox& dox)
{
    CRStrmStrOut out;
    out.BeginObject(QStringLiteral("Doxel"));
    dox.Write(out, nullptr);
    out.EndObject();
    return out.GetBuffer();
}

// Steps onto the object first, then reads the doxel from it. Text without any object gives null
// and leaves the error as it was.
std::unique_ptr<CSbvDox> ReadText(const QByteArray& text, QString* error = nullptr)
{
    CRStrmStrIn in(text);
    if (!in.Next())
        return nullptr;
    return ReadDoxel(in, nullptr, error);
}

// The same round trip in the packed form, through bytes in memory.
std::unique_ptr<CSbvDox> ThroughPacked(const CSbvDox& dox)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        CRStrmPckOut out;
        out.Attach(&buffer);
        out.BeginObject(QStringLiteral("Doxel"));
        dox.Write(out, nullptr);
        out.EndObject();
        // Closed while the buffer is still open. The block then ends the stream before the buffer
        // it writes to, and the bytes are complete when they are read below.
        out.Close();
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CRStrmPckIn in;
    in.Attach(&buffer);
    if (!in.Next())
        return nullptr;
    return ReadDoxel(in, nullptr);
}

}  // namespace

TEST(DoxStrm, EveryKindStreamsOutAndBackIdenticalInBothForms)
{
    for (const auto& dox : OneOfEveryKind()) {
        SCOPED_TRACE(dox->GetTypeName().toStdString());
        const QByteArray text = WriteText(*dox);
        std::unique_ptr<CSbvDox> fromText = ReadText(text);
        ASSERT_TRUE(fromText) << text.constData();
        // The originals were recalculated when they were made, so the copy must be too, or derived
        // figures would differ though the stream was right.
        fromText->Recalc(1);
        EXPECT_TRUE(SameDox(*dox, *fromText)) << text.constData();
        // Writing the copy again must give the same bytes, which also catches differences in what
        // is written that SameDox does not compare.
        EXPECT_EQ(WriteText(*fromText), text);
        std::unique_ptr<CSbvDox> fromPacked = ThroughPacked(*dox);
        ASSERT_TRUE(fromPacked);
        fromPacked->Recalc(1);
        EXPECT_TRUE(SameDox(*dox, *fromPacked));
    }
}

TEST(DoxStrm, PointListsCarryMarksAndUnsignedCoordinates)
{
    CRTkoItem item;
    item.AddPt(10, 20, true, 0.0, kArcAngleUnset);
    item.AddPt(30, 40, false, 1.5, 90);
    // U marks the first point. The second carries its value in hundredths (1.5 as R150) and its
    // arc angle (A90), both ahead of its coordinates. A zero value and an unset angle are left
    // out, as the first point shows.
    EXPECT_EQ(item.FormatPts(), QLatin1String("U10,20,R150,A90,30,40"));
    CRTkoItem back;
    ASSERT_TRUE(back.ParsePts(item.FormatPts()));
    EXPECT_EQ(back, item);
    CRTkoItem negative;
    negative.AddPt(-5, 7, false, 0.0, kArcAngleUnset);
    // Negative coordinates are written modulo 2 to the 32nd: -5 becomes 4294967296 - 5 =
    // 4294967291.
    EXPECT_EQ(negative.FormatPts(), QLatin1String("4294967291,7"));
    ASSERT_TRUE(back.ParsePts(QStringLiteral("4294967291,7")));
    EXPECT_EQ(back.Pts.front().Pt(), (POINT{-5, 7}));
    ASSERT_TRUE(back.ParsePts(QStringLiteral("0x10,0x20")));
    // Hexadecimal is accepted as well: 0x10 is 16 and 0x20 is 32.
    EXPECT_EQ(back.Pts.front().Pt(), (POINT{16, 32}));
    // Coordinates beyond the range a page can have are refused rather than overflowing areas.
    EXPECT_FALSE(back.ParsePts(QStringLiteral("2147483647,5")));
    // A refused list leaves the group empty, without the points it held before.
    EXPECT_EQ(back.GetCount(), 0);
    // Arcs of a full turn or more are brought within one; the unset mark stays unset.
    ASSERT_TRUE(back.ParsePts(QStringLiteral("A720,1,1,A-4000,2,2,A500,3,3,A-359,4,4")));
    ASSERT_EQ(back.GetCount(), 4);
    // Angles are limited, not reduced by whole turns: 720 gives 359 and not 0, and -4000 gives
    // -359. 500 reads as the unset mark although it is over a full turn, so it must escape the
    // limit.
    EXPECT_EQ(back.Pts[0].ArcAngle, 359);
    EXPECT_EQ(back.Pts[1].ArcAngle, -359);
    EXPECT_EQ(back.Pts[2].ArcAngle, kArcAngleUnset);
    EXPECT_EQ(back.Pts[3].ArcAngle, -359);
}

// The reader hands a plain point list over as its bytes: read from them, every list gives the
// points and the answer its text gives, the odd forms included.
TEST(DoxStrm, PointListsReadAlikeFromTextAndBytes)
{
    // The list mixes lists that are accepted with ones that are refused. The test states no
    // expected points, only that both readers agree, so a new odd form can be added without
    // working out its result.
    const char* const lists[] = {
        "U10,20,R150,A90,30,40", "4294967291,7", "0x10,0x20", "0X10,0x", "2147483647,5", "5,-2147483647",
        "A720,1,1,A-4000,2,2,A500,3,3,A-359,4,4", "R-25,A-90,-3,4", "99999999999,1", "00012,0007",
        "1,2,", ",,,", "1", "", "U", "UR", "RA", "1x,2y,3", " 1, 2", "1,,2", "12,34,U56,78,R,A,9,10",
        "4294967296,4294967295", "0x7FFFFFFF,0xFFFFFFFF,0x1ffffffff,3",
    };
    for (const char* list : lists) {
        SCOPED_TRACE(list);
        CRTkoItem fromText, fromBytes;
        fromText.AddPt(1, 1, false, 0.0, kArcAngleUnset);  // emptied first by both
        fromBytes.AddPt(1, 1, false, 0.0, kArcAngleUnset);
        // The answers have to match as well as the points, since a list may be refused after some
        // of its points were read.
        EXPECT_EQ(fromBytes.ParsePts(QByteArrayView(list)), fromText.ParsePts(QString::fromLatin1(list)));
        EXPECT_EQ(fromBytes, fromText);
    }
    // Read through a stream: the same group as the text gives.
    CSbvDoxTko tko;
    CRStrmStrIn in(QByteArray("Item(\"U10,20,R150,A90,30,40\") Item(\"0x10,0x20,4294967291,7\")"));
    CSbvDox& dox = tko;
    // The properties are read straight into an existing measurement, so the text needs neither a
    // Type nor an enclosing object.
    dox.ReadProps(in, nullptr);
    ASSERT_EQ(tko.GetItemCount(), 2);
    CRTkoItem first, second;
    ASSERT_TRUE(first.ParsePts(QStringLiteral("U10,20,R150,A90,30,40")));
    ASSERT_TRUE(second.ParsePts(QStringLiteral("0x10,0x20,4294967291,7")));
    EXPECT_EQ(tko.GetItem(0), first);
    EXPECT_EQ(tko.GetItem(1), second);
}

TEST(DoxStrm, GroupsWithoutPointsAreLeftOutAndNotToScaleTextsTravelAsObjects)
{
    CSbvDoxTko tko;
    tko.AddPt(1, 1, false);
    tko.NewItem();
    tko.NewItem();
    tko.AddPt(2, 2, false);
    tko.AddPt(3, 3, false);
    // The third group is taken out, given its text and put back at the same index, behind the
    // empty second group.
    CRTkoItem last = tko.DetachItem(2);
    last.NtsText = QStringLiteral("10'6+2");
    tko.InsertItem(2, last);
    const QByteArray text = WriteText(tko);
    EXPECT_EQ(text.count("Item"), 2);
    const qsizetype object = text.indexOf("Item{ NTS(");
    EXPECT_GE(object, 0) << text.constData();
    // Searched from the object onwards, so these points are known to follow the text and not to
    // belong to an earlier item.
    EXPECT_GT(text.indexOf("Pts(\"2,2,3,3\") }", object), object) << text.constData();
    EXPECT_FALSE(text.contains("DescLf")) << text.constData();
    std::unique_ptr<CSbvDox> back = ReadText(text);
    ASSERT_TRUE(back);
    auto& read = static_cast<CSbvDoxTko&>(*back);
    // The empty group was not written, so the third group comes back at index 1. Its text 10'6+2
    // reads as 10 + 6 * 0.08333 + 2 = 12.49998.
    ASSERT_EQ(read.GetItemCount(), 2);
    // Inches count 0.08333 feet each.
    EXPECT_NEAR(read.GetItem(1).NtsLength, 12.49998, 1e-9);
    // Starts as true, so the false below must come from the call. No label position was set or
    // written.
    bool fixed = true;
    read.GetLabelPos(fixed);
    EXPECT_FALSE(fixed);
}

TEST(DoxStrm, CreationTimesAfter2038KeepTheirMeaning)
{
    CSbvDoxTko tko;
    // 1000 seconds past the largest range of a signed 32-bit time. The shift is done in 64 bits
    // because 1 shifted by 31 does not fit a 32-bit int.
    const std::int64_t later = (std::int64_t(1) << 31) + 1000;
    tko.SetCreated(later);
    std::unique_ptr<CSbvDox> back = ReadText(WriteText(tko));
    ASSERT_TRUE(back);
    EXPECT_EQ(static_cast<CSbvDoxTko&>(*back).GetCreated(), later);
}

TEST(DoxStrm, OlderAnnotationsShowTheirTextInTheLineColour)
{
    // The stream has a Color but no text colour, so the one value 255 has to fill both.
    const QByteArray text = "Doxel{ Type(\"AnoText\") Desc(\"Note\") Points(\"10,10\") Color(255) }";
    std::unique_ptr<CSbvDox> dox = ReadText(text);
    ASSERT_TRUE(dox);
    const RAnoVals& vals = static_cast<CSbvDoxAno&>(*dox).GetAnoVals();
    EXPECT_EQ(vals.LineColor, 255u);
    EXPECT_EQ(vals.TextColor, 255u);
    EXPECT_EQ(vals.PtCount, 1);
}

TEST(DoxStrm, UnknownObjectsAndUnusedExtensionsArePassedOverWhole)
{
    // Items are hidden inside an extension and an unknown object. If only the names were skipped,
    // 9,9 and 7,7 would be taken for groups of the measurement. LeaderIdx comes last to show that
    // reading goes on at the right level afterwards.
    const QByteArray text = "Doxel{ Type(\"Tko\") Item(\"1,1,5,5\") Trace(\"\") ExtInst{ Grid{ Item(\"9,9\") } Rows(4) } "
                            "Novel{ Item(\"7,7\") } LeaderIdx(1) }";
    std::unique_ptr<CSbvDox> dox = ReadText(text);
    ASSERT_TRUE(dox);
    const auto& tko = static_cast<CSbvDoxTko&>(*dox);
    EXPECT_EQ(tko.GetItemCount(), 1);
    EXPECT_EQ(tko.GetPtCount(), 2);
    EXPECT_EQ(tko.GetExtInst(), nullptr);
    EXPECT_EQ(tko.GetTkoVals().LeaderIdx, 1);
}

TEST(DoxStrm, BadStreamsGiveNoDoxelAndAClearMessage)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // The kind decides which class reads the rest, so Type must come first, and its name is
    // matched with case. The coordinate 2147483600 still fits a 32-bit int, so it is the narrower
    // page range that refuses it, in measurements and annotations alike.
    const Case cases[] = {
        {"Doxel{ Desc(\"x\") Type(\"Tko\") }", "First doxel property must be \"Type\""},
        {"Doxel{ Type(\"Circle\") }", "Invalid doxel type of \"Circle\""},
        {"Doxel{ Type(\"tko\") }", "Invalid doxel type of \"tko\""},
        {"Doxel{ Type(\"Tko\") Item(\"1,1,2147483600,3\") }", "Point coordinates out of range"},
        {"Doxel{ Type(\"AnoPoly\") Points(\"1,1,2147483600,3\") }", "Point coordinates out of range"},
    };
    for (const Case& c : cases) {
        // New for each case, so a message left from the one before cannot pass for this one's.
        QString error;
        EXPECT_FALSE(ReadText(c.text, &error)) << c.text;
        EXPECT_EQ(error, QLatin1String(c.message)) << c.text;
    }
}
