// Field values: stored encodings, display texts and the checks of typed input.
#include "data/tests/engine/EngineEnv.h"

#include "foundation/ErrorSet.h"
#include "data/FldText.h"
#include "foundation/OleTypes.h"
#include "foundation/StrmTxt.h"
#include "foundation/Var.h"

#include <QDate>

namespace {

// Checks how fields turn typed text into values, values into display text, and values into record
// bytes and back. SetUp reads a one-table schema with a field for each kind of value, and the
// tests reach a field by name through F(). Describe() turns a value into a short text such as
// "date 20241225", so expected results can stand as strings in the case tables. The FieldText
// tests call the formatting and parsing functions directly and need no schema.
class FieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CRStrmStrIn in(R"(SrcCtr { Name("T")
 Fld { Name("Flag") Type("B") }
 Fld { Name("Day") Type("D") }
 Fld { Name("When") Type("DT") }
 Fld { Name("Qty") Type("N") Dec(2) }
 Fld { Name("Big") Type("N") Dec(2) Commas(1) }
 Fld { Name("Whole") Type("N") }
 Fld { Name("Code") Len(9) }
 Fld { Name("At") Type("T") }
 Index { FldAscend("Code") }
})");
        m_db.ReadSchema(in);
        ASSERT_EQ(in.HasErrors(), 0);
        // The schema holds one table, so index 0 is the one just read.
        m_table = m_db.GetTable(0);
    }

    const CRDFldCtr& F(const char* name) const
    {
        // The result is dereferenced at once, so the name has to be a field of the schema in
        // SetUp.
        return *static_cast<const CRDFldCtr*>(m_table->FieldByName(QString::fromLatin1(name)));
    }

    CRDBaseCtr m_db;
    // Points into m_db, which owns the table, and is null until SetUp has read the schema.
    CRDSrcCtr* m_table = nullptr;
};

// The value as the tests compare it: kind letter and members.
QString Describe(const CRVar& v)
{
    // Each kind returns from its own case; the null string after the switch is left for a value
    // outside the enumeration.
    switch (v.GetKind()) {
    case CRVar::Empty: return QStringLiteral("empty");
    // A flag keeps its state in the date member, so nonzero there means true.
    case CRVar::Flag: return v.GetDate() ? QStringLiteral("true") : QStringLiteral("false");
    case CRVar::Date: return QStringLiteral("date %1").arg(v.GetDate());
    case CRVar::DateTime: return QStringLiteral("datetime %1 %2").arg(v.GetDate()).arg(v.GetTime());
    // Fifteen significant digits hide binary rounding noise, so a rounded 2.675 compares as
    // "2.68".
    case CRVar::Number: return QStringLiteral("number %1").arg(v.GetDouble(), 0, 'g', 15);
    case CRVar::Text: return QStringLiteral("text ") + v.GetStr();
    case CRVar::Time: return QStringLiteral("time %1").arg(v.GetTime());
    }
    return {};
}

}  // namespace

