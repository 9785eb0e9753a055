// Counted strings, values of both forms, their copies, conversions and coercions through a
// small host that this test binary exports.
#include "platform/xll/XlOper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Runs the string and value functions against a host living in the same binary. Library calls for
// coercion or release arrive at Excel4v or MdCallBack12, which both pass into the template
// HostCall; it reads the value, converts it and fills a result, with texts allocated by the
// add-in's own makers. g_frees counts the values given back through xlFree and is shared by the
// whole binary, so a test that checks it sets it to zero first.
int g_frees = 0;

// The host's coercion: texts to numbers, numbers to texts and integers; xlFree of its results.
template <class Oper>
int HostCall(int xlfn, Oper* result, int count, Oper** opers)
{
    if (xlfn == xlFree) {
        for (int i = 0; i < count; ++i) {
            ++g_frees;
            // Coerced texts come from XlMakeText or XlMakeText12 below, so the add-in's own
            // release fits them. The if constexpr drops the branch whose pointer type would not
            // match this form.
            if constexpr (std::is_same_v<Oper, XLOPER>)
                XlOperFree(opers[i]);
            else
                XlOper12Free(opers[i]);
        }
        return xlretSuccess;
    }
    if (xlfn != xlCoerce || count != 2 || !result)
        return xlretInvXlfn;
    const Oper& from = *opers[0];
    const int mask = opers[1]->val.w;
    double number = 0;
    bool isNumber = false;
    // 0xFFF strips xlbitXLFree (0x1000) and xlbitDLLFree (0x4000) and keeps the type bits, the
    // highest being xltypeInt at 0x0800.
    if ((from.xltype & 0xFFF) == xltypeNum) {
        number = from.val.num;
        isNumber = true;
    } else if ((from.xltype & 0xFFF) == xltypeStr) {
        QString text;
        if constexpr (std::is_same_v<Oper, XLOPER>)
            XlOperToText(from, text);
        else
            XlOper12ToText(from, text);
        number = text.toDouble(&isNumber);
    }
    if (!isNumber)
        return xlretFailed;
    // The first match wins: a mask with both number and text yields a number. An integer result is
    // truncated, so 2.5 becomes 2.
    if (mask & xltypeNum) {
        result->xltype = xltypeNum;
        result->val.num = number;
    } else if (mask & xltypeInt) {
        result->xltype = xltypeInt;
        result->val.w = decltype(result->val.w)(number);
    } else if (mask & xltypeStr) {
        if constexpr (std::is_same_v<Oper, XLOPER>)
            *result = XlMakeText(QByteArray::number(number));
        else
            *result = XlMakeText12(QString::number(number));
    } else {
        return xlretFailed;
    }
    return xlretSuccess;
}

size_t Len(const char* s) { return static_cast<unsigned char>(s[0]); }
size_t Len(const XCHAR* s) { return s[0]; }

}  // namespace

extern "C" __attribute__((visibility("default"))) int Excel4v(int xlfn, LPXLOPER result, int count, LPXLOPER opers[])
{
    return HostCall(xlfn, result, count, opers);
}

// The result comes last here but second in Excel4v, so the arguments are reordered for HostCall.
extern "C" __attribute__((visibility("default"))) int MdCallBack12(int xlfn, int count, LPXLOPER12 opers[], LPXLOPER12 result)
{
    return HostCall(xlfn, result, count, opers);
}

TEST(XlStr, BuildersCutAtTheLimitAndGiveNullForAnEmptyText)
{
    EXPECT_EQ(XlStrFromText(""), nullptr);
    EXPECT_EQ(XlStrFromText(nullptr), nullptr);
    EXPECT_EQ(XlStr12FromWide(u""), nullptr);
    const QByteArray longText(300, 'x');
    char* s = XlStrFromText(longText.constData());
    ASSERT_TRUE(s);
    EXPECT_EQ(Len(s), 255u);
    std::free(s);
    XCHAR* w = XlStr12FromText(longText.constData());
    ASSERT_TRUE(w);
    EXPECT_EQ(Len(w), 300u);
    EXPECT_EQ(w[301], 0) << "one unit after the characters";
    // 300 units fit the wide form but not the byte form, so narrowing is where this text loses 45
    // characters.
    char* narrow = XlStrFromXlStr12(w);
    ASSERT_TRUE(narrow);
    EXPECT_EQ(Len(narrow), 255u);
    std::free(narrow);
    std::free(w);
    const QString huge(40000, QLatin1Char('y'));
    w = XlStr12FromWide(reinterpret_cast<const XCHAR*>(huge.utf16()));
    ASSERT_TRUE(w);
    EXPECT_EQ(Len(w), 32767u);
    std::free(w);
}

