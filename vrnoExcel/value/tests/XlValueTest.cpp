// The value wrapper in both modes, against a small host exported from this binary: a sheet of
// numbers, coercion, xlSet, a function that answers a host-owned text, and a count of xlFree.
#include "vrnoExcel/value/XlValue.h"

#include <QMap>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Both exported entry points, Excel4v and MdCallBack12, forward to one Host template, so the
// wrapper's host calls get the same answers in Excel 4 and Excel 12 mode. The tests run their
// bodies through InBothModes and read what happened from the globals: g_calls, g_lastCount and
// g_frees record the traffic, g_cells holds the sheet by zero-based row and column. The globals
// outlive a test and a mode, so a body resets a counter or the sheet just before relying on it.
constexpr int kHostText = 1000;  // a function of the test host: answers "from host"
int g_frees = 0;
int g_calls = 0;
int g_lastCount = -1;
QMap<std::pair<int, int>, double> g_cells;

// Written once for XLOPER and XLOPER12, whose members used here have the same names; narrow picks
// the matching text and free helpers at compile time. A case that makes a result overwrites it
// without freeing what it held.
template <class Oper>
int Host(int xlfn, Oper* result, int count, Oper** opers)
{
    ++g_calls;
    g_lastCount = count;
    constexpr bool narrow = std::is_same_v<Oper, XLOPER>;
    auto makeText = [](const char* t) {
        if constexpr (narrow)
            return XlMakeText(QByteArray(t));
        else
            return XlMakeText12(QString::fromLatin1(t));
    };
    switch (xlfn) {
    case xlFree:
        for (int i = 0; i < count; ++i) {
            ++g_frees;
            if constexpr (narrow)
                XlOperFree(opers[i]);
            else
                XlOper12Free(opers[i]);
        }
        return xlretSuccess;
    case kHostText:
        *result = makeText("from host");
        return xlretSuccess;
    case xlCoerce: {
        const Oper& from = *opers[0];
        // The mask drops the ownership bits xlbitXLFree (0x1000) and xlbitDLLFree (0x4000) and
        // leaves the plain type.
        if ((from.xltype & 0xFFF) == xltypeSRef) {
            const auto& r = from.val.sref.ref;
            XlOperSetDouble(reinterpret_cast<XLOPER*>(result), 0);
            result->xltype = xltypeNum;
            result->val.num = g_cells.value({int(r.rwFirst), int(r.colFirst)});
            return xlretSuccess;
        }
        // A number becomes its general text of up to six digits, 4.0 giving "4"; other types are
        // refused.
        if ((from.xltype & 0xFFF) == xltypeNum) {
            *result = makeText(QByteArray::number(from.val.num).constData());
            return xlretSuccess;
        }
        return xlretFailed;
    }
    case xlSet: {
        const auto& r = opers[0]->val.sref.ref;
        g_cells[{int(r.rwFirst), int(r.colFirst)}] = opers[1]->val.num;
        return xlretSuccess;
    }
    default:
        // Any other function answers its argument count as an integer, which lets a test see how
        // many arguments arrived.
        if (result) {
            result->xltype = xltypeInt;
            result->val.w = count;
        }
        return xlretSuccess;
    }
}