TEST_F(FieldTest, TypedInputIsCheckedAndConverted)
{
    // Dates typed without a year take the current one, so their expected values are worked out at
    // run time.
    const int year = QDate::currentDate().year();
    // One typed text with its expected outcome. problems is the count ParseInput returns; flags is
    // 1 when the input is refused and 0 when it is accepted, perhaps with a warning such as
    // rounding.
    struct Case {
        const char* field;
        QString input;
        int problems;
        QString value;  // checked when the value is defined
        QString message;
        int flags;
    };
    // A null string, unlike an empty one, means there is nothing to compare: no usable value, or
    // no message.
    const QString none;
    // Numbers round by their decimal digits: 2.675 becomes 2.68 although the nearest double lies
    // slightly below it. Dates read month first; "123" is January 23, so the value is year * 10000
    // + 123. Two-digit years 24 and 99 become 2024 and 1999. Times are kept as hours, minutes and
    // seconds, so 9:30pm is 213000, and 0:15 PM counts as 12:15. "0/0/2024" has two problems,
    // month and day, of which only the first message is compared.
    const Case cases[] = {
        {"Flag", "true", 0, "true", none, 0},
        {"Flag", "TRUE", 0, "true", none, 0},
        {"Flag", "TrueX", 0, "true", none, 0},
        {"Flag", "false", 0, "false", none, 0},
        {"Flag", "yes", 1, none, "Invalid, enter \"TRUE\" or \"FALSE\"", 1},
        {"Qty", "1,234.5", 0, "number 1234.5", none, 0},
        {"Qty", "1.235", 1, "number 1.24", "Too many decimal places (2 max), rounded", 0},
        {"Qty", "2.675", 1, "number 2.68", "Too many decimal places (2 max), rounded", 0},
        {"Qty", "-9.995", 1, "number -10", "Too many decimal places (2 max), rounded", 0},
        {"Qty", "-12.5", 0, "number -12.5", none, 0},
        {"Qty", "12-", 0, "number -12", none, 0},
        {"Qty", "", 0, "number 0", none, 0},
        {"Qty", "12 3", 1, none, "Invalid character ( ) in numeric", 1},
        {"Qty", "-3-", 1, none, "Multiple minus signs", 1},
        {"Qty", "1.2.3", 1, none, "Multiple decimal points", 1},
        {"Qty", "1e5", 1, none, "Invalid character (e) in numeric", 1},
        {"Whole", "7.5", 1, "number 8", "Too many decimal places (0 max), rounded", 0},
        {"Day", "12/25/24", 0, "date 20241225", none, 0},
        {"Day", "12-25-2024", 0, "date 20241225", none, 0},
        {"Day", "122524", 0, "date 20241225", none, 0},
        {"Day", "1/5/99", 0, "date 19990105", none, 0},
        {"Day", "12/25", 0, QStringLiteral("date %1").arg(year * 10000 + 1225), none, 0},
        {"Day", "123", 0, QStringLiteral("date %1").arg(year * 10000 + 123), none, 0},
        {"Day", "", 0, "empty", none, 0},
        {"Day", "2/30/2024", 1, none, "Invalid date", 1},
        {"Day", "7/4/1899", 1, none, "Invalid year number of 1899", 1},
        {"Day", "13/1/2024", 1, none, "Invalid month number of 13", 1},
        {"Day", "1/32/2024", 1, none, "Invalid day number of 32", 1},
        {"Day", "0/0/2024", 2, none, "Invalid month number of 0", 1},
        {"Day", "12/25/202411", 1, none, "Too many digits in year", 1},
        {"Day", "1/2/3/4", 1, none, "Invalid use of date separator", 1},
        {"Day", "12.25.24", 1, none, "Invalid character (.) in date", 1},
        {"At", "9:30pm", 0, "time 213000", none, 0},
        {"At", "9:30 AM", 0, "time 93000", none, 0},
        {"At", "0:15 PM", 0, "time 121500", none, 0},
        {"At", "12:00 AM", 0, "time 0", none, 0},
        {"At", "24:00", 0, "time 0", none, 0},
        {"At", "930", 0, "time 93000", none, 0},
        {"At", "   ", 0, "empty", none, 0},
        {"At", "9pm", 1, none, "Invalid character (p) in date", 1},
        {"At", "13:00 am", 1, none, "Contradictory AM/PM specification", 1},
        {"At", "24:00 pm", 1, none, "Contradictory AM/PM specification", 1},
        {"At", "25:00", 1, none, "Invalid hour of 25", 1},
        {"At", "9:60", 1, none, "Invalid minute of 60", 1},
        {"At", "1:2:3", 1, none, "Invalid use of time separator", 1},
        {"At", "12345", 1, none, "Too many digits in time", 1},
        {"When", "12/25/2024 9:30", 0, "datetime 20241225 93000", none, 0},
        {"When", "  12/25/2024   9:30pm ", 0, "datetime 20241225 213000", none, 0},
        {"When", "12/25/2024", 1, none, "Need space separator between date and time", 1},
        {"When", "12/25/2024 9pm", 1, none, "Invalid character (p) in date", 1},
        {"Code", "ABCDEFGHI", 0, "text ABCDEFGHI", none, 0},
        {"Code", "ABCDEFGHIJKL", 1, "text ABCDEFGHI", "Maximum length (9) exceeded, string truncated.", 0},
        // Lengths are bytes of UTF-8, cut before a character that does not fit.
        {"Code", QStringLiteral("\u00C4\u00C4\u00C4\u00C4\u00C4"), 1, QStringLiteral("text \u00C4\u00C4\u00C4\u00C4"),
         "Maximum length (9) exceeded, string truncated.", 0},
    };
    for (const Case& c : cases) {
        // Many cases share a field, so the trace names the input as well.
        SCOPED_TRACE(QStringLiteral("%1 «%2»").arg(QLatin1String(c.field), c.input).toStdString());
        // A new set for each case makes error 0 the first problem of this input.
        CRErrorSet errors;
        CRVar v;
        EXPECT_EQ(F(c.field).ParseInput(c.input, v, errors), c.problems);
        if (!c.value.isNull()) {
            EXPECT_EQ(Describe(v), c.value);
        }
        // Input without an expected message must leave the error set empty; the checks below need
        // an error to look at.
        if (c.message.isNull()) {
            EXPECT_EQ(errors.GetCount(), 0);
            continue;
        }
        int code = 0;
        int flags = 0;
        // Starts filled, so that finding it empty proves GetError wrote to it.
        QString context = QStringLiteral("x");
        const QString* message = errors.GetError(0, &code, &flags, &context);
        ASSERT_TRUE(message);
        EXPECT_EQ(*message, c.message);
        EXPECT_EQ(code, 1);
        // Separates refusals from warnings: rounding and truncation report a problem without the
        // error flag and still deliver a value.
        EXPECT_EQ(flags & CRError::FlagError, c.flags);
        EXPECT_TRUE(context.isEmpty());
    }
}