TEST(XlStr, JoiningKeepsTheSumWithinTheLimit)
{
    char* first = XlStrFromText(QByteArray(200, 'a').constData());
    // The tail changes letter halfway so the check can tell that its front part survives: 55 bytes
    // of room take 50 b and 5 c.
    const QByteArray tail = QByteArray(50, 'b') + QByteArray(50, 'c');
    char* second = XlStrFromText(tail.constData());
    char* joined = XlStrCat(first, second);
    ASSERT_TRUE(joined);
    EXPECT_EQ(Len(joined), 255u);
    EXPECT_EQ(QByteArray(joined + 1, 255), QByteArray(200, 'a') + tail.left(55));
    char* full = XlStrFromText(QByteArray(255, 'z').constData());
    EXPECT_EQ(XlStrCatText(full, "more"), nullptr);
    EXPECT_EQ(XlStrCat(full, second), nullptr);
    // The accented e is a single Latin-1 byte, 0xE9, so the joined length is 202.
    char* withText = XlStrCatWide(first, u"\u00e9!");
    ASSERT_TRUE(withText);
    EXPECT_EQ(QByteArray(withText + 1, int(Len(withText))), QByteArray(200, 'a') + "\xe9!");
    // Only one character follows the length here, so the refusal has to come before the text is
    // read.
    XCHAR negative[] = {XCHAR(0x8001), u'a'};
    EXPECT_EQ(XlStr12CatText(negative, "x"), nullptr) << "a length that reads as negative counts as full";
    char* dup = XlStrDup(first);
    // 202 bytes are the length, 200 characters and the closing zero.
    EXPECT_EQ(std::memcmp(dup, first, 202), 0);
    for (char* p : {first, second, joined, full, withText, dup})
        std::free(p);
}

TEST(XlStr, TextsBecomeBstrsAndVariants)
{
    char* s = XlStrFromText("Slab");
    BSTR b = BstrFromXlStr(s);
    EXPECT_EQ(QStringFromBstr(b), QStringLiteral("Slab"));
    SysFreeString(b);
    std::free(s);
    // v points at the function's own static VARIANT: VariantClear releases its text, and the
    // VARIANT itself is not freed.
    VARIANT* v = VariantFromWide(u"Wall");
    EXPECT_EQ(v->vt, VT_BSTR);
    EXPECT_EQ(QStringFromBstr(v->bstrVal), QStringLiteral("Wall"));
    VariantClear(v);
}

TEST(XlStr, CharacterToolsCountAndFind)
{
    EXPECT_EQ(CountCharsOf("a!b#", "!#$%"), 2);
    EXPECT_EQ(CountCharsOf("", "!#"), 0);
    EXPECT_EQ(CountCharsOf("a!", ""), 0);
    EXPECT_EQ(CountChar("RPP#!", 'P'), 2);
    // A search for zero gives 0 and does not count the terminator.
    EXPECT_EQ(CountChar("RPP", 0), 0);
    EXPECT_EQ(CountWideChar(u"a,b,c", u','), 2);
    EXPECT_EQ(FindCharNotIn("!#", "!#$%"), nullptr);
    const char* text = "RP@#";
    EXPECT_EQ(FindCharNotIn(text, "PR#"), text + 2);
    EXPECT_EQ(FindCharNotIn(nullptr, "P"), nullptr);
}

