// The point-symbol library on the standards database: the standard symbols of an empty
// database, lookups, stored changes, strips, pictures from outside, display order and capture.
#include "data/DataLayer.h"
#include "data/LkupLst.h"
#include "foundation/Base64.h"
#include "foundation/Bitmap.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/StrmTxt.h"
#include "model/records/PtSymLib.h"
#include "stores/tests/model/ModelDbEnv.h"
#include "platform/testing/TestEnv.h"
#include "model/search/PSrchBitmap.h"
#include "standards/SbvStdsDBMgr.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

// The base fixture opens empty databases but does not load the symbol library; the first
// CSbvPtSymLib::Get() in a test does that and stores the standard symbols. Whatever should affect
// loading, such as a preference, therefore has to be set before that call.
class PtSymLibTest : public ModelDbTest {
protected:
    // Reads the rows through the database manager and not the library, so a test can compare what
    // is stored with what the library holds in memory.
    static int StoredCount()
    {
        CSbvPtSymbolPtrArray stored;
        CSbvStdsDBMgr::Get().ListPtSymbols(stored);
        return int(stored.size());
    }

    // A custom symbol: a 4 x 4 black block at (x, y).
    static CSbvPtSymbol Block(const QString& desc, int x, int y)
    {
        // The mask has the symbol size of 32 x 32, so x and y may be at most 28 for the whole
        // block to fit. Block at (20, 20) covers 20 to 23 in both directions.
        CPSrchBitmap mask;
        mask.Resize(32, 32);
        for (int dy = 0; dy < 4; ++dy) {
            for (int dx = 0; dx < 4; ++dx)
                mask.SetOn(x + dx, y + dy);
        }
        // ID, Guid and IdxOld keep their defaults, which makes this a new custom symbol; tests
        // that need other values set them afterwards.
        CSbvPtSymbol symbol;
        symbol.Desc = desc;
        symbol.SetBitsFromMask(mask);
        return symbol;
    }

    // Builds the stored form of a picture, a zlib stream in Base64, from data of any length, so
    // that streams can be well formed and still hold the wrong number of bytes.
    static QString Packed(const QByteArray& data, int level = 9)
    {
        // compressBound gives the worst-case length. compress2 then replaces size with the length
        // really used, and without the truncation below the unused zero bytes would be encoded
        // too.
        uLongf size = compressBound(uLong(data.size()));
        QByteArray out(qsizetype(size), '\0');
        compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
                  uLong(data.size()), level);
        out.truncate(qsizetype(size));
        return QString::fromLatin1(Base64Encode(out));
    }
};

// Records the calls the capture makes of the windows and answers them.
class FakeCaptureHost : public CSbvPtSymCaptureHost {
public:
    // Each call becomes one text in calls, arguments included, so a test can check the order and
    // the values with a single list comparison.
    void SetDlgOpen(bool set, int bits) override { calls << QStringLiteral("dlg %1 %2").arg(set).arg(bits); }
    void PushDragTool() override { calls << QStringLiteral("push"); }
    void PopTool() override { calls << QStringLiteral("pop"); }
    void ShowHint(const QString& text) override { calls << QStringLiteral("hint ") + text; }
    void CloseHint() override { calls << QStringLiteral("close"); }
    // Gives back the prepared picture whatever the rectangle and threshold are; those two can only
    // be checked through the recorded text.
    bool GrabImgRect(const RECT& rect, int threshold, CPSrchBitmap& mask) override
    {
        calls << QStringLiteral("grab %1,%2,%3,%4 %5").arg(rect.left).arg(rect.top).arg(rect.right).arg(rect.bottom).arg(threshold);
        mask = grabbed;
        return true;
    }
    // Leaves the mask as it is and answers with cont, so false plays a user who cancels the drag
    // editor.
    bool EditDragMask(CPSrchBitmap& mask, const RECT&) override
    {
        calls << QStringLiteral("edit");
        return cont;
    }
    void PostCommand(int command) override { calls << QStringLiteral("post %1").arg(command); }

