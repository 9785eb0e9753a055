// Feet-inch and decimal texts: parsing with the system's messages, and formatting.
#include "foundation/FeetInch.h"

#include <gtest/gtest.h>

namespace {

// Checks the parsers that turn feet-inch and decimal texts into numbers, and the formatters that
// go the other way. A parser returns whether it succeeded and hands back the value and, for feet
// and inches, a message through out parameters. The term and decimal parsers with a cursor also
// leave it where they stopped, so that a caller can read on, as with terms joined by a plus. This
// constant is the message for texts that lack a needed part.
const QString kForms = QStringLiteral("Invalid Feet/Inch.  Enter as \"5'2\" or \"5'2-1/2\"");

// Builds the message for a mark in the wrong place. Its hint shows the forms with a dash, so it
// cannot be derived from kForms.
QString UnexpectedMessage(char c)
{
    return QStringLiteral("Invalid Feet/Inch (unexpected \"%1\").  Enter as \"5-2\" or \"5-2 1/2\"")
        .arg(QLatin1Char(c));
}

}  // namespace

TEST(FeetInch, TermsThatParse)
{
    // The factor is a rounded decimal, not exactly 1/12: 12 inches give 0.99996 feet. Expected
    // values must be built with it, or the exact comparisons fail.
    const double in = kFeetPerInch;
    const struct {
        const char* text;
        // A number without a mark is feet, so "12" is 12.0 and "5.25" is 5.25. A second number
        // after a quote, dash or space is inches: "5-2" is 5 feet 2 inches, not 3.
        double feet;
    } cases[] = {
        {"5'2", 5 + 2 * in},         {"5'2-1/2", 5 + 2.5 * in}, {"5 2 1/2", 5 + 2.5 * in},
        {"5-2", 5 + 2 * in},         {"5.25", 5.25},            {"6\"", 6 * in},
        {"5.25\"", 5.25 * in},       {"5'6\"", 5 + 6 * in},     {"5' 2", 5 + 2 * in},
        {"5'-2", 5 + 2 * in},        {"12", 12.0},              {"5.", 5.0},
        {"5'2 1/2\"", 5 + 2.5 * in}, {"0'1/2", 0.5 * in},       {"  7'0  ", 7.0},
        {"12\"", 0.99996},
    };
    for (const auto& c : cases) {
        double feet = -1.0;
        QString error;
        EXPECT_TRUE(ParseFeetInch(QString::fromLatin1(c.text), feet, error)) << c.text << ": "
                                                                            << error.toStdString();
        EXPECT_DOUBLE_EQ(feet, c.feet) << c.text;
    }
}

TEST(FeetInch, TermsThatFailWithTheirMessages)
{
    const struct {
        const char* text;
        // Positions in these messages count from 1: in "5'2x" the x has index 3 and is reported at
        // 4. A foot mark needs inches after it, so "5'" alone fails.
        QString message;
    } cases[] = {
        {"5'", kForms},
        {"-5", kForms},
        {"\"", kForms},
        {"1/2", kForms},
        {"5'2-", kForms},
        {"5'2-1/0",
         QStringLiteral(
             "Invalid Feet/Inch (denominator is zero).  Enter as \"5'2\" or \"5'2-1/2\"")},
        {"5.2.1", QStringLiteral("Invalid decimal feet.   Enter as 5.25")},
        {"5'2'", UnexpectedMessage('\'')},
        {"5.5-", UnexpectedMessage('-')},
        {"5'2-1-", UnexpectedMessage('-')},
        {"5'2-1\"", QStringLiteral("unexpected '\"' during fraction")},
        {"5'2x", QStringLiteral("Invalid character \"x\" at position 4")},
        {"5'2 1/2 3", QStringLiteral("Invalid character \" \" at position 8")},
        {"5.25 ft", QStringLiteral("Invalid character \" \" at position 5")},
    };
    for (const auto& c : cases) {
        double feet = -1.0;
        QString error;
        EXPECT_FALSE(ParseFeetInch(QString::fromLatin1(c.text), feet, error)) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
        // Feet started at -1.0, so this shows that a failed parse sets the value to zero.
        EXPECT_EQ(feet, 0.0) << c.text;
    }
}

TEST(FeetInch, TermLeavesTheCursorWhereItStopped)
{
    const QString text = QStringLiteral("5'2-1/2+3");
    qsizetype pos = 0;
    double feet = 0.0;
    QString error;
    ASSERT_TRUE(ParseFeetInchTerm(text, pos, feet, error));
    // The seven characters of "5'2-1/2" are used up and the cursor stands on the plus, which is no
    // error for a single term.
    EXPECT_EQ(pos, 7);
    const QString bad = QStringLiteral("5.2.1");
    pos = 0;
    EXPECT_FALSE(ParseFeetInchTerm(bad, pos, feet, error));
    // On failure the cursor stands on the second point, index 3, the character that was refused.
    EXPECT_EQ(pos, 3);
}