TEST(XlOperValues, SettersGiveTheirTypesAndRefuseWhatTheFormCannotHold)
{
    XLOPER v{};
    XlOperSetError(&v, 5);
    EXPECT_EQ(v.xltype, xltypeNil) << "5 is no error code";
    XlOperSetError(&v, xlerrNA);
    EXPECT_EQ(v.xltype, xltypeErr);
    // 70000 does not fit a short; its low 16 bits, 70000 - 65536 = 4464, are what stays.
    XlOperSetInt(&v, 70000);
    EXPECT_EQ(v.val.w, short(70000 & 0xFFFF));
    EXPECT_FALSE(XlOperSetType(&v, 0x20));
    EXPECT_EQ(v.xltype, 0);
    EXPECT_TRUE(XlOperSetType(&v, xltypeStr));
    EXPECT_EQ(v.val.str, nullptr);
    struct Size {
        int rows, columns;
        bool ok4, ok12;
    };
    // Sizes around the borders: the byte form takes 65534 rows or 255 columns and refuses one more
    // of either. The wide form still takes those and refuses 1048576 rows or 16384 columns.
    for (const Size& c : {Size{0, 5, false, false}, Size{65534, 1, true, true}, Size{65535, 1, false, true},
                          Size{1, 255, true, true}, Size{1, 256, false, true}, Size{1048576, 1, false, false},
                          Size{1, 16384, false, false}}) {
        XLOPER a{};
        EXPECT_EQ(XlOperSetArray(&a, c.rows, c.columns), c.ok4) << c.rows << "x" << c.columns;
        if (c.ok4) {
            EXPECT_EQ(a.val.array.lparray[0].xltype, xltypeNil);
            XlOperFree(&a);
        }
        XLOPER12 a12{};
        EXPECT_EQ(XlOper12SetArray(&a12, c.rows, c.columns), c.ok12) << c.rows << "x" << c.columns;
        if (c.ok12)
            XlOper12Free(&a12);
    }
    // First row 5 after last row 4 is refused. Bounds are inclusive, so rows 1 to 4 and columns 2
    // to 3 of the next reference measure 4 by 2.
    EXPECT_FALSE(XlOperSetRef(&v, 1, 5, 4, 0, 0));
    ASSERT_TRUE(XlOperSetRef(&v, 7, 1, 4, 2, 3));
    int rows = 0, cols = 0;
    EXPECT_TRUE(XlOperGetSize(&v, rows, cols));
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(cols, 2);
    XlOperFree(&v);
    EXPECT_EQ(v.xltype, xltypeNil);
}

TEST(XlOperValues, ADeepCopyOwnsItsTextsAndDropsNestedArrays)
{
    XLOPER12 array{};
    ASSERT_TRUE(XlOper12SetArray(&array, 1, 3));
    XlOper12SetText(&array.val.array.lparray[0], "Slab");
    // The host bit is set by hand on a text the add-in allocated, to show that a copy drops it.
    array.val.array.lparray[0].xltype |= xlbitXLFree;
    XlOper12SetDouble(&array.val.array.lparray[1], 2.5);
    ASSERT_TRUE(XlOper12SetArray(&array.val.array.lparray[2], 1, 1));
    XLOPER12 copy{};
    ASSERT_TRUE(XlOper12Copy(&copy, &array));
    const XLOPER12* e = copy.val.array.lparray;
    EXPECT_NE(e, array.val.array.lparray);
    EXPECT_EQ(e[0].xltype, xltypeStr) << "ownership bits cleared";
    EXPECT_NE(e[0].val.str, array.val.array.lparray[0].val.str);
    EXPECT_TRUE(XlOper12EqualsText(&e[0], "Slab"));
    EXPECT_EQ(e[1].val.num, 2.5);
    EXPECT_EQ(e[2].xltype, xltypeNil);
    EXPECT_FALSE(XlOper12Copy(&copy, &copy));
    // The nested array is released by itself and its slot made nil, and the text loses its host
    // bit, so the outer release meets an own text and no inner array.
    XlOper12Free(&array.val.array.lparray[2]);
    array.val.array.lparray[2].xltype = xltypeNil;
    array.val.array.lparray[0].xltype = xltypeStr;
    XlOper12Free(&array);
    XlOper12Free(&copy);
    XLOPER12 odd{};
    // 0x20 is a type the copy refuses; the target ends as nil and not with its starting type of 0.
    odd.xltype = 0x20;
    XLOPER12 target{};
    EXPECT_FALSE(XlOper12Copy(&target, &odd));
    EXPECT_EQ(target.xltype, xltypeNil);
}

