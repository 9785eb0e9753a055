// Not-to-scale entries read from the typed length texts, and the rows' points labels.
#include "worksheet/model/NtsEntry.h"

#include "foundation/FeetInch.h"

#include <gtest/gtest.h>

namespace {

// The reader's general message, expected below for the empty text, for missing inches, for an
// unfinished fraction and for blanks inside a sum.
const char kFeetInch[] = "Invalid Feet/Inch.  Enter as \"5'2\" or \"5'2-1/2\"";

}  // namespace

// Inches count kFeetPerInch feet, as everywhere lengths are read back from their texts.
TEST(NtsEntry, ValidTextsGiveFeetAndKeepTheText)
{
    const double in = kFeetPerInch;
    // A dash after a lone number parts feet from inches, after inches it starts the fraction, and
    // a dot can do that too: 6'7-3/8 is 6 feet 7.375 inches and 3'5.1/2 is 3 feet 5.5 inches. The
    // plus sign adds complete lengths.
    const struct {
        const char* text;
        double feet;
    } cases[] = {
        {"1.23+4'5+6'7-3/8+3'5.1/2", 1.23 + (4 + 5 * in) + (6 + 7.375 * in) + (3 + 5.5 * in)},
        {"5'2\"", 5 + 2 * in},
        {"5-2", 5 + 2 * in},
        {"6\"", 6 * in},
        {"5.", 5.0},
        {"1+2", 3.0},
        {"  12  ", 12.0},
    };
    for (const auto& c : cases) {
        QString message;
        const CRNtsEntry entry = CRNtsEntry::FromText(QString::fromLatin1(c.text), &message);
        EXPECT_EQ(entry.Valid, 1) << c.text;
        // The sums may be formed in another order than in the table, so the last bits can differ.
        EXPECT_NEAR(entry.Length, c.feet, 1e-12) << c.text;
        // The text is kept exactly as typed, with the outer blanks of "  12  " included.
        EXPECT_EQ(entry.Text, QString::fromLatin1(c.text));
        EXPECT_TRUE(message.isEmpty()) << c.text;
    }
}

TEST(NtsEntry, InvalidTextsGiveNoLengthNoTextAndTheReadersMessage)
{
    // Blanks are accepted around a text but not within it, so "1 + 2" fails where "1+2" passes.
    // The position in the last message counts from 1: the x in 5'2x is the fourth character.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", kFeetInch},
        {"5'", kFeetInch},
        {"5'2-1", kFeetInch},
        {"1 + 2", kFeetInch},
        {"5'2-1/0", "Invalid Feet/Inch (denominator is zero).  Enter as \"5'2\" or \"5'2-1/2\""},
        {"1.2.3", "Invalid decimal feet.   Enter as 5.25"},
        {"5'2x", "Invalid character \"x\" at position 4"},
    };
    for (const auto& c : cases) {
        QString message;
        const CRNtsEntry entry = CRNtsEntry::FromText(QString::fromLatin1(c.text), &message);
        EXPECT_EQ(entry.Valid, 0) << c.text;
        EXPECT_EQ(entry.Length, 0.0) << c.text;
        EXPECT_TRUE(entry.Text.isEmpty()) << c.text;
        EXPECT_EQ(message, QString::fromLatin1(c.message)) << c.text;
    }
}

TEST(NtsEntry, PointsLabelsCountThePointsOfEveryGroupFromOne)
{
    // The label runs from before + 1 to before + count. A group of one point still shows a range,
    // as in 5-5.
    EXPECT_EQ(NtsPointsLabel(0, 4), QStringLiteral("1-4"));
    EXPECT_EQ(NtsPointsLabel(4, 1), QStringLiteral("5-5"));
    EXPECT_EQ(NtsPointsLabel(5, 3), QStringLiteral("6-8"));
}
