// Typed lengths read in the dimension format of the settings.
#include "editing/checks/TypedLength.h"

#include "foundation/FeetInch.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/tests/FreshPrefs.h"

#include <gtest/gtest.h>

namespace {

class TypedLengthTest : public FreshPrefsTest {};

}  // namespace

TEST_F(TypedLengthTest, TextsAreReadInTheDimensionFormat)
{
    struct Case {
        const char* dim;  // "XHair/Dim", none when null
        const char* text;
        bool ok;
        double value;
        const char* error;  // null: the feet-and-inch parser's own message
    };
    const Case cases[] = {
        {nullptr, "12.5", true, 12.5, ""},
        {"0", " 3.125 ", true, 3.125, ""},
        {"1", "-4", true, -4.0, ""},
        {"1", "1.2.3", false, 0, "Invalid decimal value"},
        {"0", "5'6\"", false, 0, "Invalid decimal value"},
        {"2", "12.5", true, 12.5, ""},
        {"2", "5'6\"", true, 5.5, ""},
        {"2", "6\"", true, 0.5, ""},
        // Refused feet-and-inch texts are never read as plain decimals.
        {"2", "abc", false, 0, nullptr},
        {"2", "5'6\" x", false, 0, nullptr},
    };
    for (const Case& c : cases) {
        if (c.dim)
            GetAppPrefs()->WriteStr(RPref::XHair_Dim, QString::fromLatin1(c.dim));
        double value = -99.0;
        QString error;
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(ParseTypedLength(text, value, error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_NEAR(value, c.value, 1e-4) << c.text;  // inches are kept to a few decimals of a foot
            continue;
        }
        QString expected = QString::fromLatin1(c.error ? c.error : "");
        if (!c.error) {
            double feet = 0;
            ASSERT_FALSE(ParseFeetInch(text, feet, expected));
        }
        EXPECT_FALSE(error.isEmpty()) << c.text;
        EXPECT_EQ(error, expected) << c.text;
    }
}