TEST(XlOperValues, EqualityComparesTypeAndPayload)
{
    XLOPER12 a{}, b{};
    struct Case {
        const char* what;
        void (*set)(XLOPER12&, XLOPER12&);
        bool equal;
    };
    // Lambdas without captures convert to plain function pointers. The text and reference setters
    // allocate separately for a and b, so the equal cases compare contents and not addresses.
    const Case cases[] = {
        {"same number", [](XLOPER12& x, XLOPER12& y) { XlOper12SetDouble(&x, 1); XlOper12SetDouble(&y, 1); }, true},
        {"number and int", [](XLOPER12& x, XLOPER12& y) { XlOper12SetDouble(&x, 1); XlOper12SetInt(&y, 1); }, false},
        {"texts differ in case", [](XLOPER12& x, XLOPER12& y) { XlOper12SetText(&x, "Ab"); XlOper12SetText(&y, "ab"); }, false},
        {"same text", [](XLOPER12& x, XLOPER12& y) { XlOper12SetText(&x, "Ab"); XlOper12SetText(&y, "Ab"); }, true},
        {"refs on two sheets",
         [](XLOPER12& x, XLOPER12& y) { XlOper12SetRef(&x, 1, 0, 0, 0, 0); XlOper12SetRef(&y, 2, 0, 0, 0, 0); }, false},
        {"same ref", [](XLOPER12& x, XLOPER12& y) { XlOper12SetRef(&x, 1, 0, 2, 0, 0); XlOper12SetRef(&y, 1, 0, 2, 0, 0); }, true},
        {"nil", [](XLOPER12& x, XLOPER12& y) { XlOper12SetType(&x, xltypeNil); XlOper12SetType(&y, xltypeNil); }, true},
        {"arrays differing in the first element",
         [](XLOPER12& x, XLOPER12& y) {
             XlOper12SetArray(&x, 1, 2);
             XlOper12SetArray(&y, 1, 2);
             XlOper12SetDouble(&x.val.array.lparray[0], 3);
         },
         false},
    };
    for (const Case& c : cases) {
        c.set(a, b);
        EXPECT_EQ(XlOper12Equals(&a, &b), c.equal) << c.what;
        // Setters do not release an old payload, so both values are emptied before the next case.
        XlOper12Free(&a);
        XlOper12Free(&b);
    }
}

TEST(XlOperValues, NarrowingCapsBoundsAndRefusesCellsOutsideTheOldSheet)
{
    XLOPER12 ref{};
    // The start, row 0 and column 2, fits the old sheet, so only the ends are lowered: 70000 to
    // 65535 and 400 to 255.
    ASSERT_TRUE(XlOper12SetRef(&ref, 9, 0, 70000, 2, 400));
    XLOPER narrow{};
    ASSERT_TRUE(XlOperFromXlOper12(&narrow, &ref));
    EXPECT_EQ(narrow.val.mref.idSheet, 9);
    EXPECT_EQ(narrow.val.mref.lpmref->reftbl[0].rwLast, 65535);
    EXPECT_EQ(narrow.val.mref.lpmref->reftbl[0].colLast, 255);
    XlOperFree(&narrow);
    XlOper12Free(&ref);
    // The first column, 300, already lies past 255, so no cell is left to keep and the conversion
    // fails. Row 65536 below is one past the last row in the same way.
    ASSERT_TRUE(XlOper12SetRef(&ref, 9, 0, 0, 300, 301));
    EXPECT_FALSE(XlOperFromXlOper12(&narrow, &ref));
    XlOper12Free(&ref);
    XLOPER12 sref{};
    ASSERT_TRUE(XlOper12SetSRef(&sref, 65536, 65537, 0, 0));
    EXPECT_FALSE(XlOperFromXlOper12(&narrow, &sref));

    struct Shape {
        int rows, columns, rows4, columns4;
    };
    // Arrays are cut and not refused, to 65535 rows or 256 columns, each one more than
    // XlOperSetArray accepts.
    for (const Shape& s : {Shape{70000, 1, 65535, 1}, Shape{1, 300, 1, 256}}) {
        XLOPER12 array{};
        array.xltype = xltypeMulti;
        array.val.array.rows = s.rows;
        array.val.array.columns = s.columns;
        array.val.array.lparray = static_cast<XLOPER12*>(std::calloc(size_t(s.rows) * size_t(s.columns), sizeof(XLOPER12)));
        // Each number is its element's index, so the value found after the cut tells which source
        // cell it came from.
        for (int i = 0; i < s.rows * s.columns; ++i)
            XlOper12SetInt(&array.val.array.lparray[i], i);
        XlOper12SetText(&array.val.array.lparray[0], "first");
        ASSERT_TRUE(XlOperFromXlOper12(&narrow, &array));
        EXPECT_EQ(narrow.val.array.rows, s.rows4);
        EXPECT_EQ(narrow.val.array.columns, s.columns4);
        EXPECT_TRUE(XlOperEqualsText(&narrow.val.array.lparray[0], "first"));
        // The source index steps by the source's columns, the target's by the cut ones. For 1 x
        // 300 the last kept cell is 255; for 70000 x 1 it is 65534, which reads as -2 in a short.
        const int lastSource = (s.rows4 - 1) * s.columns + (s.columns4 - 1);
        EXPECT_EQ(narrow.val.array.lparray[s.rows4 * s.columns4 - 1].val.w, short(lastSource));
        XLOPER12 wide{};
        ASSERT_TRUE(XlOper12FromXlOper(&wide, &narrow));
        EXPECT_EQ(wide.val.array.rows, s.rows4);
        EXPECT_TRUE(XlOper12EqualsText(&wide.val.array.lparray[0], "first"));
        XlOper12Free(&wide);
        XlOperFree(&narrow);
        XlOper12Free(&array);
    }
    XLOPER negative{};
    XlOperSetInt(&negative, -3);
    XLOPER12 widened{};
    ASSERT_TRUE(XlOper12FromXlOper(&widened, &negative));
    EXPECT_EQ(widened.val.w, -3) << "integers widen with their sign";
}

