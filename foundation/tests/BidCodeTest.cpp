// Bid codes: validation against the eleven settings and the standard list, the stream form,
// and list boxes of bid codes.
#include "foundation/BidCode.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/StrmTxt.h"
#include "foundation/tests/FreshPrefs.h"
#include "foundation/widgets/BidCodeList.h"

#include <QListWidget>

#include <gtest/gtest.h>

#include <map>

namespace {

// Gives each bid code test fresh settings and no standard-code finder, since both are shared state
// outside the fixture. Tests write settings through Set and then call the validators, which pick
// up changed values themselves. ValidateBidCode checks the form of a code, and ValidateStdBidCode
// adds a lookup through the installed finder. The stream and list box tests further down need no
// settings and use plain tests.
class BidCodeTest : public FreshPrefsTest {
protected:
    void SetUp() override
    {
        // The base class goes first so that LoadBidCodePrefs reads the fresh settings.
        FreshPrefsTest::SetUp();
        LoadBidCodePrefs();
        SetStdBidCodeFinder({});
    }
    void TearDown() override
    {
        // A test's finder may refer to that test's local variables, so it must not stay installed
        // for the next test.
        SetStdBidCodeFinder({});
        FreshPrefsTest::TearDown();
    }
    // This writes the setting and nothing more. The test body decides whether LoadBidCodePrefs
    // runs afterwards.
    static void Set(QLatin1String name, const QString& value) { GetAppPrefs()->WriteStr(name, value); }
};

}  // namespace

TEST_F(BidCodeTest, ValidationFollowsTheSettings)
{
    struct Case {
        const char* what;
        // Settings that differ from the defaults for this case; an empty map tests the defaults.
        std::map<QLatin1String, const char*> prefs;
        const char* typed;
        bool ok;
        const char* result;  // the code on success, the message on failure
    };
    // Exactly the default maximum length, used after the loop to show that the limit itself is
    // still accepted.
    const QString forty(40, QLatin1Char('a'));
    // Trimming comes before the length check, so three blanks count as an empty code and pass when
    // the minimum is 0.
    const Case cases[] = {
        {"trimmed", {}, "  ab1\t", true, "ab1"},
        {"upper-cased", {{RPref::BidCode_Upcase, "1"}}, " ab1 ", true, "AB1"},
        {"too long", {}, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false, "Maximum bid code length is 40"},
        {"too short", {{RPref::BidCode_LenMin, "3"}}, "ab", false, "Minimum bid code length is 3"},
        {"empty", {}, "", false, "Minimum bid code length is 1"},
        {"empty allowed", {{RPref::BidCode_LenMin, "0"}}, "   ", true, ""},
        {"own maximum", {{RPref::BidCode_LenMax, "4"}}, "abcde", false, "Maximum bid code length is 4"},
        {"blank inside", {{RPref::BidCode_BlkOK, "0"}}, "01 02", false, "Spaces not allowed in bid codes"},
        {"blanks at the ends are trimmed", {{RPref::BidCode_BlkOK, "0"}}, " 0102 ", true, "0102"},
        {"digits", {{RPref::BidCode_NumOK, "0"}}, "ab1", false, "Numbers not allowed in bid codes"},
        {"letters", {{RPref::BidCode_LtrOK, "0"}}, "01a", false, "Letters not allowed in bid codes"},
        {"special", {{RPref::BidCode_SpcOK, "0"}}, "01-02", false, "Character \"-\" not allowed in bid codes"},
        {"listed specials", {{RPref::BidCode_SpcChr, ".-"}}, "A1.02-3b", true, "A1.02-3b"},
        {"unlisted special", {{RPref::BidCode_SpcChr, ".-"}}, "01.02/3", false,
         "Character \"/\" not allowed in bid codes"},
        {"no specials whatever is listed", {{RPref::BidCode_SpcChr, ".-"}, {RPref::BidCode_SpcOK, "0"}}, "01.02",
         false, "Character \".\" not allowed in bid codes"},
        // The first offending character decides the message.
        {"digit before blank", {{RPref::BidCode_NumOK, "0"}, {RPref::BidCode_BlkOK, "0"}}, "1 a", false,
         "Numbers not allowed in bid codes"},
        {"blank before digit", {{RPref::BidCode_NumOK, "0"}, {RPref::BidCode_BlkOK, "0"}}, "a 1", false,
         "Spaces not allowed in bid codes"},
    };
    for (const Case& c : cases) {
        // Dropping the settings for each case keeps one case's limits from reaching the next.
        ClearUserPrefs();
        ASSERT_TRUE(GetAppPrefs());
        for (const auto& [name, value] : c.prefs)
            Set(name, QString::fromLatin1(value));
        LoadBidCodePrefs();
        // A marker that no case produces, so an untouched code can be recognised after a failure.
        QString code = QStringLiteral("keep");
        QString message;
        EXPECT_EQ(ValidateBidCode(QString::fromLatin1(c.typed), code, message), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(code, QString::fromLatin1(c.result)) << c.what;
        } else {
            EXPECT_EQ(message, QString::fromLatin1(c.result)) << c.what;
            EXPECT_EQ(code, QStringLiteral("keep")) << c.what << ": the code changes only on success";
        }
    }
    QString code, message;
    // The last case's settings still apply here, but they forbid digits and blanks, and this text
    // has neither.
    EXPECT_TRUE(ValidateBidCode(forty, code, message));
}