    // Grows over the whole test; clear it between steps to compare the calls of one step alone.
    QStringList calls;
    CPSrchBitmap grabbed;
    bool cont = true;
};

}  // namespace

TEST_F(PtSymLibTest, AnEmptyDatabaseGetsTheNineStandardSymbols)
{
    // Has to come before the first Get(), because loading the library fills the empty table.
    ASSERT_EQ(StoredCount(), 0);
    CSbvPtSymLib& lib = CSbvPtSymLib::Get();
    ASSERT_EQ(lib.GetCount(), 9);
    EXPECT_EQ(StoredCount(), 9);
    const QStringList guids = {
        QStringLiteral("01F47AD1-64BF-4997-8D0E-99FE2D1281D4"), QStringLiteral("D644BBBC-0D7E-4354-86F2-28A9007B5EA7"),
        QStringLiteral("BBBF1470-E067-445a-84E1-53B233013DC9"), QStringLiteral("CCF01196-36E8-42b8-BBD8-3EF79B934F1A"),
        QStringLiteral("BF103ECB-A307-46fc-BC42-C23CFA779674"), QStringLiteral("C8AAAA9D-E1FB-436b-8B6A-41B9EFB7576A"),
        QStringLiteral("36C0E56E-217D-4d66-9983-276D1BF17F01"), QStringLiteral("A4B12FEC-BD6E-4936-B1B8-E40EEC65A507"),
        QStringLiteral("FBC43FD5-8AEE-438f-A781-911FB8210561")};
    const QStringList descs = {QStringLiteral(" None"),           QStringLiteral("Horz/vert cross"),
                               QStringLiteral("Diagonal cross"),  QStringLiteral("Square - filled"),
                               QStringLiteral("Circle - filled"), QStringLiteral("Triangle - filled"),
                               QStringLiteral("Square frame"),    QStringLiteral("Circular frame"),
                               QStringLiteral("Triangular frame")};
    for (int i = 0; i < 9; ++i) {
        const CSbvPtSymbol* symbol = lib.FindByIndex(i);
        ASSERT_TRUE(symbol) << i;
        EXPECT_EQ(symbol->Guid, guids[i]);
        EXPECT_EQ(symbol->Desc, descs[i]);
        // Compares pointers: the index, the GUID and the ID must all lead to the same object in
        // the library, not to equal copies.
        EXPECT_EQ(lib.FindByGuid(guids[i]), symbol);
        EXPECT_FALSE(symbol->ID.isEmpty());
        EXPECT_EQ(lib.Lookup(symbol->ID), symbol);
        EXPECT_TRUE(symbol->HasValidBits());
    }
    // Every standard picture but " None" has ink; the filled square is the block 8..23.
    const std::unique_ptr<CPSrchBitmap> none = lib.FindByIndex(0)->GetMask();
    EXPECT_EQ(none->CountOn(), 0);
    const std::unique_ptr<CPSrchBitmap> square = lib.FindByIndex(3)->GetMask();
    EXPECT_EQ(square->CountOn(), 16 * 16);
    EXPECT_TRUE(square->IsOn(8, 8));
    EXPECT_FALSE(square->IsOn(7, 8));
    for (int i = 1; i < 9; ++i)
        EXPECT_GT(lib.FindByIndex(i)->GetMask()->CountOn(), 0) << i;
    // Loading again reads what is stored and makes nothing more.
    FreePtSymLib();
    // Symbol pointers fetched before the library was freed are no longer valid here; Get() builds
    // a new library from the stored rows.
    EXPECT_EQ(CSbvPtSymLib::Get().GetCount(), 9);
    EXPECT_EQ(StoredCount(), 9);
}