TEST_F(FieldTest, AcceptedInputIsReformatted)
{
    struct Case {
        const char* field;
        const char* input;
        const char* shown;
    };
    // The date field shows the month first, while the date-and-time field shows the day first:
    // 12/25/2024 9:30 comes back as 25/12/2024 09:30. Times come back on the 24-hour clock, so
    // 9:05pm is 21:05.
    for (const Case c : {Case{"Qty", "1,234.5", "1234.50"}, Case{"Big", "1234.5", "1,234.50"},
                         Case{"Day", "1/5/24", "01/05/2024"}, Case{"At", "9:05pm", "21:05"},
                         Case{"When", "12/25/2024 9:30", "25/12/2024 09:30"}, Case{"Flag", "false", "FALSE"}}) {
        CRErrorSet errors;
        CRVar v;
        QString shown;
        ASSERT_EQ(F(c.field).ParseInput(QString::fromLatin1(c.input), v, errors, &shown), 0) << c.input;
        EXPECT_EQ(shown, QLatin1String(c.shown)) << c.input;
    }
    CRErrorSet errors;
    CRVar v;
    // Rounding 1.239 counts as a problem, so the display text is not written although a value is
    // delivered. A caller can thus leave the user's own text standing.
    QString shown = QStringLiteral("untouched");
    EXPECT_EQ(F("Qty").ParseInput(QStringLiteral("1.239"), v, errors, &shown), 1);
    EXPECT_EQ(shown, QLatin1String("untouched"));
}

