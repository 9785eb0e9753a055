// The settings store: user value first, then the machine's; writes for the user only; typed
// readers and writers; the write count.
#include "foundation/Prefs.h"

#include "foundation/StrmTxt.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The path has no root in it, so the prefs object, SetMachine and the direct registry checks can
// all reach the same key under either root.
const QString kKey = QStringLiteral("Software\\Veltrano\\Test\\Preferences");

// GoogleTest builds a new fixture for each test, so prefs starts with a write count of 0. It is
// constructed before SetUp removes the hive files.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hives are files that outlast a test. Without their removal a user value left by one
        // test would hide the machine value another test sets.
        QFile::remove(RReg::HiveFile(RRegRoot::CurrentUser));
        QFile::remove(RReg::HiveFile(RRegRoot::LocalMachine));
    }
    void SetMachine(const QString& name, const QString& text)
    {
        // The machine's value is written straight through RReg because prefs writes for the user
        // only. A failing ASSERT leaves just this helper, not the test that called it.
        const RRegKey key = HKEY_LOCAL_MACHINE.Sub(kKey);
        ASSERT_EQ(RReg::CreateKey(key), ERROR_SUCCESS);
        ASSERT_EQ(RReg::SetValue(key, RRegValue::FromText(name, text)), ERROR_SUCCESS);
    }
    CRPrefsReg prefs{kKey, KEY_WOW64_32KEY};
};

TEST_F(PrefsTest, MachineValueIsFoundUntilTheUserWritesOne)
{
    SetMachine("Look/RibbonBar", "1");
    // The raw bytes of the machine hive are kept so that the comparison after WriteStr can show
    // that the write left that hive untouched.
    const QByteArray machineFile = vrnotest::ReadFile(RReg::HiveFile(RRegRoot::LocalMachine));
    QString out;
    ASSERT_TRUE(prefs.ReadStr("Look/RibbonBar", out));
    EXPECT_EQ(out, "1");
    // Reading must not create the user's hive as a side effect, so the file may appear only with
    // the first write.
    EXPECT_FALSE(QFile::exists(RReg::HiveFile(RRegRoot::CurrentUser)));

    EXPECT_EQ(prefs.WriteStr("Look/RibbonBar", "0"), ERROR_SUCCESS);
    ASSERT_TRUE(prefs.ReadStr("Look/RibbonBar", out));
    EXPECT_EQ(out, "0");
    EXPECT_EQ(RReg::Query(HKEY_CURRENT_USER.Sub(kKey), "Look/RibbonBar")->Text(), "0");
    EXPECT_EQ(vrnotest::ReadFile(RReg::HiveFile(RRegRoot::LocalMachine)), machineFile);
    // A failed read leaves the output as it was, here the "0" of the previous read.
    EXPECT_FALSE(prefs.ReadStr("Look/Missing", out));
    EXPECT_EQ(out, "0");
}

TEST_F(PrefsTest, ValueOfAnotherTypeCountsAsMissingInItsRoot)
{
    SetMachine("TiffWrtBits", "8");
    const RRegKey user = HKEY_CURRENT_USER.Sub(kKey);
    ASSERT_EQ(RReg::CreateKey(user), ERROR_SUCCESS);
    // The user's value exists but is a REG_DWORD of zero. Taken as a number it would give 0, and a
    // read that stopped at it would leave the 1 in bits, so 8 can only come from the machine's
    // text.
    ASSERT_EQ(RReg::SetValue(user, {"TiffWrtBits", REG_DWORD, QByteArray(4, '\0')}), ERROR_SUCCESS);
    int bits = 1;
    EXPECT_TRUE(prefs.ReadInt("TiffWrtBits", bits));
    EXPECT_EQ(bits, 8);
}

TEST_F(PrefsTest, LongValuesAreReadWhole)
{
    // 5000 characters are enough to expose a reader that fills a buffer of fixed size and cuts the
    // rest.
    const QString text(5000, 'q');
    ASSERT_EQ(prefs.WriteStr("Big", text), ERROR_SUCCESS);
    QString out;
    ASSERT_TRUE(prefs.ReadStr("Big", out));
    EXPECT_EQ(out, text);
}