TEST_F(PtSymLibTest, LookupsByIdAndOldIndex)
{
    CSbvPtSymLib& lib = CSbvPtSymLib::Get();
    // A "#" followed by a number looks a symbol up by its old index instead of its ID. Among the
    // standard symbols, that index equals the position in the library.
    const CSbvPtSymbol* square = lib.Lookup(QStringLiteral("#3"));
    ASSERT_TRUE(square);
    EXPECT_EQ(square->Desc, QStringLiteral("Square - filled"));
    EXPECT_EQ(lib.GetIdByIndex(3), square->ID);
    EXPECT_EQ(lib.Lookup(QStringLiteral("no such")), nullptr);
    // The nine symbols have positions 0 to 8, so 9 is the first one out of range. It gives null or
    // an empty ID and not an error.
    EXPECT_EQ(lib.FindByIndex(9), nullptr);
    EXPECT_TRUE(lib.GetIdByIndex(9).isEmpty());
    EXPECT_EQ(lib.IndexOf(square->ID), 3);
    EXPECT_EQ(lib.IndexOf(QStringLiteral("no such")), -1);
    EXPECT_EQ(lib.FindSame(*square), square);
    // An unknown ID draws the filled circle.
    CSbvPtSymbol* drawn = nullptr;
    // The second argument returns the symbol really drawn, which is how a caller can notice that
    // the fallback was used.
    const CRBitmap* bitmap = lib.GetBitmap(QStringLiteral("no such"), &drawn);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(drawn, lib.FindByIndex(4));
    EXPECT_EQ(bitmap->GetBitCount(), 1);
    const QImage image = bitmap->ToImage();
    EXPECT_EQ(image.pixel(16, 16), qRgb(0, 0, 0)) << "black in the middle of the circle";
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    const QImage* gdip = lib.GetGdipBitmap(square->ID);
    ASSERT_TRUE(gdip);
    // (10, 10) lies within the filled square's 8 to 23, and (2, 2) lies outside it.
    EXPECT_EQ(gdip->pixel(10, 10), qRgb(0, 0, 0));
    EXPECT_EQ(gdip->pixel(2, 2), qRgb(255, 255, 255));
}

TEST_F(PtSymLibTest, SymbolsAreAddedUpdatedAndDeleted)
{
    CSbvPtSymLib& lib = CSbvPtSymLib::Get();
    // Add returns the library's own object with its ID and GUID filled in, not the temporary
    // passed to it.
    CSbvPtSymbol* star = lib.Add(Block(QStringLiteral("Star"), 2, 2));
    ASSERT_TRUE(star);
    EXPECT_FALSE(star->Guid.isEmpty()) << "a new GUID for a symbol without one";
    EXPECT_EQ(star->IdxOld, -1);
    EXPECT_EQ(lib.Lookup(star->ID), star);
    EXPECT_EQ(StoredCount(), 10);
    // Copied because star dies with the library when it is freed further down, while the ID is
    // still needed for the reloaded one.
    const QString id = star->ID;
    // An update against the row as read, then one against a row another user changed since.
    std::unique_ptr<CRDataRec> earlier = CSbvStdsDBMgr::Get().FindPtSymbol(id, FALSE);
    ASSERT_TRUE(earlier);
    CSbvPtSymbol moved = Block(QStringLiteral("Star"), 20, 20);
    moved.ID = id;
    moved.Guid = star->Guid;
    moved.Left = 22;
    // The record was read just before, so it still matches the stored row and the update goes
    // through. The same object in the library takes the new values, which keeps star valid.
    ASSERT_EQ(lib.Update(moved, earlier.get()), star);
    EXPECT_EQ(star->Left, 22);
    {
        // The inner scope ends this recorder before the next one is made, so each sees only its
        // own message boxes.
        RMsgBoxRecorder boxes;
        CSbvPtSymbol again = moved;
        again.Left = 5;
        // The first update changed the row, so earlier is now out of date. Passing it again looks
        // just like a change by someone else, and Left = 5 is refused.
        EXPECT_EQ(lib.Update(again, earlier.get()), nullptr);
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Point symbol has been changed by another user")});
        EXPECT_EQ(star->Left, 22) << "the old values come back";
    }
    FreePtSymLib();
    CSbvPtSymLib& reloaded = CSbvPtSymLib::Get();
    ASSERT_TRUE(reloaded.Lookup(id));
    // Only the reload proves that 22 reached the database; the checks on star above looked at
    // memory.
    EXPECT_EQ(reloaded.Lookup(id)->Left, 22);
    EXPECT_EQ(reloaded.Lookup(id)->Bits, moved.Bits);
    CSbvPtSymbol unknown;
    unknown.ID = QStringLiteral("999");
    // An ID that the library does not hold is refused with null; Update does not add a symbol in
    // its place.
    EXPECT_EQ(reloaded.Update(unknown, nullptr), nullptr);
    ASSERT_TRUE(reloaded.Delete(id));
    EXPECT_EQ(reloaded.Lookup(id), nullptr);
    EXPECT_EQ(StoredCount(), 9);
    RMsgBoxRecorder boxes;
    EXPECT_FALSE(reloaded.Delete(id));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Point symbol \"%1\" already deleted").arg(id)});
}

