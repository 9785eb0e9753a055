// The paper-size descriptions by device-mode code.
#include "foundation/PaperNames.h"

#include <QPageSize>

#include <algorithm>
#include <iterator>

namespace {

// Translates between device-mode paper codes, their English descriptions and Qt page sizes. One
// constant table, ordered by code, is the only data: the name lookup searches it by halving, and
// the reverse direction takes a code from Qt and then asks the name lookup whether the table knows
// it. The two functions therefore agree on which papers exist, and a row added to or removed from
// the table changes the answers of both. Nothing is modified at run time.
struct PaperRow {
    // The search key. Codes must rise strictly from row to row: a row out of order could make the
    // search miss it or its neighbours, and of two rows with one code only the first would be
    // found.
    int code;
    // A string literal in plain ASCII, which is what lets the lookup convert it as Latin-1.
    const char* name;
};

// Sorted by code; 48 and 49 are reserved and have no paper.
const PaperRow kPapers[] = {
    {1, "Letter, 8 1/2- by 11-inches"},
    {2, "Letter Small, 8 1/2- by 11-inches"},
    {3, "Tabloid, 11- by 17-inches"},
    {4, "Ledger, 17- by 11-inches"},
    {5, "Legal, 8 1/2- by 14-inches"},
    {6, "Statement, 5 1/2- by 8 1/2-inches"},
    {7, "Executive, 7 1/4- by 10 1/2-inches"},
    {8, "A3 sheet, 297- by 420-millimeters"},
    {9, "A4 sheet, 210- by 297-millimeters"},
    {10, "A4 small sheet, 210- by 297-millimeters"},
    {11, "A5 sheet, 148- by 210-millimeters"},
    {12, "B4 sheet, 250- by 354-millimeters"},
    {13, "B5 sheet, 182- by 257-millimeter paper"},
    {14, "Folio, 8 1/2- by 13-inch paper"},
    {15, "Quarto, 215- by 275-millimeter paper"},
    {16, "10- by 14-inch sheet"},
    {17, "11- by 17-inch sheet"},
    {18, "Note, 8 1/2- by 11-inches"},
    {19, "#9 Envelope, 3 7/8- by 8 7/8-inches"},
    {20, "#10 Envelope, 4 1/8- by 9 1/2-inches"},
    {21, "#11 Envelope, 4 1/2- by 10 3/8-inches"},
    {22, "#12 Envelope, 4 3/4- by 11-inches"},
    {23, "#14 Envelope, 5- by 11 1/2-inches"},
    {24, "C Sheet, 17- by 22-inches"},
    {25, "D Sheet, 22- by 34-inches"},
    {26, "E Sheet, 34- by 44-inches"},
    {27, "DL Envelope, 110- by 220-millimeters"},
    {28, "C5 Envelope, 162- by 229-millimeters"},
    {29, "C3 Envelope, 324- by 458-millimeters"},
    {30, "C4 Envelope, 229- by 324-millimeters"},
    {31, "C6 Envelope, 114- by 162-millimeters"},
    {32, "C65 Envelope, 114- by 229-millimeters"},
    {33, "B4 Envelope, 250- by 353-millimeters"},
    {34, "B5 Envelope, 176- by 250-millimeters"},
    {35, "B6 Envelope, 176- by 125-millimeters"},
    {36, "Italy Envelope, 110- by 230-millimeters"},
    {37, "Monarch Envelope, 3 7/8- by 7 1/2-inches"},
    {38, "6 3/4 Envelope, 3 5/8- by 6 1/2-inches"},
    {39, "US Std Fanfold, 14 7/8- by 11-inches"},
    {40, "German Std Fanfold, 8 1/2- by 12-inches"},
    {41, "German Legal Fanfold, 8 1/2- by 13-inches"},
    {42, "B4 (ISO) 250- by 353-millimeters paper"},
    {43, "Japanese Postcard, 100- by 148-millimeters"},
    {44, "9- by 11-inch sheet"},
    {45, "10- by 11-inch sheet"},
    {46, "15- by 11-inch sheet"},
    {47, "Envelope Invite, 220- by 220-millimeters"},
    {50, "Letter Extra, 9 1/2- by 12-inches"},
    {51, "Legal Extra, 9 1/2- by 15-inches"},
    {52, "Tabloid Extra, 11.69- by 18-inches"},
    {53, "A4 Extra, 9.27- by 12.69-inches"},
    {54, "Letter Transverse, 8 1/2- by 11-inches"},
    {55, "A4 Transverse, 210- by 297-millimeters"},
    {56, "Letter Extra Transverse, 9 1/2- by 12-inches"},
    {57, "SuperA/A4, 227- by 356-millimeters"},
    {58, "SuperB/A3, 305- by 487-millimeters"},
    {59, "Letter Plus, 8 1/2- by 12.69-inches"},
    {60, "A4 Plus, 210- by 330-millimeters"},
    {61, "A5 Transverse, 148- by 210-millimeters"},
    {62, "B5 (JIS) Transverse, 182- by 257-millimeters"},
    {63, "A3 Extra, 322- by 445-millimeters"},
    {64, "A5 Extra, 174- by 235-millimeters"},
    {65, "B5 (ISO) Extra, 201- by 276-millimeters"},
    {66, "A2 sheet, 420- by 594-millimeters"},
    {67, "A3 Transverse, 297- by 420-millimeters"},
    {68, "A3 Extra Transverse, 322- by 445-millimeters"},
    {69, "Double Japanese Postcard, 200- by 148-millimeters"},
    {70, "A6 sheet, 105- by 148-millimeters"},
    {71, "Japanese Envelope Kaku #2"},
    {72, "Japanese Envelope Kaku #3"},
    {73, "Japanese Envelope Chou #3"},
    {74, "Japanese Envelope Chou #4"},
    {75, "Letter Rotated, 11- by 8 1/2-inches"},
    {76, "A3 rotated sheet, 420- by 297-millimeters"},
    {77, "A4 rotated sheet, 297- by 210-millimeters"},
    {78, "A5 rotated sheet, 210- by 148-millimeters"},
    {79, "B4 (JIS) rotated sheet, 364- by 257-millimeters"},
    {80, "B5 (JIS) rotated sheet, 257- by 182-millimeters"},
    {81, "Japanese Postcard Rotated, 148- by 100-millimeters"},
    {82, "Double Japanese Postcard Rotated, 148- by 200-millimeters"},
    {83, "A6 rotated sheet, 148- by 105-millimeters"},
    {84, "Japanese Envelope Kaku #2 Rotated"},
    {85, "Japanese Envelope Kaku #3 Rotated"},
    {86, "Japanese Envelope Chou #3 Rotated"},
    {87, "Japanese Envelope Chou #4 Rotated"},
    {88, "B6 (JIS) sheet, 128- by 182-millimeters"},
    {89, "B6 (JIS) rotated sheet, 182- by 128-millimeters"},
    {90, "12- by 11-inch sheet"},
    {91, "Japanese Envelope You #4"},
    {92, "Japanese Envelope You #4 Rotated"},
    {93, "PRC 16K, 146- by 215-millimeters"},
    {94, "PRC 32K, 97- by 151-millimeters"},
    {95, "PRC 32K(Big), 97- by 151-millimeters"},
    {96, "PRC Envelope #1, 102- by 165-millimeters"},
    {97, "PRC Envelope #2, 102- by 176-millimeters"},
    {98, "PRC Envelope #3, 125- by 176-millimeters"},
    {99, "PRC Envelope #4, 110- by 208-millimeters"},
    {100, "PRC Envelope #5, 110- by 220-millimeters"},
    {101, "PRC Envelope #6, 120- by 230-millimeters"},
    {102, "PRC Envelope #7, 160- by 230-millimeters"},
    {103, "PRC Envelope #8, 120- by 309-millimeters"},
    {104, "PRC Envelope #9, 229- by 324-millimeters"},
    {105, "PRC Envelope #10, 324- by 458-millimeters"},
    {106, "PRC 16K Rotated, 215- by 146-millimeters"},
    {107, "PRC 32K Rotated, 151- by 97-millimeters"},
    {108, "PRC 32K(Big) Rotated, 151- by 97-millimeters"},
    {109, "PRC Envelope #1 Rotated, 165- by 102-millimeters"},
    {110, "PRC Envelope #2 Rotated, 176- by 102-millimeters"},
    {111, "PRC Envelope #3 Rotated, 176- by 125-millimeters"},
    {112, "PRC Envelope #4 Rotated, 208- by 110-millimeters"},
    {113, "PRC Envelope #5 Rotated, 220- by 110-millimeters"},
    {114, "PRC Envelope #6 Rotated, 230- by 120-millimeters"},
    {115, "PRC Envelope #7 Rotated, 230- by 160-millimeters"},
    {116, "PRC Envelope #8 Rotated, 309- by 120-millimeters"},
    {117, "PRC Envelope #9 Rotated, 324- by 229-millimeters"},
    {118, "PRC Envelope #10 Rotated, 458- by 324-millimeters"},
};

}  // namespace