TEST_F(PrefsTest, EveryWriteCountsAlsoAFailedOne)
{
    EXPECT_EQ(prefs.GetWriteCount(), 0);
    prefs.WriteStr("a", "1");
    prefs.WriteInt("b", 2);
    EXPECT_EQ(prefs.GetWriteCount(), 2);
    // A folder where the hive file should be makes every write fail.
    const QString hive = RReg::HiveFile(RRegRoot::CurrentUser);
    // The two writes before have made the hive a file, and mkpath cannot create a folder where a
    // file of that name stands.
    QFile::remove(hive);
    ASSERT_TRUE(QDir().mkpath(hive));
    EXPECT_NE(prefs.WriteStr("c", "3"), ERROR_SUCCESS);
    EXPECT_EQ(prefs.GetWriteCount(), 3);
    // The folder has to go at the end, since the QFile::remove in SetUp deletes files but no
    // folders.
    QDir(hive).removeRecursively();
}

TEST_F(PrefsTest, BoolsIntsAndHexNumbers)
{
    // Numbers other than zero read as 1. Text that is no number, and empty text, read as 0, yet
    // the read still succeeds because the value exists.
    const struct { const char* text; int flag; } bools[] = {{"0", 0}, {"1", 1}, {"2", 1}, {"-1", 1}, {"yes", 0}, {"", 0}};
    for (const auto& c : bools) {
        prefs.WriteStr("Flag", c.text);
        // 7 is no result ReadBool gives here, so a flag left unwritten would show in each case.
        int flag = 7;
        EXPECT_TRUE(prefs.ReadBool("Flag", flag));
        EXPECT_EQ(flag, c.flag) << c.text;
    }
    int value = 42;
    // Both readers leave the caller's 42 in place when the value is missing, so a caller can put
    // its default in the variable before the read.
    EXPECT_FALSE(prefs.ReadInt("None", value));
    EXPECT_FALSE(prefs.ReadBool("None", value));
    EXPECT_EQ(value, 42);

    // The typed writers return true on success, while WriteStr returns an error code whose success
    // value is zero. The two results must not be tested the same way.
    EXPECT_TRUE(prefs.WriteInt("Int", -17));
    EXPECT_TRUE(prefs.ReadInt("Int", value));
    EXPECT_EQ(value, -17);

    // The number is stored as lower-case hex digits without a prefix, so 0xFF00AB becomes
    // "ff00ab".
    EXPECT_TRUE(prefs.WriteHex("Color", 0xFF00AB));
    QString text;
    prefs.ReadStr("Color", text);
    EXPECT_EQ(text, "ff00ab");
    DWORD color = 0;
    EXPECT_TRUE(prefs.ReadHex("Color", color));
    EXPECT_EQ(color, DWORD(0xFF00AB));
}

// The entry with the null name ends the table, and its id, 6, is what FindFirstValue returns when
// nothing is found. Ids may have gaps, so an id is not an index.
const RKwdEntry kLooks[] = {{0, "Off2007Blue"}, {4, "Off2010Black"}, {6, nullptr}};

TEST_F(PrefsTest, KeywordsMatchExactlyAndUnknownIdsWriteNothing)
{
    prefs.WriteStr("Look", "Off2010Black");
    int id = -1;
    EXPECT_TRUE(prefs.ReadKwd("Look", kLooks, id));
    EXPECT_EQ(id, 4);
    // Only the case of the letters differs from the table's name. The id is set back to -1 so that
    // a wrong match would show.
    prefs.WriteStr("Look", "off2010black");
    id = -1;
    EXPECT_FALSE(prefs.ReadKwd("Look", kLooks, id));
    EXPECT_EQ(id, -1);

    EXPECT_TRUE(prefs.WriteKwd("Look", kLooks, 0));
    const int before = prefs.GetWriteCount();
    // The table has no id 5, so the call is refused before anything reaches the store: the write
    // count stands still and the text of id 0 remains.
    EXPECT_FALSE(prefs.WriteKwd("Look", kLooks, 5));
    EXPECT_EQ(prefs.GetWriteCount(), before);
    QString text;
    prefs.ReadStr("Look", text);
    EXPECT_EQ(text, "Off2007Blue");
}