TEST(FeetInch, SumsOfTermsJoinedByPlus)
{
    // Spaces beside the plus are refused, and each term must be complete by itself, so "5'+6\""
    // fails for want of inches. "1-2" is one term of 1 foot 2 inches, not a subtraction.
    const struct {
        const char* text;
        bool ok;
        double feet;
    } cases[] = {
        {"5'0+6\"", true, 5.49998}, {"1+2+3", true, 6.0},   {"1-2", true, 1 + 2 * kFeetPerInch},
        {"5'+6\"", false, 0.0},     {"5'0 + 6\"", false, 0.0}, {"5'0+ 6\"", false, 0.0},
        {"1+", false, 0.0},         {"1*2", false, 0.0},
    };
    for (const auto& c : cases) {
        double feet = -1.0;
        QString error;
        EXPECT_EQ(ParseFeetInchSum(QString::fromLatin1(c.text), feet, error), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(feet, c.feet) << c.text;
        EXPECT_EQ(error.isEmpty(), c.ok) << c.text;
    }
    double feet = 0.0;
    QString error;
    ParseFeetInchSum(QStringLiteral("1*2"), feet, error);
    EXPECT_EQ(error, QStringLiteral("Invalid character \"*\" at position 2"));
}

TEST(FeetInch, FormatsFeetAndReducedInchFractions)
{
    // Inches are rounded to the denominator before feet are split off: 5.999 leaves 11.988 inches,
    // which is 192 sixteenths, so a full foot is carried to 6'-0". Fractions are reduced, 6/16 to
    // 3/8. A minus applies to the whole, so -1.5 is -1'-6".
    const struct {
        double feet;
        int denominator;
        const char* text;
    } cases[] = {
        {5.999, 16, "6'-0\""},        {5.5, 16, "5'-6\""},       {5.53125, 16, "5'-6 3/8\""},
        {0.0, 8, "0'-0\""},           {2.0 + 3.5 / 12, 16, "2'-3 1/2\""},
        {10.0 + 11.97 / 12, 8, "11'-0\""}, {3.0 + 4.97 / 12, 8, "3'-5\""},
        {7.0 + 1.25 / 12, 16, "7'-1 1/4\""}, {-1.5, 8, "-1'-6\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFeetInch(c.feet, c.denominator), QString::fromLatin1(c.text)) << c.feet;
}

TEST(FeetInch, FormatsInchFractions)
{
    // Whole results have no inch mark, while fractions do. 2.99 in eighths rounds to 24/8 and
    // gives "3"; -0.01 rounds to zero and loses its sign.
    const struct {
        double inches;
        int denominator;
        const char* text;
    } cases[] = {
        {2.375, 8, "2-3/8\""}, {2.0, 8, "2"},        {2.99, 8, "3"},  {0.5, 2, "0-1/2\""},
        {6.5, 16, "6-1/2\""},  {-1.25, 4, "-1-1/4\""}, {-0.01, 8, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatInchFraction(c.inches, c.denominator), QString::fromLatin1(c.text))
            << c.inches;
}

TEST(Decimal, LimitedDecimalsWithTrailingZerosGivenBack)
{
    // More decimals than allowed pass if the surplus is zeros: "1.2300" with 2 is accepted,
    // "1.2030" is not. Commas are refused unless the flag is set, and a minus may stand before or
    // after the number.
    const struct {
        const char* text;
        int decimals;
        bool commas;
        bool ok;
        double value;
    } cases[] = {
        {"1,234.50", 2, true, true, 1234.5}, {"1,234.50", 1, true, true, 1234.5},
        {"1.234", 2, true, false, 0.0},      {"1,234", 2, false, false, 0.0},
        {"1.2300", 2, false, true, 1.23},    {"1.2030", 2, false, false, 0.0},
        {"-3.25", 2, false, true, -3.25},    {"3.25-", 2, false, true, -3.25},
        {" 3.5 ", 1, false, true, 3.5},      {"12.5.1", 3, false, false, 0.0},
        {"--3", 0, false, false, 0.0},       {"3.5x", 1, false, false, 0.0},
        {"42", 0, false, true, 42.0},
    };
    for (const auto& c : cases) {
        double value = 0.0;
        EXPECT_EQ(ParseDecimalText(QString::fromLatin1(c.text), value, c.decimals, c.commas), c.ok)
            << c.text << " " << c.decimals;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
}

TEST(Decimal, CursorStopsAtTheEndOfTheNumber)
{
    const QString text = QStringLiteral("  3.5x7");
    qsizetype pos = 0;
    double value = 0.0;
    ASSERT_TRUE(ParseDecimal(text, pos, value, 2, false));
    EXPECT_DOUBLE_EQ(value, 3.5);
    // The two leading spaces count, so the cursor is on the x at index 5.
    EXPECT_EQ(pos, 5);
    const QString twice = QStringLiteral("1.2.3");
    pos = 0;
    EXPECT_FALSE(ParseDecimal(twice, pos, value, 5, false));
    // The second point is at index 3 and the cursor is past it, unlike ParseFeetInchTerm, which
    // stops on the point.
    EXPECT_EQ(pos, 4);
}