TEST_F(FieldTest, DisplayTexts)
{
    // These values and the formats below must outlive the case table, which holds references and
    // pointers to them.
    CRVar dt;
    dt.SetDateTime(2024, 12, 25, 9, 30, 0);
    CRVar d;
    d.SetDate(2024, 12, 25);
    CRVar t;
    t.SetTime(9, 30, 0);
    CRVar n;
    n.SetDouble(1234567.891);
    CRVar s;
    s.SetStr(QStringLiteral("abc"));
    CRVar yes;
    yes.SetBool(1);
    CRVar empty;
    const QString dateFmt = QStringLiteral("%Y-%m-%d %b %A");
    const QString numFmt = QStringLiteral("%8.3lf");
    const QString strFmt = QStringLiteral("[%-5s]");
    // A format must fit the value: two string conversions do not suit one number, and %n does not
    // suit a string. Both cases expect the default text instead.
    const QString badNum = QStringLiteral("%s%s");
    const QString badStr = QStringLiteral("%n");
    struct Case {
        const char* field;
        const CRVar& value;
        // Null asks for the field's default text.
        const QString* format;
        const char* text;
    };
    // A fitting format overrides the field's own decimals: Qty has Dec(2), yet %8.3lf prints
    // three. Whole has no Dec and rounds 1234567.891 to 1234568. An empty date or time shows as
    // nothing, an empty flag as FALSE.
    const Case cases[] = {
        {"When", dt, nullptr, "25/12/2024 09:30"},
        {"Day", d, nullptr, "12/25/2024"},
        {"At", t, nullptr, "09:30"},
        {"Day", d, &dateFmt, "2024-12-25 Dec Wednesday"},
        {"Day", empty, nullptr, ""},
        {"At", empty, nullptr, ""},
        {"Big", n, nullptr, "1,234,567.89"},
        {"Whole", n, nullptr, "1234568"},
        {"Qty", n, &numFmt, "1234567.891"},
        {"Qty", n, &badNum, "1234567.89"},  // not a pattern for one number: the default text
        {"Code", s, &strFmt, "[abc  ]"},
        {"Code", s, &badStr, "abc"},
        {"Code", s, nullptr, "abc"},
        {"Flag", yes, nullptr, "TRUE"},
        {"Flag", empty, nullptr, "FALSE"},
    };
    for (const Case& c : cases) {
        // Starts with a character, so cases that expect an empty text prove it was overwritten.
        QString text = QStringLiteral("x");
        EXPECT_EQ(F(c.field).Format(c.value, text, c.format), 1);
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.field << " " << c.text;
    }
    CRVar bad;
    // February 30 does not exist; formatting has to yield a fixed text for it instead of some
    // neighbouring day.
    bad.SetDate(2024, 2, 30);
    QString text;
    F("Day").Format(bad, text);
    EXPECT_EQ(text, QLatin1String("Invalid DateTime"));
}

TEST(FieldText, NumberTexts)
{
    struct Case {
        double value;
        int decimals;
        bool commas;
        const char* text;
    };
    // Separators go in after rounding: 999999.999 with two decimals first becomes 1000000.00 and
    // then 1,000,000.00. The minus sign is not counted as a digit, and -0.4 keeps its sign when it
    // rounds to zero.
    for (const Case c : {Case{1234567.5, 1, true, "1,234,567.5"}, Case{-1234, 0, true, "-1,234"},
                         Case{999.5, 1, true, "999.5"}, Case{1234567.891, 2, true, "1,234,567.89"},
                         Case{1234567.891, 0, false, "1234568"}, Case{2.5, 2, false, "2.50"},
                         Case{-0.4, 0, false, "-0"}, Case{999999.999, 2, true, "1,000,000.00"},
                         Case{100000, 0, true, "100,000"}}) {
        EXPECT_EQ(FormatNumberText(c.value, c.decimals, c.commas), QLatin1String(c.text)) << c.text;
    }
    EXPECT_EQ(FormatFlagText(true), QLatin1String("TRUE"));
    EXPECT_EQ(FormatFlagText(false), QLatin1String("FALSE"));
}