TEST(XlOperVariant, ScalarsAndArraysConvertBothWays)
{
    VARIANT cy;
    VariantInit(&cy);
    cy.vt = VT_CY;
    // VT_CY counts ten-thousandths: 123450000 / 10000 = 12345.
    cy.cyVal.int64 = 123450000;
    XLOPER12 v{};
    ASSERT_TRUE(XlOper12FromVariant(&v, &cy, false));
    EXPECT_EQ(v.xltype, xltypeNum);
    EXPECT_EQ(v.val.num, 12345);

    XlOper12SetError(&v, xlerrNA);
    VARIANT out;
    ASSERT_TRUE(XlOper12ToVariant(&v, &out, false));
    EXPECT_EQ(out.vt, VT_ERROR);
    // The low word 0x07FA is 2042, that is 2000 plus the 42 of xlerrNA.
    EXPECT_EQ(std::uint32_t(out.scode), 0x800A07FAu);
    XLOPER12 back{};
    ASSERT_TRUE(XlOper12FromVariant(&back, &out, false));
    EXPECT_EQ(back.xltype, xltypeErr);
    EXPECT_EQ(back.val.err, xlerrNA);

    // TRUE travels as VARIANT_TRUE and comes back as the host's 1.
    XlOper12SetBool(&v, true);
    ASSERT_TRUE(XlOper12ToVariant(&v, &out, false));
    EXPECT_EQ(out.boolVal, VARIANT_TRUE);
    ASSERT_TRUE(XlOper12FromVariant(&back, &out, false));
    EXPECT_EQ(back.val.xbool, 1);

    VARIANT byRef;
    VariantInit(&byRef);
    byRef.vt = VT_I2 | VT_BYREF;
    EXPECT_FALSE(XlOper12FromVariant(&back, &byRef, true));
    VARIANT unknown;
    VariantInit(&unknown);
    unknown.vt = VT_I4;
    EXPECT_FALSE(XlOperFromVariant(reinterpret_cast<XLOPER*>(&back), &unknown, true));

    const SAFEARRAYBOUND bounds[2] = {{2, 1}, {2, 1}};
    VARIANT texts;
    VariantInit(&texts);
    texts.vt = VT_ARRAY | VT_BSTR;
    texts.parray = SafeArrayCreate(VT_BSTR, 2, bounds);
    ASSERT_TRUE(texts.parray);
    const char16_t* names[] = {u"a", u"b", u"c", u"d"};
    for (int i = 0; i < 4; ++i) {
        // i runs row by row: i = 2 gives row 2, column 1, which the converted array must hold at
        // index 2.
        const std::int32_t at[2] = {1 + i / 2, 1 + i % 2};
        BSTR s = SysAllocString(names[i]);
        ASSERT_EQ(SafeArrayPutElement(texts.parray, at, s), S_OK);
        // SafeArrayPutElement stored a copy of the string, so this one still has to be freed here.
        SysFreeString(s);
    }
    EXPECT_FALSE(XlOper12FromVariant(&v, &texts, false)) << "arrays not allowed";
    XLOPER12 array{};
    ASSERT_TRUE(XlOper12FromVariant(&array, &texts, true));
    ASSERT_EQ(array.xltype, xltypeMulti);
    EXPECT_EQ(array.val.array.rows, 2);
    EXPECT_EQ(array.val.array.columns, 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(XlOper12EqualsWide(&array.val.array.lparray[i], reinterpret_cast<const XCHAR*>(names[i]))) << i;
    VariantClear(&texts);

    VARIANT round;
    ASSERT_TRUE(XlOper12ToVariant(&array, &round, true));
    EXPECT_EQ(round.vt, VT_ARRAY | VT_VARIANT);
    VARIANT elem;
    // The array coming back counts from 0, so {1, 1} is the last of its four elements, although
    // the incoming one counted from 1.
    const std::int32_t last[2] = {1, 1};
    ASSERT_EQ(SafeArrayGetElement(round.parray, last, &elem), S_OK);
    EXPECT_EQ(QStringFromBstr(elem.bstrVal), QStringLiteral("d"));
    VariantClear(&elem);
    VARIANT copied;
    VariantInit(&copied);
    ASSERT_EQ(VariantCopy(&copied, &round), S_OK);
    EXPECT_NE(copied.parray, round.parray) << "a copied array is its own";
    VariantClear(&copied);
    VariantClear(&round);
    EXPECT_FALSE(XlOper12ToVariant(&array, &round, false));
    EXPECT_EQ(round.vt, VT_EMPTY);
    XlOper12Free(&array);
}

TEST(XlOperRead, ValuesOfOtherTypesAreCoercedThroughTheHostAndTheTemporaryFreed)
{
    XLOPER12 text = XlMakeText12(QStringLiteral("2.5"));
    double number = 0;
    EXPECT_TRUE(XlOper12ToDouble(&text, number));
    EXPECT_EQ(number, 2.5);
    int value = 0;
    EXPECT_TRUE(XlOper12ToInt(&text, value));
    EXPECT_EQ(value, 2);
    // HostCall fails for an error value, so the 7 must come from the value itself and not from
    // coercion.
    XLOPER12 err = XlMakeErr12(xlerrDiv0);
    EXPECT_TRUE(XlOper12ToInt(&err, value));
    EXPECT_EQ(value, xlerrDiv0) << "an error's code, unchanged";
    XLOPER12 missing = XlMakeMissing12();
    EXPECT_FALSE(XlOper12ToDouble(&missing, number));
    // A failed read resets number, which held 2.5, to 0.
    EXPECT_EQ(number, 0);
    XLOPER12 word = XlMakeText12(QStringLiteral("wall"));
    EXPECT_FALSE(XlOper12ToDouble(&word, number));

    XLOPER num = XlMakeNum(4);
    char* out = nullptr;
    // Earlier reads may have raised the counter, so it starts afresh. The text in out is the
    // caller's own and is still valid after the host's text has gone back.
    g_frees = 0;
    EXPECT_TRUE(XlOperToText(&num, out));
    EXPECT_STREQ(out, "4");
    std::free(out);
    EXPECT_EQ(g_frees, 1) << "the coerced text went back to the host";

    XLOPER12 array{};
    ASSERT_TRUE(XlOper12SetArray(&array, 1, 3));
    XlOper12SetDouble(&array.val.array.lparray[0], 1.5);
    XlOper12SetText(&array.val.array.lparray[1], "x");
    int rows = 0, cols = 0;
    // A text that is no number and an untouched nil element both take the fallback -1, and the
    // array as a whole still succeeds.
    double* block = XlOper12ToDoubleArray(&array, -1, rows, cols);
    ASSERT_TRUE(block);
    EXPECT_EQ(cols, 3);
    EXPECT_EQ(block[0], 1.5);
    EXPECT_EQ(block[1], -1);
    EXPECT_EQ(block[2], -1);
    std::free(block);
    for (XLOPER12* p : {&text, &word, &array})
        XlOper12Free(p);
}
