// The message builder: texts and numbers in the places of the pattern's directives, never
// read as directives themselves.
#include "stores/SbvProjMsg.h"

#include <gtest/gtest.h>

TEST(ProjMsg, DirectivesTakeTheArgumentsInOrderAndTextsStayAsTheyAre)
{
    struct Case {
        const char* pattern;
        QStringList args;
        const char* expected;
    };
    // Inserted text is not scanned again: with "%s%n%d" as the first argument, the pattern's own
    // %d still takes "1005". A doubled percent sign gives one and uses up no argument, and
    // arguments left over are ignored.
    const Case cases[] = {
        {"Doxel \"%s\" already deleted", {QStringLiteral("Roof 10% slope")}, "Doxel \"Roof 10% slope\" already deleted"},
        {"Unable to delete doxel \"%s\" (%d)", {QStringLiteral("%s%n%d"), QStringLiteral("1005")},
         "Unable to delete doxel \"%s%n%d\" (1005)"},
        {"%s.%ld", {QStringLiteral("12"), QStringLiteral("7")}, "12.7"},
        {"100%% of \"%s\"", {QStringLiteral("%1 %2")}, "100% of \"%1 %2\""},
        // Missing arguments and unknown directives are left as they stand.
        {"\"%s\" and \"%s\"", {QStringLiteral("one")}, "\"one\" and \"%s\""},
        {"%x %n %", {QStringLiteral("unused")}, "%x %n %"},
        {"%l %lx", {}, "%l %lx"},
        {"", {QStringLiteral("x")}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FormatMsg(c.pattern, c.args), QString::fromUtf8(c.expected));
    }
}

TEST(ProjMsg, NumbersAreWrittenInDecimalAndNonAsciiTextsKeepTheirCharacters)
{
    EXPECT_EQ(FormatMsg("Unable to delete project \"%s\" (%d)", {QStringLiteral("Dach 10 % Neigung"), -3}),
              QStringLiteral("Unable to delete project \"Dach 10 % Neigung\" (-3)"));
    // The number does not fit into 32 bits, so it shows that the argument keeps its full 64-bit
    // value. In the literal, the t ends the hex escape, as it is no hex digit.
    EXPECT_EQ(FormatMsg("%s.%ld", {QString::fromUtf8("\xC3\xA9tage"), 123456789012LL}),
              QString::fromUtf8("\xC3\xA9tage.123456789012"));
    // The two brackets and the three characters make 5. Passing the text through a zero-terminated
    // string would cut it after the a.
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    EXPECT_EQ(FormatMsg("[%s]", {withNul}).size(), 5);
}
