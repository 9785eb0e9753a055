// ';' value lists: item readers and writers, escapes, string arrays and window placements.
#include "foundation/ValueList.h"

#include <gtest/gtest.h>

// Checks the readers and writers of ';' and ',' lists against each other and against literal
// lists. A writer appends an item to a QString, with a separator in front when the list already
// has content. A reader takes the list and a position, returns the item found there and moves the
// position on, so items must be read in the order they were written, through one position that
// goes back to 0 for each new list. Composite values such as rectangles, string arrays and window
// placements are runs of plain items.
TEST(ValueList, TextItemsEscapeSemicolonAndBackslash)
{
    QString list;
    AppendListStr(list, u"a;b\\c");
    EXPECT_EQ(list, QStringLiteral("a\\;b\\\\c"));
    // An empty item adds nothing but its separator, so the list becomes a\;b\\c;;ü\; and the
    // second read below finds the item between two separators.
    AppendListStr(list, u"");
    AppendListStr(list, u"ü;");
    qsizetype pos = 0;
    EXPECT_EQ(ReadListStr(list, pos), QStringLiteral("a;b\\c"));
    EXPECT_EQ(ReadListStr(list, pos), QString());
    EXPECT_EQ(ReadListStr(list, pos), QStringLiteral("ü;"));
    EXPECT_EQ(pos, list.size());
    // At the end of the list the reader returns the same empty string as for an empty item; only
    // comparing pos with size() tells the two apart.
    EXPECT_EQ(ReadListStr(list, pos), QString());
}

TEST(ValueList, EmptyItemsInTheMiddleAndATrailingBackslash)
{
    // The literal ends in a single backslash with nothing left to escape; the reader drops it and
    // gives "z".
    const QString list = QStringLiteral("x;;y;z\\");
    qsizetype pos = 0;
    EXPECT_EQ(ReadListStr(list, pos), QStringLiteral("x"));
    EXPECT_EQ(ReadListStr(list, pos), QString());
    EXPECT_EQ(ReadListStr(list, pos), QStringLiteral("y"));
    EXPECT_EQ(ReadListStr(list, pos), QStringLiteral("z"));
}

TEST(ValueList, IntItems)
{
    const QString list = QStringLiteral("12;-3;");
    qsizetype pos = 0;
    EXPECT_EQ(ReadListInt(list, pos), 12);
    EXPECT_EQ(ReadListInt(list, pos), -3);
    // The separator behind -3 has been consumed, so no characters are left and the missing item
    // reads as 0.
    EXPECT_EQ(ReadListInt(list, pos), 0);
    EXPECT_EQ(pos, list.size());

    // A '-' anywhere makes the item negative; another character stops the reader on it.
    const QString odd = QStringLiteral("4-2;7x;9");
    pos = 0;
    EXPECT_EQ(ReadListInt(odd, pos), -42);
    EXPECT_EQ(ReadListInt(odd, pos), 7);
    // This is index 5, still in front of the separator: the rest of the item is not skipped,
    // unlike in ReadCommaUInt below.
    EXPECT_EQ(odd[pos], QLatin1Char('x'));

    QString written;
    // The smallest int is spelled as a subtraction because 2147483648 does not fit an int literal.
    // It has no positive counterpart in int, which makes it the edge case for a reader that
    // applies the sign last.
    AppendListInt(written, -2147483647 - 1);
    AppendListInt(written, 2147483647);
    pos = 0;
    EXPECT_EQ(ReadListInt(written, pos), -2147483647 - 1);
    EXPECT_EQ(ReadListInt(written, pos), 2147483647);
}