TEST_F(BidCodeTest, AChangedSettingTakesEffectAtTheNextValidation)
{
    QString code, message;
    EXPECT_TRUE(ValidateBidCode(QStringLiteral("abcdef"), code, message));
    // The setting is written without calling LoadBidCodePrefs; the next validation has to notice
    // the change by itself.
    Set(RPref::BidCode_LenMax, QStringLiteral("5"));
    EXPECT_FALSE(ValidateBidCode(QStringLiteral("abcdef"), code, message));
    EXPECT_EQ(message, QStringLiteral("Maximum bid code length is 5"));
    Set(RPref::BidCode_WksUnique, QStringLiteral("1"));
    Set(RPref::BidCode_DfltDesc, QStringLiteral("1"));
    EXPECT_EQ(GetBidCodePrefs().WksUnique, 1);
    EXPECT_EQ(GetBidCodePrefs().DfltDesc, 1);
    EXPECT_TRUE(IsNonStdBidCodeOK());
    // A new settings object starts counting its writes again: its values are read all the same.
    ClearUserPrefs();
    ASSERT_TRUE(GetAppPrefs());
    // Three writes match the three this test made to the earlier settings object. A check that
    // compared write counts alone would take the old values as current.
    for (int i = 0; i < 3; ++i)
        Set(RPref::BidCode_LenMax, QStringLiteral("7"));
    // Eight letters exceed the new maximum of 7 but would fit the default of 40.
    EXPECT_FALSE(ValidateBidCode(QStringLiteral("abcdefgh"), code, message));
    EXPECT_EQ(message, QStringLiteral("Maximum bid code length is 7"));
}

TEST_F(BidCodeTest, TheStandardListDecidesWhenNonStandardCodesAreRefused)
{
    // Records each code the finder is asked about, which shows when the lookup is skipped and what
    // text it receives.
    std::vector<QString> asked;
    SetStdBidCodeFinder([&asked](const QString& code, CRBidCode& found) {
        asked.push_back(code);
        if (code != QLatin1String("03-100"))
            return false;
        found = CRBidCode(code, QStringLiteral("Concrete"));
        return true;
    });
    QString code = QStringLiteral("keep"), message;
    // An empty text passes the editors' check at once and leaves the code.
    EXPECT_TRUE(ValidateStdBidCode(QString(), code, message));
    EXPECT_EQ(code, QStringLiteral("keep"));
    // While non-standard codes are allowed, a code missing from the list passes without a lookup.
    EXPECT_TRUE(ValidateStdBidCode(QStringLiteral("09-999"), code, message));
    EXPECT_TRUE(asked.empty()) << "non-standard codes are accepted by default";

    Set(RPref::BidCode_NonStdOK, QStringLiteral("0"));
    Set(RPref::BidCode_Upcase, QStringLiteral("1"));
    EXPECT_FALSE(IsNonStdBidCodeOK());
    // The code is trimmed and upper-cased before the lookup, so the finder and the message both
    // see "09-999X".
    EXPECT_FALSE(ValidateStdBidCode(QStringLiteral(" 09-999x "), code, message));
    EXPECT_EQ(message, QStringLiteral("Bid code \"09-999X\" isn't a standard bid code"));
    // Here the tidied code is handed back even though the lookup refused it, unlike a failure in
    // form, which leaves the code alone.
    EXPECT_EQ(code, QStringLiteral("09-999X"));
    EXPECT_TRUE(ValidateStdBidCode(QStringLiteral("03-100"), code, message));
    EXPECT_EQ(code, QStringLiteral("03-100"));
    // Two entries in this order prove one lookup for each of the two validations since the setting
    // changed.
    EXPECT_EQ(asked, (std::vector<QString>{QStringLiteral("09-999X"), QStringLiteral("03-100")}));
    // A malformed code fails before the list is asked.
    EXPECT_FALSE(ValidateStdBidCode(QString(41, QLatin1Char('1')), code, message));
    EXPECT_EQ(asked.size(), 2u);
    // Without standards to ask no code counts as standard.
    SetStdBidCodeFinder({});
    // The same code passed a moment ago; without a finder it is refused while non-standard codes
    // are off.
    EXPECT_FALSE(ValidateStdBidCode(QStringLiteral("03-100"), code, message));
}