TEST(FieldText, TimeWithoutHalfOfDayIsFlagged)
{
    // 9:30 and 12:00 could be meant for either half of the day. An explicit pm settles it, and so
    // does an hour that the 12-hour clock lacks, such as 13 or 0.
    for (const auto& [text, ambiguous] : {std::pair{"9:30", true}, std::pair{"9:30pm", false},
                                          std::pair{"13:30", false}, std::pair{"12:00", true},
                                          std::pair{"0:10", false}}) {
        CRErrorSet errors;
        ROleDate d;
        // Starts as the opposite of the expected answer, so the check fails if the call leaves it
        // alone.
        bool flag = !ambiguous;
        // The doubt is passed on only through the flag; the text still parses without a problem.
        ASSERT_EQ(ParseTimeText(QString::fromLatin1(text), d, errors, &flag), 0) << text;
        EXPECT_EQ(flag, ambiguous) << text;
    }
}

TEST_F(FieldTest, ValuesAreStoredInTheirEncodings)
{
    struct Case {
        const char* field;
        CRVar value;
        QByteArray bytes;
        QString back;
    };
    CRVar flag;
    flag.SetBool(1);
    CRVar date;
    date.SetDate(2024, 12, 25);
    CRVar early;
    // A day before 1900 is stored like an empty date, as nine zero bytes, and so reads back as
    // empty.
    early.SetDate(1899, 12, 31);
    CRVar when;
    // The stored form has twelve digits down to the minute, so the 45 seconds are lost and 93000
    // comes back.
    when.SetDateTime(2024, 12, 25, 9, 30, 45);
    CRVar qty;
    qty.SetDouble(1.5);
    CRVar code;
    code.SetStr(QStringLiteral("AB"));
    CRVar longCode;
    longCode.SetStr(QStringLiteral("ABCDEFGHIJKL"));
    CRVar at;
    at.SetTime(9, 30, 0);
    // A text value given to a date field is stored as its digits and reads back as a real date.
    CRVar dateText;
    dateText.SetStr(QStringLiteral("20240101"));
    const CRVar empty;
    // A string field takes its length plus one byte: Code, with Len(9), fills ten. The
    // twelve-character text keeps ten characters, and decoding must stop at the end of the field
    // because no zero byte follows. A time is stored as hours * 100 + minutes, so 9:30 is the
    // integer 930. Its empty form cannot be zero, which is midnight, so all bits are set.
    const Case cases[] = {
        {"Flag", flag, QByteArray("\x01", 1), "true"},
        {"Flag", empty, QByteArray("\x00", 1), "false"},
        {"Day", date, QByteArray("20241225\0", 9), "date 20241225"},
        {"Day", early, QByteArray(9, '\0'), "empty"},
        {"Day", empty, QByteArray(9, '\0'), "empty"},
        {"Day", dateText, QByteArray("20240101\0", 9), "date 20240101"},
        {"When", when, QByteArray("202412250930\0", 13), "datetime 20241225 93000"},
        {"Qty", qty, QByteArray("\x00\x00\x00\x00\x00\x00\xF8\x3F", 8), "number 1.5"},
        {"Qty", empty, QByteArray(8, '\0'), "number 0"},
        {"Code", code, QByteArray("AB\0\0\0\0\0\0\0\0", 10), "text AB"},
        {"Code", longCode, QByteArray("ABCDEFGHIJ"), "text ABCDEFGHIJ"},  // fills the field, no zero byte
        {"At", at, QByteArray("\xA2\x03\x00\x00", 4), "time 93000"},
        {"At", empty, QByteArray("\xFF\xFF\xFF\xFF", 4), "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + (" " + Describe(c.value).toStdString()));
        const CRDFldCtr& f = F(c.field);
        // Filled with a nonzero pattern, so bytes that EncodeValue fails to write, the zero
        // padding included, show up in the comparison.
        QByteArray bytes(f.StoredSize(), '\x55');
        f.EncodeValue(c.value, bytes.data());
        EXPECT_EQ(bytes, c.bytes);
        CRVar back;
        // Decodes the bytes just written; where encoding loses something, the expected text
        // differs from the value that went in.
        f.DecodeValue(bytes.constData(), back);
        EXPECT_EQ(Describe(back), c.back);
    }
}