TEST_F(PtSymLibTest, AFailedDeleteKeepsTheSymbol)
{
    CSbvPtSymLib& lib = CSbvPtSymLib::Get();
    const QString id = lib.GetIdByIndex(5);
    // Set after Get() has stored the nine symbols. Only deletes are refused from here on, so
    // reading the rows still works.
    RefuseStdsDeletes("PtSymbols");
    RMsgBoxRecorder boxes;
    EXPECT_FALSE(lib.Delete(id));
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_TRUE(boxes.Texts().front().startsWith(QStringLiteral("Unable to delete point symbol \"%1\" (").arg(id)));
    EXPECT_TRUE(lib.Lookup(id));
    // The symbol must be found by ID and also keep its position; a delete that changed memory
    // before the database had agreed would fail here.
    EXPECT_EQ(lib.FindByIndex(5), lib.Lookup(id));
    EXPECT_EQ(StoredCount(), 9);
}

TEST_F(PtSymLibTest, PicturesFromOutsideAreCheckedBeforeUse)
{
    // 32 x 32 pixels at one bit each are 1024 bits, or 128 bytes. The first and the last byte
    // differ from the rest, so a picture that is shifted or loses an end does not compare equal.
    QByteArray picture(128, char(0xFF));
    picture[0] = char(0x0F);
    picture[127] = char(0xF0);
    CSbvPtSymbol good;
    good.SetBits(picture);
    QByteArray back;
    ASSERT_TRUE(good.GetBits(back));
    EXPECT_EQ(back, picture) << "packed and unpacked, the same 128 bytes";
    struct Case {
        const char* what;
        QString bits;
    };
    // The cases fail at different stages: no text, bad Base64, a bad stream, or a wrong unpacked
    // length, with 4096 and 100 bytes on either side of the required 128. Cutting 8 Base64
    // characters removes 4 to 6 bytes, so at least the checksum that closes the zlib stream is
    // lost.
    const Case cases[] = {
        {"empty", QString()},
        {"not Base64", QStringLiteral("@@@@")},
        {"not zlib", QString::fromLatin1(Base64Encode(QByteArray(40, 'x')))},
        {"inflates to more than a picture", Packed(QByteArray(4096, '\0'))},
        {"inflates to less", Packed(QByteArray(100, '\0'))},
        {"cut short", good.Bits.left(good.Bits.size() - 8)},
        {"longer than a packed picture", QString::fromLatin1(Base64Encode(QByteArray(400, 'A')))},
    };
    CSbvPtSymLib& lib = CSbvPtSymLib::Get();
    for (const Case& c : cases) {
        CSbvPtSymbol bad;
        bad.Desc = QStringLiteral("Imported");
        bad.Bits = c.bits;
        // Starts with other content to show that GetBits overwrites its output even when it
        // returns false.
        QByteArray read = "untouched";
        EXPECT_FALSE(bad.GetBits(read)) << c.what;
        // Set bits are white, so 128 bytes of 0xFF are an empty picture, and the bitmap made from
        // the bad symbol is white in the middle as well.
        EXPECT_EQ(read, QByteArray(128, char(0xFF))) << c.what << ": a blank symbol instead";
        EXPECT_EQ(bad.GetGdipBitmap().pixel(16, 16), qRgb(255, 255, 255)) << c.what;
        RMsgBoxRecorder boxes;
        // Add refuses the damaged picture before anything is stored, which the row count after the
        // loop confirms.
        EXPECT_EQ(lib.Add(bad), nullptr) << c.what;
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("The picture of point symbol \"Imported\" is damaged")});
    }
    EXPECT_EQ(StoredCount(), 9);
}