// Runs the body in both modes.
template <class F>
void InBothModes(F body)
{
    for (bool twelve : {false, true}) {
        SCOPED_TRACE(twelve ? "Excel 12 mode" : "Excel 4 mode");
        XlSetExcel12Mode(twelve);
        body(twelve);
    }
    // Back to Excel 4 mode for whatever runs next; an ASSERT failing in the body leaves just the
    // lambda, so this line is still reached.
    XlSetExcel12Mode(false);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int Excel4v(int xlfn, LPXLOPER result, int count, LPXLOPER opers[])
{
    return Host(xlfn, result, count, opers);
}

extern "C" __attribute__((visibility("default"))) int MdCallBack12(int xlfn, int count, LPXLOPER12 opers[], LPXLOPER12 result)
{
    return Host(xlfn, result, count, opers);
}

TEST(XlValue, TextsAreCutAtTheModesLimitAndAnEmptyTextIsNil)
{
    InBothModes([](bool twelve) {
        EXPECT_EQ(CRXlOper("").GetType(), DWORD(xltypeNil));
        EXPECT_EQ(CRXlOper(static_cast<const char*>(nullptr)).GetType(), DWORD(xltypeNil));
        const QByteArray longText(300, 'x');
        CRXlOper text(longText.constData());
        // An XLOPER text keeps its length in one byte, so Excel 4 mode cuts 300 characters to 255.
        EXPECT_EQ(text.TextLength(), twelve ? 300 : 255);
        CRXlOper full(QByteArray(255, 'y').constData());
        full.Append("z");
        // At 255 characters Excel 4 mode has no room for the z, which is dropped; Excel 12 mode
        // stores it at position 256, counted from 1.
        EXPECT_EQ(full.TextLength(), twelve ? 256 : 255);
        EXPECT_EQ(full.CharAt(256), twelve ? 'z' : 0);
        CRXlOper one("Q");
        EXPECT_EQ(one.FirstChar(), 'Q');
        EXPECT_EQ(one.CharAt(1), 'Q');
        EXPECT_EQ(one.CharAt(2), 0);
        CRXlOper slab("Slab");
        EXPECT_TRUE(slab == "Slab");
        EXPECT_FALSE(slab == "slab");
        EXPECT_FALSE(slab == "Slabs");
        slab.Append(" A");
        EXPECT_TRUE(slab == "Slab A");
    });
}

TEST(XlValue, ConstructorsKeepToTheModesLimits)
{
    InBothModes([](bool twelve) {
        int count = 0;
        // 65535 rows are one too many for Excel 4 mode, which gives no array; 65534 are accepted
        // in both.
        CRXlOper tall(65535, 1);
        EXPECT_EQ(tall.GetElemCount(count), twelve);
        CRXlOper fits(65534, 1);
        EXPECT_TRUE(fits.GetElemCount(count));
        EXPECT_EQ(count, 65534);
        // 5 is none of the host's error codes, so the value becomes nil instead of an unknown
        // error.
        EXPECT_EQ(CRXlOper(RXlErr{5}).GetType(), DWORD(xltypeNil));
        EXPECT_TRUE(CRXlOper(RXlErr{xlerrNA}).IsError(xlerrNA));
        EXPECT_EQ(CRXlOper(7, 0, 5).GetType(), DWORD(xltypeNil));
        EXPECT_EQ(CRXlOper(4, 0, 5).ToInt(), 4);
        // An XLOPER holds a row in 16 bits, so a last row of 70000 fits the Excel 12 reference
        // alone.
        EXPECT_EQ(CRXlOper(0, 70000, 0, 0).GetType(), twelve ? DWORD(xltypeSRef) : DWORD(xltypeNil));
        CRXlOper small(4464);
        EXPECT_FALSE(small != 70000) << "the low 16 bits agree";
        EXPECT_TRUE(small != 4465);
        EXPECT_TRUE(small == 4464.0);
    });
}

TEST(XlValue, AssignmentReleasesAHostValueFirstAndASelfAssignmentChangesNothing)
{
    InBothModes([](bool) {
        CRXlOper v;
        ASSERT_EQ(v.Excel(kHostText), xlretSuccess);
        EXPECT_TRUE(v == "from host");
        // The text is the host's memory, so releasing the target before reading the source would
        // lose it here.
        v = v;
        EXPECT_TRUE(v == "from host");
        g_frees = 0;
        v = 2.5;
        EXPECT_EQ(g_frees, 1) << "the host's text went back through xlFree";
        EXPECT_EQ(v.ToDouble(), 2.5);
        CRXlOper copy(v);
        EXPECT_TRUE(copy == v);
    });
}

TEST(XlValue, CallsRefuseTooManyArgumentsAndTakeTheWrapperItselfAsOne)
{
    InBothModes([](bool twelve) {
        CRXlOper v(3);
        std::vector<CRXlOper> args(31, CRXlOper(1));
        std::vector<CRXlOper*> pointers;
        for (CRXlOper& a : args)
            pointers.push_back(&a);
        g_calls = 0;
        // Function 7 falls to the host's default case. In Excel 4 mode, where a call carries at
        // most 30 arguments, the wrapper itself answers -1 and the host is not called.
        EXPECT_EQ(v.Excel(7, 31, pointers.data()), twelve ? xlretSuccess : -1);
        if (!twelve) {
            EXPECT_EQ(g_calls, 0);
            EXPECT_EQ(v.ToInt(), 3) << "left untouched";
        }
        CRXlOper* nullFirst[] = {nullptr, &v};
        EXPECT_EQ(v.Excel(7, 2, nullFirst), xlretSuccess);
        EXPECT_EQ(g_lastCount, 0) << "a null first argument makes a call without arguments";
        // v is an argument and the destination at once, so its old value must last until the host
        // has read it; afterwards it holds the count, 2.
        CRXlOper* self[] = {&v, &args[0]};
        EXPECT_EQ(v.Excel(7, 2, self), xlretSuccess);
        EXPECT_EQ(v.ToInt(), 2);
    });
}

TEST(XlValue, ReturningMarksWhoFreesThePayloadAndLeavesTheWrapperNil)
{
    InBothModes([](bool) {
        CRXlOper hostText;
        ASSERT_EQ(hostText.Excel(kHostText), xlretSuccess);
        XLOPER12* r = hostText.ReturnToExcel12();
        ASSERT_TRUE(r);
        // Excel 12 mode hands the host's own text on, to be freed by the host; in Excel 4 mode the
        // result is an XLOPER12 that the library has to free.
        EXPECT_EQ(r->xltype, DWORD(xltypeStr | (XlExcel12Mode() ? xlbitXLFree : xlbitDLLFree)));
        EXPECT_EQ(hostText.GetType(), DWORD(xltypeNil));
        if (r->xltype & xlbitXLFree) {
            XLOPER12 back = *r;
            back.xltype &= ~xlbitXLFree;
            XlOper12Free(&back);
        } else {
            XlOper12Free(r);
        }

        XLOPER12 cells[2];
        XlOper12SetText(&cells[0], "a");
        XlOper12SetDouble(&cells[1], 1);
        XLOPER12 array{};
        array.xltype = xltypeMulti;
        array.val.array.lparray = cells;
        array.val.array.rows = 1;
        array.val.array.columns = 2;
        g_frees = 0;
        {
            // Passing false borrows the cells without copying them, so what is returned must not
            // point into them.
            CRXlOper borrowed(&array, false);
            r = borrowed.ReturnToExcel12();
            ASSERT_TRUE(r);
            EXPECT_EQ(r->xltype, DWORD(xltypeMulti | xlbitDLLFree));
            EXPECT_NE(r->val.array.lparray, cells) << "a deep copy";
            EXPECT_EQ(r->val.array.lparray[0].xltype, DWORD(xltypeStr | xlbitDLLFree));
            EXPECT_EQ(r->val.array.lparray[1].xltype, DWORD(xltypeNum));
        }
        EXPECT_EQ(g_frees, 0);
        EXPECT_EQ(cells[0].xltype, DWORD(xltypeStr)) << "the borrowed payload is untouched";
        XlOper12Free(r);
        XlOper12Free(&cells[0]);
    });
}

TEST(XlValue, OnlyAnOwnArrayTakesElements)
{
    InBothModes([](bool) {
        CRXlOper own(2, 2);
        EXPECT_TRUE(own.SetElem(0, "x"));
        EXPECT_TRUE(own.SetElem(3, 4.0));
        // Two by two gives the indices 0 to 3, so 4 is refused.
        EXPECT_FALSE(own.SetElem(4, 1.0));
        EXPECT_TRUE(own.ElemEquals(0, "x"));
        double d = 0;
        EXPECT_TRUE(own.GetElemDouble(3, d));
        EXPECT_EQ(d, 4);
        XLOPER12 cells[1];
        XlOper12SetDouble(&cells[0], 1);
        XLOPER12 array{};
        array.xltype = xltypeMulti;
        array.val.array.lparray = cells;
        array.val.array.rows = 1;
        array.val.array.columns = 1;
        if (XlExcel12Mode()) {
            CRXlOper borrowed(&array, false);
            EXPECT_FALSE(borrowed.SetElem(0, 2.0));
        }
        CRXlOper copied(&array, true);
        EXPECT_TRUE(copied.SetElem(0, 2.0)) << "a copy is the wrapper's own";
    });
}

TEST(XlValue, AddingToAReferenceWritesTheSumIntoTheCell)
{
    InBothModes([](bool) {
        g_cells.clear();
        g_cells[{4, 1}] = 1;
        // The constructor and g_cells count rows and columns from 0, FirstRow and LastCol from 1:
        // row 4 reads as 5, column 1 as 2.
        CRXlOper cell(4, 4, 1, 1);
        // The sum goes to the sheet: 1 + 2.5 = 3.5 is stored at (4, 1), while cell stays a
        // reference.
        cell += 2.5;
        EXPECT_EQ(g_cells.value({4, 1}), 3.5);
        EXPECT_EQ(cell.FirstRow(), 5);
        EXPECT_EQ(cell.LastCol(), 2);
        CRXlOper number(2);
        // An integer stays an integer: 2 + 0.5 = 2.5 is cut to 2, whereas the double below reaches
        // 3.5.
        number += 0.5;
        EXPECT_EQ(number.ToDouble(), 2);
        CRXlOper sum(1.5);
        sum += CRXlOper(2);
        EXPECT_EQ(sum.ToDouble(), 3.5);
        CRXlOper text("n=");
        text += CRXlOper(4.0);
        EXPECT_TRUE(text == "n=4");
    });
}

TEST(XlValue, TransposeMovesEachElementToItsMirrorPlace)
{
    InBothModes([](bool) {
        // Row by row: 0 1 2 and 10 11 12. Transposed, the rows are 0 10, 1 11 and 2 12, so (2, 0)
        // holds 2 and (1, 1) holds 11.
        const double numbers[] = {0, 1, 2, 10, 11, 12};
        CRXlOper array(2, 3, numbers);
        ASSERT_TRUE(array.Transpose());
        int rows = 0, cols = 0;
        ASSERT_TRUE(array.GetArraySize(rows, cols));
        EXPECT_EQ(rows, 3);
        EXPECT_EQ(cols, 2);
        int at = -1;
        ASSERT_TRUE(array.ElemIndex(2, 0, at));
        double d = -1;
        EXPECT_TRUE(array.GetElemDouble(at, d));
        EXPECT_EQ(d, 2);
        ASSERT_TRUE(array.ElemIndex(1, 1, at));
        array.GetElemDouble(at, d);
        EXPECT_EQ(d, 11);
        EXPECT_FALSE(array.ElemIndex(3, 0, at));
        CRXlOper scalar(1.0);
        EXPECT_FALSE(scalar.Transpose());
    });
}

TEST(XlValue, TrimmingDropsTheGivenFirstAndLastCharacters)
{
    InBothModes([](bool) {
        CRXlOper formula("=Sum");
        EXPECT_TRUE(formula.TrimEquals());
        EXPECT_TRUE(formula == "Sum");
        // No equals sign is left at the front, so nothing is cut and the answer is false.
        EXPECT_FALSE(formula.TrimEquals());
        CRXlOper quoted("\"5.12\"");
        quoted.TrimQuotes();
        EXPECT_TRUE(quoted == "5.12");
        CRXlOper number(3.0);
        EXPECT_TRUE(number.CoerceToText());
        EXPECT_TRUE(number == "3");
    });
}