TEST(BidCode, StreamFormRoundTripsAndFlagsUnknownProperties)
{
    // The quotes in the description test the escaping in both directions.
    const CRBidCode code(QStringLiteral("03-100"), QStringLiteral("Concrete \"cast\""));
    CRStrmStrOut out;
    // WriteStream writes just the properties, so the caller opens and closes the object around it.
    out.BeginObject(QStringLiteral("BidCode"));
    code.WriteStream(out);
    out.EndObject();
    ASSERT_TRUE(out.Finish());
    EXPECT_EQ(out.GetBuffer(), QByteArrayLiteral("BidCode{ Code(\"03-100\") Desc(\"Concrete \\\"cast\\\"\") } "));
    CRStrmStrIn in(out.GetBuffer());
    // Next() moves onto the object; ReadStream then reads the properties inside it.
    ASSERT_TRUE(in.Next());
    CRBidCode back;
    EXPECT_TRUE(back.ReadStream(in));
    EXPECT_EQ(back.Code, code.Code);
    EXPECT_EQ(back.Desc, code.Desc);

    CRStrmStrIn odd(QByteArrayLiteral("B{ Code(\"1\") Qty(2) Desc(\"d\") }"));
    ASSERT_TRUE(odd.Next());
    CRBidCode partial;
    // The unknown Qty makes the result false, although the properties around it are still read.
    EXPECT_FALSE(partial.ReadStream(odd));
    EXPECT_EQ(partial.Desc, QStringLiteral("d")) << "reading goes on past an unknown property";
    CRStrmStrIn empty(QByteArrayLiteral("B{ }"));
    ASSERT_TRUE(empty.Next());
    // Missing properties are no error: an object without content reads successfully.
    EXPECT_TRUE(CRBidCode().ReadStream(empty));
}

TEST(BidCode, ListBoxesPointAtTheCallersCodes)
{
    // List rows point at these objects, so the array has to outlive any use of the rows.
    CRBidCodeArray codes;
    codes.push_back(std::make_unique<CRBidCode>(QStringLiteral("02"), QStringLiteral("Site")));
    codes.push_back(std::make_unique<CRBidCode>(QStringLiteral("01"), QStringLiteral("General")));
    QListWidget list;
    list.setSortingEnabled(true);
    FillBidCodeList(codes, &list, true);
    ASSERT_EQ(list.count(), 3);
    // The leading blank sorts this row ahead of codes that start with a digit.
    EXPECT_EQ(list.item(0)->text(), QStringLiteral(" <none>"));
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("01 - General"));
    int index = -1;
    EXPECT_EQ(GetSelBidCode(&list, &index), nullptr);
    EXPECT_EQ(index, -1) << "no selection leaves the index";
    list.item(0)->setSelected(true);
    EXPECT_EQ(GetSelBidCode(&list, &index), nullptr) << "<none> is no bid code";
    EXPECT_EQ(index, 0);
    list.clearSelection();
    list.item(2)->setSelected(true);
    // Sorting put "02" in row 2, yet it is the first code in the array: the row number is no array
    // index.
    EXPECT_EQ(GetSelBidCode(&list, &index), codes[0].get());
    EXPECT_EQ(index, 2);
    const CRBidCode extra(QStringLiteral("00"), QStringLiteral("Bidding"));
    EXPECT_EQ(AddBidCodeToList(extra, &list), 1) << "a sorted list puts it in place";
    // The rows' pointers are stale after this, so the list isn't read again.
    FreeBidCodeArray(codes);
    EXPECT_TRUE(codes.empty());
}