TEST_F(PtSymLibTest, TheStreamFormCarriesEveryField)
{
    // The quotes inside the description check that text is escaped on writing and restored on
    // reading.
    CSbvPtSymbol symbol = Block(QStringLiteral("Arrow \"up\""), 0, 0);
    symbol.ID = QStringLiteral("12");
    symbol.IdxOld = 11;
    symbol.Left = 3;
    symbol.Top = 30;
    symbol.Guid = QStringLiteral("0A1B2C3D-0000-1111-2222-333344445555");
    CRStrmStrOut out;
    // Write puts out only the fields; the caller opens and closes the object around them. In the
    // same way, Next() has to reach the object before Read is called.
    out.BeginObject(QStringLiteral("PtSym"));
    symbol.Write(out);
    out.EndObject();
    EXPECT_TRUE(out.GetBuffer().startsWith("PtSym{ ID(\"12\") IdxOld(11) Left(3) Top(30) Bits("));
    CRStrmStrIn in(out.GetBuffer());
    ASSERT_TRUE(in.Next());
    CSbvPtSymbol read;
    read.Read(in);
    EXPECT_EQ(read.ID, symbol.ID);
    EXPECT_EQ(read.IdxOld, 11);
    EXPECT_EQ(read.GetLeftTop().x, 3);
    EXPECT_EQ(read.GetLeftTop().y, 30);
    EXPECT_EQ(read.Bits, symbol.Bits);
    EXPECT_EQ(read.Desc, symbol.Desc);
    EXPECT_EQ(read.Guid, symbol.Guid);
    EXPECT_EQ(read.GetHotSpot(20).x, 2) << "3 * 20 / 32 rounded";
    // 30 * 20 / 32 is 18.75, which rounds to 19; plain integer division would give 18.
    EXPECT_EQ(read.GetHotSpot(20).y, 19);
}