TEST(ValueList, FlagAndHexItems)
{
    QString list;
    AppendListFlag(list, true);
    AppendListFlag(list, false);
    // Hex items are lower case without prefix or padding, and zero still gets one digit, so the
    // item is not left empty.
    AppendListHex(list, 0xFFEEDDu);
    AppendListHex(list, 0u);
    EXPECT_EQ(list, QStringLiteral("1;0;ffeedd;0"));
    qsizetype pos = 0;
    EXPECT_TRUE(ReadListFlag(list, pos));
    EXPECT_FALSE(ReadListFlag(list, pos));
    EXPECT_EQ(ReadListHex(list, pos), 0xFFEEDDu);
    EXPECT_EQ(ReadListHex(list, pos), 0u);
    EXPECT_FALSE(ReadListFlag(list, pos));
    EXPECT_EQ(pos, list.size());

    const QString upper = QStringLiteral("A0b1;-5");
    pos = 0;
    EXPECT_EQ(ReadListHex(upper, pos), 0xA0B1u);
    EXPECT_EQ(ReadListHex(upper, pos), 0u);  // no sign in a hex item
    EXPECT_EQ(upper[pos], QLatin1Char('-'));
}

TEST(ValueList, PairsAndRects)
{
    QString list;
    // A pair is two plain items and a rectangle four, in the order left, top, right, bottom.
    // Nothing in the list marks where one ends, so the reading side has to know the sequence.
    AppendListIntPair(list, -5, 10);
    AppendListRect(list, RECT{1, -2, 300, 400});
    EXPECT_EQ(list, QStringLiteral("-5;10;1;-2;300;400"));
    qsizetype pos = 0;
    int x = 0, y = 0;
    RECT r;
    ReadListIntPair(list, pos, x, y);
    ReadListRect(list, pos, r);
    EXPECT_EQ(x, -5);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(r, (RECT{1, -2, 300, 400}));
}

TEST(ValueList, StringArraysKeepEmptyStringsAndDistrustTheirCount)
{
    // An array is a count followed by that many text items. The last empty string shows only as a
    // trailing separator, so it is the count that keeps it from being lost.
    const QStringList texts{QStringLiteral("a;1"), QString(), QStringLiteral("c\\"), QString()};
    QString list;
    AppendListStrArray(list, texts);
    EXPECT_EQ(list, QStringLiteral("4;a\\;1;;c\\\\;"));
    qsizetype pos = 0;
    // The reader appends to the list it is given; a caller that wants only the new strings clears
    // it first, as done with few below.
    QStringList read{QStringLiteral("kept")};
    ReadListStrArray(list, pos, read);
    EXPECT_EQ(read, QStringList{QStringLiteral("kept")} + texts);

    // A huge count reads only the items that are there.
    const QString lying = QStringLiteral("99999999999;x;y");
    pos = 0;
    QStringList few;
    ReadListStrArray(lying, pos, few);
    EXPECT_EQ(few, (QStringList{QStringLiteral("x"), QStringLiteral("y")}));

    QString none;
    AppendListStrArray(none, {});
    // An empty array still writes its count, so items behind it stay in step.
    EXPECT_EQ(none, QStringLiteral("0"));
    pos = 0;
    few.clear();
    ReadListStrArray(none, pos, few);
    EXPECT_TRUE(few.isEmpty());
}

TEST(ValueList, WindowPlacementsOfTenItems)
{
    WINDOWPLACEMENT place;
    // The ten items are flags, show command, the two points and the normal rectangle. The length
    // is not among them, yet a parsed placement has it: 44 bytes, for three 4-byte fields, two
    // points of 8 and a rectangle of 16.
    place.flags = 2;
    place.showCmd = SW_SHOWMINIMIZED;
    place.ptMinPosition = {-1, -1};
    place.ptMaxPosition = {-8, -8};
    place.rcNormalPosition = {100, 50, 900, 650};
    const QString text = FormatWndPlace(place);
    EXPECT_EQ(text, QStringLiteral("2;2;-1;-1;-8;-8;100;50;900;650"));

    WINDOWPLACEMENT back = ParseWndPlace(text, false);
    EXPECT_EQ(back, place);
    // With true, both minimised commands come back as SW_SHOWNORMAL while a maximised one is kept;
    // with false the command stays as stored.
    back = ParseWndPlace(text, true);
    EXPECT_EQ(back.showCmd, SW_SHOWNORMAL);
    EXPECT_EQ(back.length, 44u);
    place.showCmd = SW_MINIMIZE;
    EXPECT_EQ(ParseWndPlace(FormatWndPlace(place), true).showCmd, SW_SHOWNORMAL);
    place.showCmd = SW_SHOWMAXIMIZED;
    EXPECT_EQ(ParseWndPlace(FormatWndPlace(place), true).showCmd, SW_SHOWMAXIMIZED);

    QString list = QStringLiteral("name");
    AppendListWndPlace(list, place);
    qsizetype pos = 0;
    EXPECT_EQ(ReadListStr(list, pos), QStringLiteral("name"));
    WINDOWPLACEMENT inList;
    ReadListWndPlace(list, pos, inList, false);
    EXPECT_EQ(inList, place);
}