TEST_F(PrefsTest, FindFirstValueTakesTheTableOrder)
{
    QString out;
    EXPECT_EQ(prefs.FindFirstValue("Pre/", kLooks, out), 6);
    SetMachine("Pre/Off2010Black", "b");
    EXPECT_EQ(prefs.FindFirstValue("Pre/", kLooks, out), 4);
    EXPECT_EQ(out, "b");
    // Off2010Black still has its value, but Off2007Blue comes earlier in the table and now wins.
    prefs.WriteStr("Pre/Off2007Blue", "a");
    EXPECT_EQ(prefs.FindFirstValue("Pre/", kLooks, out), 0);
    EXPECT_EQ(out, "a");
}

// Stands in for a font description: a face and a size as a property object.
struct TestFont {
    QString face;
    double size = 0;
    // Only properties found in the stream overwrite fields, so whatever the object held before
    // serves as the default for the rest.
    void ReadProps(CRStrmIn& in)
    {
        static const RKwdEntry props[] = {{0, "Face"}, {1, "PtSize"}, {2, nullptr}};
        while (in.Next()) {
            switch (in.MatchProp(props)) {
            case 0: face = in.GetStr(); break;
            case 1: size = in.GetDouble(); break;
            default: break;
            }
        }
        // The check runs after the whole stream and looks at the field, not at the input. A face
        // the object already had therefore satisfies it even if the stream names none.
        if (face.isEmpty())
            in.AddError(1, "No Font Face specified", true);
    }
    void WriteProps(CRStrmOut& out) const
    {
        out.WriteStr("Face", face);
        out.WriteDouble("PtSize", size, 2);
    }
};

TEST_F(PrefsTest, FontsAreKeptAsPropertyStreams)
{
    const TestFont font{"Arial", 9.5};
    EXPECT_TRUE(prefs.WriteFont("Ano/Font", font));
    QString text;
    prefs.ReadStr("Ano/Font", text);
    EXPECT_EQ(text, "Face(\"Arial\") PtSize(9.50) ");
    TestFont back{"Tahoma", 8};
    EXPECT_TRUE(prefs.ReadFont("Ano/Font", back));
    EXPECT_EQ(back.face, "Arial");
    EXPECT_EQ(back.size, 9.5);

    // A damaged font reads as missing and leaves the caller's font alone.
    prefs.WriteStr("Ano/Font", "PtSize(12) Face(");
    TestFont kept{"Tahoma", 8};
    // The stream gives a size of 12 before it breaks off. The 8 still in kept shows that a partly
    // read font does not reach the caller.
    EXPECT_FALSE(prefs.ReadFont("Ano/Font", kept));
    EXPECT_EQ(kept.face, "Tahoma");
    EXPECT_EQ(kept.size, 8);
    prefs.WriteStr("Ano/Font", "PtSize(12)");
    TestFont faceless{"", 8};
    EXPECT_FALSE(prefs.ReadFont("Ano/Font", faceless));
    EXPECT_EQ(faceless.size, 8);
    // The same text that failed for faceless succeeds here, because kept brings its own face and
    // takes only the size from the stream.
    EXPECT_TRUE(prefs.ReadFont("Ano/Font", kept));
    EXPECT_EQ(kept.face, "Tahoma");
    EXPECT_EQ(kept.size, 12);
    EXPECT_FALSE(prefs.ReadFont("Missing/Font", kept));
}

TEST_F(PrefsTest, WindowPlacementsAreStoredAsLists)
{
    WINDOWPLACEMENT place;
    place.showCmd = SW_SHOWMINIMIZED;
    place.rcNormalPosition = {5, 6, 405, 306};
    EXPECT_TRUE(prefs.WriteWndPlace("Main/WndPlace", place));
    WINDOWPLACEMENT back;
    // With TRUE a placement stored as minimized comes back as a normal window. With FALSE, as
    // below, the stored state is returned unchanged.
    EXPECT_TRUE(prefs.ReadWndPlace("Main/WndPlace", back, TRUE));
    EXPECT_EQ(back.showCmd, UINT(SW_SHOWNORMAL));
    EXPECT_EQ(back.rcNormalPosition, place.rcNormalPosition);
    EXPECT_TRUE(prefs.ReadWndPlace("Main/WndPlace", back, FALSE));
    EXPECT_EQ(back, place);
    EXPECT_FALSE(prefs.ReadWndPlace("Other/WndPlace", back, FALSE));
}

}  // namespace