TEST_F(PtSymLibTest, StripsOf16Or32Pixels)
{
    // A vertical strip of nine 16-pixel pictures: picture i has a black pixel at (i, 1).
    QImage strip(16, 144, QImage::Format_RGB32);
    // The strip is 16 wide and 144 high, so it is cut downwards into 144 / 16 = 9 pictures. The
    // pixel moves right with each picture, which exposes pictures that are cut or ordered wrongly.
    strip.fill(qRgb(255, 255, 255));
    for (int i = 0; i < 9; ++i)
        strip.setPixel(i, i * 16 + 1, qRgb(255, 0, 255));
    const QString file = vrnotest::MakeTempFolder(QStringLiteral("strip")) + QStringLiteral("/PtSym.txt");
    QString message;
    const QStringList descs = {QStringLiteral("One"), QStringLiteral("Two")};
    // With a file name the symbols are written there as text. The last argument is the old index
    // of the first picture, so the nine get 20 to 28.
    ASSERT_TRUE(ConvertSymbolStrip(strip, &descs, message, &file, 20)) << qPrintable(message);
    CRStrmTxtIn in;
    ASSERT_TRUE(in.Open(file));
    int n = 0;
    while (in.Next()) {
        ASSERT_TRUE(in.IsObject());
        EXPECT_EQ(in.GetName(), QStringLiteral("PtSym"));
        CSbvPtSymbol symbol;
        symbol.Read(in);
        EXPECT_EQ(symbol.IdxOld, 20 + n);
        // There are two descriptions for nine pictures; those without one get an empty text and
        // the conversion still succeeds.
        EXPECT_EQ(symbol.Desc, n < 2 ? descs[n] : QString());
        EXPECT_FALSE(symbol.Guid.isEmpty());
        const std::unique_ptr<CPSrchBitmap> mask = symbol.GetMask();
        // Each source pixel became a 2 x 2 block; red is not white, magenta's green is 0.
        EXPECT_EQ(mask->CountOn(), 4) << n;
        // Pixel (n, 1) doubles to columns 2n and 2n + 1 and rows 2 and 3. For n = 8 that is (16,
        // 2) to (17, 3), of which two opposite corners are checked.
        EXPECT_TRUE(mask->IsOn(2 * n, 2) && mask->IsOn(2 * n + 1, 3)) << n;
        ++n;
    }
    EXPECT_EQ(n, 9);
    EXPECT_EQ(StoredCount(), 0) << "a strip written to a file is not stored";
    // Neither 20 nor 100 is an accepted picture size, so there is no direction in which to cut the
    // strip.
    QImage odd(20, 100, QImage::Format_RGB32);
    odd.fill(Qt::white);
    EXPECT_FALSE(ConvertSymbolStrip(odd, nullptr, message, nullptr, -1));
    EXPECT_EQ(message, QStringLiteral("Bitmap is not 16 or 32 bits wide or high"));
    const QString badFile = vrnotest::MakeTempFolder(QStringLiteral("none")) + QStringLiteral("/no/such/PtSym.txt");
    EXPECT_FALSE(ConvertSymbolStrip(strip, nullptr, message, &badFile, 0));
    EXPECT_EQ(message, QStringLiteral("Could not open output file:\n    ") + badFile);
}

TEST_F(PtSymLibTest, TheCustomStripOfTheSettingsComesAfterTheStandardOnes)
{
    const QString folder = vrnotest::MakeTempFolder(QStringLiteral("cust"));
    // This strip lies on its side: 64 x 32 holds two 32-pixel pictures next to each other, which
    // need no scaling.
    QImage strip(64, 32, QImage::Format_RGB32);
    strip.fill(qRgb(255, 255, 255));
    // Column 40 belongs to the second picture, where it is column 40 - 32 = 8; that is why the
    // pixel is looked for at (8, 5) below.
    strip.setPixel(40, 5, qRgb(0, 0, 0));
    ASSERT_TRUE(strip.save(folder + QStringLiteral("/Mine.png")));
    // The descriptions come from a text file with the picture's base name in the same folder, one
    // line for each picture.
    ASSERT_TRUE(vrnotest::WriteFile(folder + QStringLiteral("/Mine.txt"), "Valve\nHydrant\n"));
    // Must be set before the first Get(), which converts the custom strip right after making the
    // standard symbols.
    GetAppPrefs()->WriteStr(RPref::TraceCustBitmap, folder + QStringLiteral("/Mine.png"));
    CSbvPtSymLib& lib = CSbvPtSymLib::Get();
    ASSERT_EQ(lib.GetCount(), 11);
    EXPECT_EQ(lib.FindByIndex(9)->Desc, QStringLiteral("Valve"));
    const CSbvPtSymbol* hydrant = lib.FindByIndex(10);
    ASSERT_TRUE(hydrant);
    EXPECT_EQ(hydrant->Desc, QStringLiteral("Hydrant"));
    EXPECT_TRUE(hydrant->GetMask()->IsOn(8, 5));
    // A custom symbol gets a GUID of its own; sharing a standard one would make lookups by GUID
    // ambiguous.
    EXPECT_FALSE(StandardSymbolGuids().contains(hydrant->Guid));
}

