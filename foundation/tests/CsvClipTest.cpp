// CSV clipboard text: fields written bare or quoted, the tab-separated form, reading fields back,
// counting rows, and the "CSV" clipboard format.
#include "foundation/CsvClip.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

// Fields that read as numbers go out trimmed and bare, so " 7 " becomes 7. Ending the row appends
// the line end, raises the row count and sets the field count back to 0.
TEST(CsvClip, NumbersAreWrittenBareAndTextsQuotedWithTheirQuotesDoubled)
{
    CRCsvClip csv;
    csv.AddField("12.50");
    csv.AddField("say \"hi\", then");
    csv.AddField(" 7 ");
    csv.EndRow();
    EXPECT_EQ(csv.GetText(), "12.50,\"say \"\"hi\"\", then\",7\r\n");
    EXPECT_EQ(csv.GetRowCount(), 1);
    EXPECT_EQ(csv.GetFieldCount(), 0);
}

TEST(CsvClip, WhatCountsAsANumber)
{
    // Blanks, tabs and line ends around a number are allowed, but not inside it. At least one
    // digit is needed, with at most one point and one minus sign, which must come first.
    const struct {
        const char* text;
        bool number;
    } cases[] = {
        {"12", true},   {" 12.5 ", true}, {"-3", true},    {"-3.25", true}, {".5", true},
        {"1.2.3", false}, {"   ", false}, {"", false},     {"12a", false},  {"1 2", false},
        {"3-", false},  {"--3", false},   {".", false},    {"\t9\r\n", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsCsvNumber(c.text), c.number) << c.text;
    CRCsvClip csv;
    // Texts that fail the number check are quoted as they are, so the two blanks survive
    // untrimmed. Without a call to end the row, no line end follows.
    csv.AddField("1.2.3");
    csv.AddField("  ");
    EXPECT_EQ(csv.GetText(), "\"1.2.3\",\"  \"");
}

// Since this form has no quoting, a tab inside a field would split it in two and is dropped.
// Quotes pass through undoubled, and numbers are still trimmed.
TEST(CsvClip, TheTabFormDropsTabsAndNeverQuotes)
{
    CRCsvClip tabs(true);
    tabs.AddField("a\tb \"c\"");
    tabs.AddField(" 4 ");
    tabs.EndRow();
    EXPECT_EQ(tabs.GetText(), "ab \"c\"\t4\r\n");
}

TEST(CsvClip, ReadingGivesBackTheFieldsAndWhereTheRowsEnd)
{
    CRCsvClip csv;
    csv.SetText("\"a \"\"quoted\"\", text\",12\r\n\"x\"trail,y\n");
    // The caller owns the position: each read moves it on, and the result tells what ended the
    // field.
    qsizetype pos = 0;
    QString field;
    EXPECT_EQ(csv.ReadField(pos, field), CRCsvClip::MoreFields);
    EXPECT_EQ(field, "a \"quoted\", text");
    EXPECT_EQ(csv.ReadField(pos, field), CRCsvClip::RowEnded);
    EXPECT_EQ(field, "12");
    // Text after a closing quote is kept.
    EXPECT_EQ(csv.ReadField(pos, field), CRCsvClip::MoreFields);
    EXPECT_EQ(field, "xtrail");
    EXPECT_EQ(csv.ReadField(pos, field), CRCsvClip::RowEnded);
    EXPECT_EQ(field, "y");
    // The last line end already closed the row of "y", so one more read finds nothing and reports
    // the end of the text with an empty field.
    EXPECT_EQ(csv.ReadField(pos, field), CRCsvClip::TextEnded);
    EXPECT_TRUE(field.isEmpty());
}

TEST(CsvClip, LineEndsInsideQuotesBecomeBlanks)
{
    CRCsvClip csv;
    csv.SetText("\"two\r\nlines\",z");
    qsizetype pos = 0;
    QString field;
    EXPECT_EQ(csv.ReadField(pos, field), CRCsvClip::MoreFields);
    // The carriage return turns into a blank while the line feed stays.
    EXPECT_EQ(field, "two \nlines");
    // A quote that is never closed runs to the end of the text and still yields its field. The
    // position has to be reset by hand for the new text.
    csv.SetText("\"open to the end");
    pos = 0;
    EXPECT_EQ(csv.ReadField(pos, field), CRCsvClip::TextEnded);
    EXPECT_EQ(field, "open to the end");
}

TEST(CsvClip, RowsAreCountedWithTheirSmallestAndLargestFieldCounts)
{
    // A line feed, a carriage return or the pair of them ends a row. A separator before the line
    // end opens one more, empty field, so "a,\r\n" has 2 fields.
    const struct {
        const char* text;
        int rows;
        int smallest;
        int largest;
    } cases[] = {
        {"a,b,c\r\n1,2,3,4,5\r\n", 2, 3, 5},
        {"a,b\nc,d\re,f", 3, 2, 2},
        {"one\n\ntwo\n", 2, 1, 1},  // two line ends in a row are one
        {"x", 1, 1, 1},
        {"a,\r\n", 1, 2, 2},
    };
    for (const auto& c : cases) {
        CRCsvClip csv;
        csv.SetText(c.text);
        // Starting at -1, which no row can yield, shows that both values were really written.
        int smallest = -1;
        int largest = -1;
        EXPECT_EQ(csv.CountRows(&smallest, &largest), c.rows) << c.text;
        EXPECT_EQ(smallest, c.smallest) << c.text;
        EXPECT_EQ(largest, c.largest) << c.text;
    }
    CRCsvClip empty;
    int smallest = 99;
    // Either result pointer may be null.
    EXPECT_EQ(empty.CountRows(&smallest, nullptr), 0);
    EXPECT_EQ(smallest, 99);  // untouched without a row
}

TEST(CsvClip, TheClipboardCarriesTheTextUnderItsOwnFormat)
{
    QGuiApplication::clipboard()->setText("plain only");
    CRCsvClip csv;
    csv.SetText("kept");
    // Plain text alone is not taken for CSV: the read fails and the text already held stays.
    EXPECT_FALSE(csv.ReadClipboard());
    EXPECT_EQ(csv.GetText(), "kept");

    CRCsvClip out;
    out.AddField("Wall");
    out.AddField("3");
    out.EndRow();
    out.WriteClipboard();
    // The plain text put there first stays beside it.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "plain only");
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(GetCsvClipFormat()));
    CRCsvClip in;
    ASSERT_TRUE(in.ReadClipboard());
    EXPECT_EQ(in.GetText(), "\"Wall\",3\r\n");
    // The row counter follows rows ended while writing, not text that was read in. Rows of such
    // text have to be counted with CountRows, which finds 1 here.
    EXPECT_EQ(in.GetRowCount(), 0);
    int smallest = 0;
    int largest = 0;
    EXPECT_EQ(in.CountRows(&smallest, &largest), 1);
    EXPECT_EQ(largest, 2);
}