QString GetPaperSizeName(int code)
{
    // The binary search gives the first row whose code is not below the one asked for, which need
    // not be an exact match. Code 9 lands on its own row, 48 lands on the row of 50, and 119 runs
    // past the last row.
    const auto* end = std::end(kPapers);
    const auto* it = std::lower_bound(std::begin(kPapers), end, code,
                                      [](const PaperRow& row, int c) { return row.code < c; });
    // The end test has to come first, since there is no row to read there. The code test then
    // turns away the gaps and anything below 1, for which the search stops at the first row.
    if (it == end || it->code != code)
        return QStringLiteral("Unknown");
    return QString::fromLatin1(it->name);
}

// Goes from page size to code in three steps: sizes whose code must not come from Qt are settled
// by hand, Qt supplies the code for the others, and the table confirms it. An A4 page, for
// instance, gets 9 from Qt, the table has a row 9, and 9 is returned.
int PaperCodeOfSize(const QPageSize& size)
{
    // 0 can stand for "no code" because the table starts at 1.
    if (!size.isValid())
        return 0;
    // The C, D and E sheets are the ANSI sizes; the page-size library gives their codes to the
    // larger architectural sizes, which have none.
    switch (size.id()) {
    // These codes match the table's C, D and E rows; ANSI C, for example, is 17 by 22 inches, as
    // row 24 says.
    case QPageSize::AnsiC:
        return 24;
    case QPageSize::AnsiD:
        return 25;
    case QPageSize::AnsiE:
        return 26;
    // Must be caught before windowsId() is asked, because the codes it gives here are in the table
    // and would pass the check at the end.
    case QPageSize::ArchC:
    case QPageSize::ArchD:
    case QPageSize::ArchE:
        return 0;
    default:
        break;
    }
    // The check below compares with the text that GetPaperSizeName returns for a missing row. That
    // text is thus a marker as well as a display string: change it in both places together, and
    // give no table row that name.
    const int code = size.windowsId();
    // Sizes of no device-mode code come back as the user-defined code.
    return GetPaperSizeName(code) == QLatin1String("Unknown") ? 0 : code;
}