TEST_F(PtSymLibTest, AMissingCustomDescriptionFileFailsTheConversion)
{
    const QString folder = vrnotest::MakeTempFolder(QStringLiteral("cust"));
    QImage strip(32, 32, QImage::Format_RGB32);
    strip.fill(Qt::white);
    ASSERT_TRUE(strip.save(folder + QStringLiteral("/Mine.png")));
    GetAppPrefs()->WriteStr(RPref::TraceCustBitmap, folder + QStringLiteral("/Mine.png"));
    // The message appears while the library loads, so the recorder has to exist before Get() is
    // called.
    RMsgBoxRecorder boxes;
    EXPECT_EQ(CSbvPtSymLib::Get().GetCount(), 9) << "the standard symbols stored before stay";
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Point Symbol Conversion failed.\n\nCustom symbol description "
                                                        "file doesn't exist:\n    ") +
                                         folder + QStringLiteral("/Mine.txt")});
}

TEST_F(PtSymLibTest, DisplayOrderPutsStandardSymbolsFirst)
{
    CSbvPtSymLib& lib = CSbvPtSymLib::Get();
    // Added out of alphabetical order, so a copy that merely kept the order of adding would fail.
    ASSERT_TRUE(lib.Add(Block(QStringLiteral("Zeta"), 1, 1)));
    ASSERT_TRUE(lib.Add(Block(QStringLiteral("Alpha"), 2, 2)));
    ASSERT_TRUE(lib.Add(Block(QStringLiteral("Mu"), 3, 3)));
    std::vector<CSbvPtSymbol*> sorted;
    lib.SortedCopy(sorted);
    QStringList order;
    for (const CSbvPtSymbol* s : sorted)
        order << (s->IsStandard() ? QString::number(s->IdxOld) : s->Desc);
    // Standard symbols are ordered by old index and custom ones by description. Sorting everything
    // by description would put "Circle - filled" ahead of "Horz/vert cross".
    EXPECT_EQ(order.join(QLatin1Char(' ')), QStringLiteral("0 1 2 3 4 5 6 7 8 Alpha Mu Zeta"));
    CRLkupLst list;
    lib.FillList(list);
    ASSERT_EQ(list.GetCount(), 12);
    EXPECT_EQ(list.GetItem(0)->abbrv, lib.GetIdByIndex(0));
    EXPECT_EQ(list.GetItem(9)->desc, QStringLiteral("Alpha"));
    // The list item points to the bitmap inside the library's symbol and holds no copy, so the
    // list must not be used once that symbol is deleted or the library freed.
    EXPECT_EQ(list.GetItem(9)->picture, &lib.Lookup(list.GetItem(9)->abbrv)->GetGdiBitmap());
}

TEST_F(PtSymLibTest, SameAsComparesWhatTheUserSees)
{
    const CSbvPtSymbol a = Block(QStringLiteral("Dot"), 4, 4);
    CSbvPtSymbol b = a;
    // ID and GUID only identify a symbol and are not visible to the user, so they do not count in
    // the comparison.
    b.ID = QStringLiteral("other");
    b.Guid = QStringLiteral("other");
    EXPECT_TRUE(a.SameAs(b));
    b.IdxOld = 3;
    EXPECT_FALSE(a.SameAs(b)) << "a standard symbol is never the same as a custom one";
    // Going back to a copy of a before the next change leaves just one difference to explain each
    // result.
    b = a;
    b.Top = 15;
    EXPECT_FALSE(a.SameAs(b));
    // Same description, but the block is one pixel further right, so only the picture differs.
    b = Block(QStringLiteral("Dot"), 5, 4);
    EXPECT_FALSE(a.SameAs(b));
}