TEST(CommaList, TextItemsEscapeCommaAndBackslash)
{
    QString list;
    AppendCommaStr(list, u"a,b\\c");
    AppendCommaStr(list, u"next");
    EXPECT_EQ(list, QStringLiteral("a\\,b\\\\c,next"));
    qsizetype pos = 0;
    EXPECT_EQ(ReadCommaStr(list, pos), QStringLiteral("a,b\\c"));
    // The escapes count too: a\,b\\c takes seven characters and its separator is the eighth.
    EXPECT_EQ(pos, 8);  // behind the comma that ends the item
    EXPECT_EQ(ReadCommaStr(list, pos), QStringLiteral("next"));
    EXPECT_EQ(pos, list.size());
    // A semicolon is no separator here.
    const QString semi = QStringLiteral("x;y,z");
    pos = 0;
    EXPECT_EQ(ReadCommaStr(semi, pos), QStringLiteral("x;y"));
}

TEST(CommaList, UnsignedAndSignedItems)
{
    const QString text = QStringLiteral("0x1F,7,0xaB,12junk,");
    qsizetype pos = 0;
    // The 0x prefix alone selects base 16 for an item, so hex and decimal items can be mixed in
    // one list.
    EXPECT_EQ(ReadCommaUInt(text, pos), 31u);
    EXPECT_EQ(ReadCommaUInt(text, pos), 7u);
    EXPECT_EQ(ReadCommaUInt(text, pos), 0xABu);
    EXPECT_EQ(ReadCommaUInt(text, pos), 12u);  // the rest of the item is skipped
    EXPECT_EQ(pos, text.size());

    QString list;
    AppendCommaUInt(list, 255u, true);
    // This value is above the largest int, so it survives only if the whole path stays unsigned.
    AppendCommaUInt(list, 4000000000u, false);
    AppendCommaInt(list, -12);
    EXPECT_EQ(list, QStringLiteral("0xff,4000000000,-12"));
    pos = 0;
    EXPECT_EQ(ReadCommaUInt(list, pos), 255u);
    EXPECT_EQ(ReadCommaUInt(list, pos), 4000000000u);
    EXPECT_EQ(ReadCommaInt(list, pos), -12);
}

TEST(CommaList, NegativePointsAndRectsSurviveAsUnsigned)
{
    QString list;
    AppendCommaPoint(list, POINT{-5, 10});
    AppendCommaRect(list, RECT{-1, 2, -3, 4});
    // Coordinates are written as unsigned: -5 becomes 4294967296 - 5 = 4294967291, and the
    // reader's conversion back to a signed 32-bit value restores it. AppendCommaInt writes a minus
    // sign instead.
    EXPECT_EQ(list, QStringLiteral("4294967291,10,4294967295,2,4294967293,4"));
    qsizetype pos = 0;
    POINT p;
    RECT r;
    ReadCommaPoint(list, pos, p);
    ReadCommaRect(list, pos, r);
    EXPECT_EQ(p, (POINT{-5, 10}));
    EXPECT_EQ(r, (RECT{-1, 2, -3, 4}));
}