TEST_F(PtSymLibTest, CaptureTurnsTheDraggedRectangleIntoA32PixelMask)
{
    FakeCaptureHost host;
    // The host is registered for the whole class and not for one library object. It is a local of
    // this test, so it has to be unregistered before the test ends.
    CSbvPtSymLib::SetCaptureHost(&host);
    CSbvPtSymLib& lib = CSbvPtSymLib::Get();
    lib.OnCaptureMsg(CSbvPtSymLib::CaptureStart);
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("dlg 1 1024"), QStringLiteral("push"),
                                       QStringLiteral("hint Drag a rectangle around the point symbol you wish to add.")}));
    host.calls.clear();
    // A 10 x 5 black bar inside a 40 x 30 grab: trimmed, squared to 10 x 10 and scaled up.
    host.grabbed.Resize(40, 30);
    // Columns 7 to 16 and rows 12 to 16 are black, with white on all sides for the trimming to
    // remove.
    for (int y = 12; y < 17; ++y) {
        for (int x = 7; x < 17; ++x)
            host.grabbed.SetOn(x, y);
    }
    // The rectangle has to be set before CaptureFinish, which passes it to the host; its 40 x 30
    // size matches the prepared grab.
    lib.CaptureRect = {100, 200, 140, 230};
    // The threshold is read from the preferences when the capture finishes and arrives at the host
    // as the number 90.
    GetAppPrefs()->WriteStr(RPref::GrayCvt_PtSym, QStringLiteral("90"));
    lib.OnCaptureMsg(CSbvPtSymLib::CaptureFinish);
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("dlg 0 1024"), QStringLiteral("close"),
                                       QStringLiteral("grab 100,200,140,230 90"), QStringLiteral("edit"),
                                       QStringLiteral("post 33336")}));
    const CPSrchBitmap* mask = lib.GetCapturedMask();
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->GetWidth(), 32);
    EXPECT_EQ(mask->GetHeight(), 32);
    // The scale is 32 / 10 = 3.2. The bar fills half the height of the square, about 16 rows
    // around the middle, so row 2 is white and row 16 black, while its ink runs across the full
    // width.
    EXPECT_FALSE(mask->IsOn(16, 2));
    EXPECT_TRUE(mask->IsOn(16, 16));
    EXPECT_TRUE(mask->IsOn(0, 16) && mask->IsOn(30, 16));
    CSbvPtSymbol symbol;
    symbol.SetBitsFromMask(*mask);
    // Packing the mask into a symbol and unpacking it again must lose no ink.
    EXPECT_EQ(symbol.GetMask()->CountOn(), mask->CountOn());
    // Cancelled in the drag editor: no new mask; without the hint setting no hint.
    host.calls.clear();
    host.cont = false;
    // Clears the mask of the first capture; otherwise it would still be there and the null check
    // below could not tell whether the cancelled capture had set one.
    lib.SetCapturedMask(nullptr);
    lib.OnCaptureMsg(CSbvPtSymLib::CaptureFinish);
    EXPECT_EQ(lib.GetCapturedMask(), nullptr);
    EXPECT_FALSE(host.calls.contains(QStringLiteral("post 33336")));
    GetAppPrefs()->WriteStr(RPref::HintUse_PtSym, QStringLiteral("0"));
    host.calls.clear();
    lib.OnCaptureMsg(CSbvPtSymLib::CaptureStart);
    lib.OnCaptureMsg(CSbvPtSymLib::CaptureCancel);
    // Starting without the hint leaves out only the hint text. Cancelling still closes the hint
    // and takes back the tool that the start pushed.
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("dlg 1 1024"), QStringLiteral("push"), QStringLiteral("dlg 0 1024"),
                                       QStringLiteral("close"), QStringLiteral("pop")}));
    CSbvPtSymLib::SetCaptureHost(nullptr);
}
