// Defined names against a small host exported from this binary: one sheet of cells, workbook
// names and hidden names, coercion, cell writes, formulas and the reference functions.
#include "vrnoExcel/names/XlName.h"

#include "platform/xll/XlOper.h"

#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// The one sheet id of this host. NewRef puts it into its references and Cells gives it to the
// test's own, while AreaOf never looks at it.
constexpr IDSHEET kSheet = 1;
const QString kSheetName = QStringLiteral("[Book1.xlsx]Sheet1");

// The type decides which of num, text and flag counts, so a default RCell is an empty cell. The
// formula stands apart from the value: xlcCellFormula fills it without touching the value, and a
// write by xlSet replaces the whole RCell and so drops it.
struct RCell {
    DWORD type = xltypeNil;  // xltypeNil, xltypeNum, xltypeStr or xltypeBool
    double num = 0;
    QString text;
    bool flag = false;
    QString formula;
};

// A name's definition: cells of the sheet, or a value.
struct RName {
    // When set, area is the definition and value stays empty; otherwise value holds it and area
    // means nothing.
    bool ref = false;
    XLREF12 area{};
    RCell value;
};

// The whole state behind the callback. A cell missing from the map reads as empty. Workbook names
// are kept without their '!', hidden names under the text as given, so the same text can stand in
// both maps without a clash.
struct RHost {
    QMap<std::pair<int, int>, RCell> cells;  // (row, column) from 0
    QMap<QString, RName> names;
    QMap<QString, RName> hidden;
    // XLREF12 lists first row, last row, first column, last column, from 0; rows 4 to 4 and
    // columns 2 to 2 are therefore C5.
    XLREF12 caller{4, 4, 2, 2};  // C5
    // Counts the xlSet calls asked for, including those refused, so a test can tell a write
    // stopped before the host from one the host turned down.
    int sets = 0;
    bool refuseSets = false;
};
// Global because the exported callback has a fixed signature and no place for a context pointer.
// SetUp replaces it before each XlNameTest.
RHost g_host;

// Integers become numbers, since a cell knows a single numeric type. Errors, arrays and references
// are no cell values here and come out as an empty cell.
RCell CellOf(const XLOPER12& v)
{
    RCell c;
    switch (XlTypeOf(v)) {
    case xltypeNum: c.type = xltypeNum; c.num = v.val.num; break;
    case xltypeInt: c.type = xltypeNum; c.num = v.val.w; break;
    case xltypeBool: c.type = xltypeBool; c.flag = v.val.xbool; break;
    case xltypeStr: c.type = xltypeStr; XlOper12ToText(v, c.text); break;
    default: break;
    }
    return c;
}

XLOPER12 OperOf(const RCell& c)
{
    XLOPER12 out{};
    out.xltype = xltypeNil;
    switch (c.type) {
    case xltypeNum: return XlMakeNum12(c.num);
    case xltypeStr: return XlMakeText12(c.text);
    case xltypeBool: out.xltype = xltypeBool; out.val.xbool = c.flag; return out;
    default: return out;
    }
}

// The area block is allocated because the reference outlives this call: it leaves through the
// callback's result, or goes to XlOper12Free when the caller wanted none.
XLOPER12 NewRef(const XLREF12& area)
{
    XLOPER12 ref{};
    ref.xltype = xltypeRef;
    ref.val.mref.lpmref = static_cast<XLMREF12*>(std::malloc(sizeof(XLMREF12)));
    ref.val.mref.lpmref->count = 1;
    ref.val.mref.lpmref->reftbl[0] = area;
    ref.val.mref.idSheet = kSheet;
    return ref;
}

// Takes both forms of a reference, the one without a sheet and the one with a sheet id. Of several
// rectangles the first alone counts, and area is left as it was when the answer is false.
bool AreaOf(const XLOPER12* v, XLREF12& area)
{
    if (XlTypeOf(*v) == xltypeSRef) {
        area = v->val.sref.ref;
        return true;
    }
    if (XlTypeOf(*v) == xltypeRef && v->val.mref.lpmref && v->val.mref.lpmref->count >= 1) {
        area = v->val.mref.lpmref->reftbl[0];
        return true;
    }
    return false;
}

bool SameArea(const XLREF12& a, const XLREF12& b)
{
    return a.rwFirst == b.rwFirst && a.rwLast == b.rwLast && a.colFirst == b.colFirst && a.colLast == b.colLast;
}

QString Text(const XLOPER12* v)
{
    QString text;
    XlOper12ToText(*v, text);
    return text;
}

// Turns rows and columns from 0 into the host's count from 1, so {1, 1, 1, 1} gives R2C2. It
// spells the top left cell alone: a larger area reads the same as its first cell.
QString CellRefText(const XLREF12& a) { return QStringLiteral("R%1C%2").arg(a.rwFirst + 1).arg(a.colFirst + 1); }

// One scalar to one of the types of the mask; false when it does not convert.
bool CoerceScalar(const RCell& c, DWORD mask, XLOPER12& out)
{
    // A value whose own type is in the mask passes unchanged, before any conversion is tried; a
    // text "12.5" asked for as number or text stays a text.
    if (c.type & mask || (c.type == xltypeNil && mask & xltypeNil)) {
        out = OperOf(c);
        return true;
    }
    // An empty cell counts as 0 and a flag as 0 or 1. The num of a text is not its value; a text
    // is parsed below instead.
    const double number = c.type == xltypeBool ? (c.flag ? 1 : 0) : c.type == xltypeNil ? 0 : c.num;
    bool numeric = c.type != xltypeStr;
    double parsed = number;
    if (c.type == xltypeStr)
        parsed = c.text.toDouble(&numeric);
    // The order of these branches settles a mask with several types: number, then integer, then
    // text, then flag.
    if (mask & xltypeNum && numeric) {
        out = XlMakeNum12(parsed);
        return true;
    }
    // The cast cuts towards zero: 3.75 gives 3, and the text "12.5" is parsed first and gives 12.
    if (mask & xltypeInt && numeric) {
        out = XlMakeInt12(int(parsed));
        return true;
    }
    // A text has already been returned above, so what arrives here is a number, a flag or an empty
    // cell, and each of them has a text form.
    if (mask & xltypeStr) {
        out = XlMakeText12(c.type == xltypeBool ? (c.flag ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
                           : c.type == xltypeNil ? QString()
                                                  : QString::number(c.num));
        return true;
    }
    // A text becomes a flag when it parses as a number (non-zero is true) or spells TRUE or FALSE
    // in any case; "soon" does neither and falls through to the refusal.
    if (mask & xltypeBool && (numeric || c.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
                              c.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)) {
        out.xltype = xltypeBool;
        out.val.xbool = numeric ? parsed != 0 : c.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
        return true;
    }
    return false;
}

bool Coerce(const XLOPER12* from, DWORD mask, XLOPER12& out)
{
    XLREF12 a{};
    if (!AreaOf(from, a))
        return CoerceScalar(CellOf(*from), mask, out);
    // A single cell follows the scalar rules as soon as the mask names any type besides the array.
    // With the array type alone it goes on and becomes a 1 x 1 array.
    const bool single = a.rwFirst == a.rwLast && a.colFirst == a.colLast;
    if (single && mask & ~DWORD(xltypeMulti))
        return CoerceScalar(g_host.cells.value({a.rwFirst, a.colFirst}), mask, out);
    // Several cells have no scalar form, so without the array type in the mask the coercion fails
    // rather than picking one of them.
    if (!(mask & xltypeMulti))
        return false;
    const int rows = a.rwLast - a.rwFirst + 1;
    const int columns = a.colLast - a.colFirst + 1;
    XlNewArray(out, rows, columns);
    // Elements lie row by row and keep the types of their cells: a text stays a text even if the
    // caller hopes for numbers, and an empty cell is nil.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            out.val.array.lparray[r * columns + c] = OperOf(g_host.cells.value({a.rwFirst + r, a.colFirst + c}));
    return true;
}

// Writes into each cell of the target area: a scalar is repeated everywhere, an array is laid over
// the area from its top left corner.
int Set(const XLOPER12* target, const XLOPER12* value)
{
    // Counted before the checks, so a refused write shows in sets too.
    ++g_host.sets;
    XLREF12 a{};
    if (g_host.refuseSets || !AreaOf(target, a))
        return xlretFailed;
    const bool array = XlTypeOf(*value) == xltypeMulti;
    for (int r = a.rwFirst; r <= a.rwLast; ++r)
        for (int c = a.colFirst; c <= a.colLast; ++c) {
            const int columns = array ? value->val.array.columns : 1;
            // Row by row with the array's own width. For a 2 x 2 array over B2:C3, cell C3 gives 1
            // x 2 + 1 = 3, the fourth number.
            const int i = (r - a.rwFirst) * columns + (c - a.colFirst);
            // Cells beyond the array keep what they had. The column needs its own test: in a third
            // column of a two-column array the index 2 would be in range, but it belongs to the
            // next row.
            if (array && (c - a.colFirst >= columns || i >= value->val.array.rows * columns))
                continue;
            g_host.cells[{r, c}] = CellOf(array ? value->val.array.lparray[i] : *value);
        }
    return xlretSuccess;
}

// A reference is stored as the area itself, not as the cells' present contents, so later reads
// through the name see later writes to the cells.
RName NameOf(const XLOPER12* value)
{
    RName n;
    n.ref = AreaOf(value, n.area);
    if (!n.ref)
        n.value = CellOf(*value);
    return n;
}

// With '!' the workbook names alone are searched; without it the hidden names come first and the
// workbook names after them. An unknown name is answered by the value #NAME? while the call still
// succeeds.
XLOPER12 Evaluate(QString text)
{
    const bool workbook = text.startsWith(QLatin1Char('!'));
    if (workbook)
        text = text.mid(1);
    const RName* n = nullptr;
    // The test with contains comes first because operator[] would add an empty entry for an
    // unknown name, and that name would then count as defined.
    if (!workbook && g_host.hidden.contains(text))
        n = &g_host.hidden[text];
    else if (g_host.names.contains(text))
        n = &g_host.names[text];
    if (!n)
        return XlMakeErr12(xlerrName);
    return n->ref ? NewRef(n->area) : OperOf(n->value);
}

QString Plain(const XLOPER12* name)
{
    const QString text = Text(name);
    return text.startsWith(QLatin1Char('!')) ? text.mid(1) : text;
}

// Answers one host function. Two kinds of failure are kept apart: rc tells that the call itself
// failed (a refused coercion or write, an unknown function), while a wrong name or reference comes
// back as an error value with rc still xlretSuccess.
XLOPER12 Answer(int xlfn, int count, LPXLOPER12 opers[], int& rc)
{
    XLOPER12 out{};
    out.xltype = xltypeNil;
    rc = xlretSuccess;
    switch (xlfn) {
    case xlCoerce:
        // The second argument carries the type mask as an integer; without it a number, a text or
        // a flag will do, but no array.
        if (!Coerce(opers[0], count > 1 ? DWORD(opers[1]->val.w) : DWORD(xltypeNum | xltypeStr | xltypeBool), out))
            rc = xlretFailed;
        return out;
    case xlSet: rc = Set(opers[0], opers[1]); return out;
    case xlfEvaluate: return Evaluate(Text(opers[0]));
    case xlcDefineName: {
        const QString name = Plain(opers[0]);
        // An empty name or one with a space gets #VALUE! and leaves the map alone, which gives
        // Define an error value in place of TRUE.
        if (name.isEmpty() || name.contains(QLatin1Char(' ')))
            return XlMakeErr12(xlerrValue);
        g_host.names[name] = NameOf(opers[1]);
        out.xltype = xltypeBool;
        out.val.xbool = 1;
        return out;
    }
    case xlcDeleteName: g_host.names.remove(Plain(opers[0])); return out;
    case xlfSetName:
        // One function does both jobs: with a value it defines the hidden name or replaces it,
        // with the name alone it removes it.
        if (count > 1)
            g_host.hidden[Text(opers[0])] = NameOf(opers[1]);
        else
            g_host.hidden.remove(Text(opers[0]));
        out.xltype = xltypeBool;
        out.val.xbool = 1;
        return out;
    case xlfCaller: return NewRef(g_host.caller);
    case xlfGetName: {
        const QString name = Plain(opers[0]);
        if (!g_host.names.contains(name))
            return XlMakeErr12(xlerrName);
        const RName& n = g_host.names[name];
        // A reference gives "=Sheet1!R2C2" for B2, with the short sheet name that xlfTextref
        // expects, and a text value gives "=Concrete".
        return XlMakeText12(QLatin1Char('=') + (n.ref ? QStringLiteral("Sheet1!") + CellRefText(n.area) : n.value.text));
    }
    case xlfTextref: {
        // Anchored at both ends, so a text still carrying the leading '=' of xlfGetName, or the
        // book name of xlfReftext, is answered with #REF!.
        static const QRegularExpression cell(QStringLiteral("^Sheet1!R(\\d+)C(\\d+)$"));
        const auto m = cell.match(Text(opers[0]));
        if (!m.hasMatch())
            return XlMakeErr12(xlerrRef);
        // Back from the count from 1 to the count from 0, the reverse of CellRefText.
        const int row = m.captured(1).toInt() - 1, column = m.captured(2).toInt() - 1;
        return NewRef(XLREF12{row, row, column, column});
    }
    case xlfReftext: {
        XLREF12 a{};
        // Gives the full form with the book, "[Book1.xlsx]Sheet1!R5C3" for C5, unlike the short
        // sheet name in a definition.
        return AreaOf(opers[0], a) ? XlMakeText12(kSheetName + QLatin1Char('!') + CellRefText(a)) : XlMakeErr12(xlerrValue);
    }
    case xlSheetNm: return XlMakeText12(kSheetName);
    case xlfGetDef: {
        const QString def = Text(opers[0]);
        // Looks a name up by its cell: the sheet text of the second argument joined to each name's
        // own cell text must equal the first argument. With two names on one cell the first in key
        // order wins, and the name comes back without '!'.
        for (auto it = g_host.names.cbegin(); it != g_host.names.cend(); ++it)
            if (it->ref && Text(opers[1]) + QLatin1Char('!') + CellRefText(it->area) == def)
                return XlMakeText12(it.key());
        return XlMakeErr12(xlerrName);
    }
    case xlcCellFormula: {
        XLREF12 a{};
        // The cell is the last argument in both uses, behind the formula when one is written and
        // alone when the text is asked for.
        if (!AreaOf(opers[count - 1], a))
            return XlMakeErr12(xlerrRef);
        RCell& c = g_host.cells[{a.rwFirst, a.colFirst}];
        if (count > 1) {
            c.formula = Text(opers[0]);
            return out;
        }
        // A formula hides the value; a cell without one gives its value as text, and an empty cell
        // an empty text.
        if (!c.formula.isEmpty())
            return XlMakeText12(c.formula);
        XLOPER12 text{};
        CoerceScalar(c, xltypeStr, text);
        return text;
    }
    default: rc = xlretInvXlfn; return out;
    }
}

}  // namespace

// C linkage and default visibility keep the plain name MdCallBack12 visible from outside, so the
// host interface can find this function in the test binary.
extern "C" __attribute__((visibility("default"))) int MdCallBack12(int xlfn, int count, LPXLOPER12 opers[], LPXLOPER12 result)
{
    // Handled before Answer because the arguments of xlFree are earlier results to be released,
    // not inputs to a function.
    if (xlfn == xlFree) {
        for (int i = 0; i < count; ++i)
            XlOper12Free(opers[i]);
        return xlretSuccess;
    }
    int rc = xlretSuccess;
    XLOPER12 out = Answer(xlfn, count, opers, rc);
    // The result now belongs to the caller, who gives it back through xlFree. When the caller
    // dropped it, nobody else holds it and it is released here.
    if (result)
        *result = out;
    else
        XlOper12Free(&out);
    return rc;
}

namespace {

// Rows come before columns, both from 0, as in XLREF12: Cells(1, 2, 1, 2) is B2:C3.
CRXlOper Cells(int firstRow, int lastRow, int firstCol, int lastCol)
{
    return CRXlOper(kSheet, firstRow, lastRow, firstCol, lastCol);
}

RCell Num(double n)
{
    RCell c;
    c.type = xltypeNum;
    c.num = n;
    return c;
}

RCell Str(const QString& text)
{
    RCell c;
    c.type = xltypeStr;
    c.text = text;
    return c;
}

RCell Bool(bool flag)
{
    RCell c;
    c.type = xltypeBool;
    c.flag = flag;
    return c;
}

// Comparing these texts checks type and value at once, so the number 1 and TRUE differ, and a
// failed test prints something readable. The formula is not part of it.
QString Show(const RCell& c)
{
    switch (c.type) {
    case xltypeNum: return QStringLiteral("num %1").arg(c.num);
    case xltypeStr: return QStringLiteral("text ") + c.text;
    case xltypeBool: return c.flag ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default: return QStringLiteral("nil");
    }
}

class XlNameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The mode must be on before the first host call, as it selects the interface through
        // which calls reach the callback.
        XlSetExcel12Mode(true);
        g_host = RHost{};
        // The map of hidden names lasts as long as the process, so names left by an earlier test
        // would otherwise be carried into this one and upset its counts.
        CRXlNameMap::Clear();
    }
    void TearDown() override
    {
        // Cleared while the mode is still on, because forgetting the names also deletes them
        // through the host.
        CRXlNameMap::Clear();
        XlSetExcel12Mode(false);
    }
    // A workbook name on the cells; rows and columns from 0.
    static CRXlName Named(const QString& name, const CRXlOper& value)
    {
        // Returns a value, so the check is an EXPECT: the ASSERT macros need a function returning
        // void. The name stays defined in the host after the returned object is gone.
        CRXlName n(QLatin1Char('!') + name);
        EXPECT_TRUE(n.Define(value, false));
        return n;
    }
};

// Every overload of SetCell goes through the same area, B2:C3. B2 shows the type that arrived, and
// C3 shows whether the value was repeated or laid out as an array.
TEST_F(XlNameTest, EachKindOfValueIsWrittenIntoTheNamedCells)
{
    XLOPER12 wide = XlMakeNum12(8.25);
    XLOPER narrow = XlMakeText(QByteArray("from the old form"));
    const double block[] = {1, 2, 3, 4};
    struct RCase {
        const char* label;
        std::function<bool(CRXlName&)> write;
        RCell expected;  // in B2
    };
    const std::vector<RCase> cases = {
        {"int", [](CRXlName& n) { return n.SetCell(7); }, Num(7)},
        {"short", [](CRXlName& n) { return n.SetCell(short(-3)); }, Num(-3)},
        {"double", [](CRXlName& n) { return n.SetCell(2.5); }, Num(2.5)},
        {"bool", [](CRXlName& n) { return n.SetCell(true); }, Bool(true)},
        {"byte text", [](CRXlName& n) { return n.SetCell("Slab"); }, Str(QStringLiteral("Slab"))},
        {"wide text", [](CRXlName& n) { return n.SetCell(QStringLiteral("Wände")); }, Str(QStringLiteral("Wände"))},
        {"XLOPER12", [&](CRXlName& n) { return n.SetCell(&wide); }, Num(8.25)},
        {"XLOPER", [&](CRXlName& n) { return n.SetCell(&narrow); }, Str(QStringLiteral("from the old form"))},
        {"wrapper", [](CRXlName& n) { return n.SetCell(CRXlOper(9.5)); }, Num(9.5)},
        {"array", [&](CRXlName& n) { return n.SetCell(block, 2, 2); }, Num(1)},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Cells are emptied for each row, so a write that did nothing cannot pass on the value
        // left by the row before.
        g_host.cells.clear();
        CRXlName name = Named(QStringLiteral("Total"), Cells(1, 2, 1, 2));
        ASSERT_TRUE(name.RefersToCells());
        EXPECT_TRUE(c.write(name));
        EXPECT_EQ(Show(g_host.cells.value({1, 1})), Show(c.expected));
        // Only the array fills the rest of the area; a scalar goes into every cell.
        if (QByteArray(c.label) == "array")
            EXPECT_EQ(Show(g_host.cells.value({2, 2})), Show(Num(4)));
        else
            EXPECT_EQ(Show(g_host.cells.value({2, 2})), Show(c.expected));
    }
    // The test made this text and still owns it after SetCell; wide is a plain number and holds no
    // memory.
    XlOperFree(&narrow);
}

TEST_F(XlNameTest, NothingIsWrittenWithoutNamedCellsOrWhenTheHostRefuses)
{
    CRXlName text = Named(QStringLiteral("Label"), vrnoxl::Text(QStringLiteral("Concrete")));
    CRXlName missing(QStringLiteral("!Nowhere"));
    CRXlName cells = Named(QStringLiteral("Total"), Cells(1, 1, 1, 1));
    const double numbers[] = {1, 2};
    struct RCase {
        const char* label;
        std::function<bool()> write;
        int sets;  // host writes asked
    };
    // A count of 0 means the class gave up before asking the host. The refusing host has to stay
    // the last row, since refuseSets is not switched back.
    const std::vector<RCase> cases = {
        {"a name of a value", [&] { return text.SetCell(1.0); }, 0},
        {"an undefined name", [&] { return missing.SetCell(1.0); }, 0},
        {"a formula without cells", [&] { return text.SetCellFormula(QStringLiteral("=1")); }, 0},
        {"no numbers", [&] { return cells.SetCell(static_cast<const double*>(nullptr), 1, 2); }, 0},
        {"an empty array", [&] { return cells.SetCell(numbers, 0, 2); }, 0},
        {"a null XLOPER12", [&] { return cells.SetCell(static_cast<const XLOPER12*>(nullptr)); }, 0},
        {"a refusing host", [&] { g_host.refuseSets = true; return cells.SetCell(5.0); }, 1},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.label);
        g_host.sets = 0;
        EXPECT_FALSE(c.write());
        EXPECT_EQ(g_host.sets, c.sets);
    }
    // Defining names creates no cells, so even a single stray write would show here.
    EXPECT_TRUE(g_host.cells.isEmpty());
}

TEST_F(XlNameTest, ValuesAreReadCoercedToTheAskedType)
{
    struct RCase {
        const char* label;
        RCell cell;  // in B2, the cell of "Total"
        bool numberOk;
        double number;
        bool intOk;
        int integer;
        bool boolOk;
        bool flag;
        QString text;  // every value reads as a text
    };
    // The empty cell is the row to watch: it reads as 0, false and an empty text, and each of
    // these reads succeeds.
    const std::vector<RCase> cases = {
        {"a number", Num(3.75), true, 3.75, true, 3, true, true, QStringLiteral("3.75")},
        {"a numeric text", Str(QStringLiteral("12.5")), true, 12.5, true, 12, true, true, QStringLiteral("12.5")},
        {"a word", Str(QStringLiteral("soon")), false, 0, false, 0, false, false, QStringLiteral("soon")},
        {"TRUE", Bool(true), true, 1, true, 1, true, true, QStringLiteral("TRUE")},
        {"an empty cell", RCell{}, true, 0, true, 0, true, false, QString()},
    };
    CRXlName name = Named(QStringLiteral("Total"), Cells(1, 1, 1, 1));
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.label);
        g_host.cells[{1, 1}] = c.cell;
        // The starting values are ones no row expects, and flag starts as the opposite of the
        // expected one. A failed read must leave them untouched, and a successful one must really
        // have written.
        double number = -1;
        int integer = -1;
        bool flag = !c.flag;
        QString text = QStringLiteral("untouched");
        QByteArray bytes;
        EXPECT_EQ(name.GetValue(number), c.numberOk);
        EXPECT_DOUBLE_EQ(number, c.numberOk ? c.number : -1);
        EXPECT_EQ(name.GetValue(integer), c.intOk);
        EXPECT_EQ(integer, c.intOk ? c.integer : -1);
        EXPECT_EQ(name.GetValue(flag), c.boolOk);
        EXPECT_EQ(flag, c.boolOk ? c.flag : !c.flag);
        ASSERT_TRUE(name.GetValue(text));
        EXPECT_EQ(text, c.text);
        ASSERT_TRUE(name.GetValue(bytes));
        EXPECT_EQ(bytes, c.text.toLatin1());
    }
    // A name of a value gives that value; an undefined name gives nothing.
    CRXlName label = Named(QStringLiteral("Label"), vrnoxl::Text(QStringLiteral("Concrete")));
    QString text;
    EXPECT_TRUE(label.GetValue(text));
    EXPECT_EQ(text, QStringLiteral("Concrete"));
    double number = -1;
    EXPECT_FALSE(label.GetValue(number));
    CRXlName missing(QStringLiteral("!Nowhere"));
    EXPECT_FALSE(missing.GetValue(text));
    EXPECT_FALSE(missing.GetValue(number));
    CRXlOper value;
    EXPECT_FALSE(missing.GetValue(value));
    // The last row left B2 empty, so it is filled again; the wrapper overload then brings the
    // cell's number rather than the reference to it.
    g_host.cells[{1, 1}] = Num(6);
    ASSERT_TRUE(name.GetValue(value));
    EXPECT_TRUE(value == 6.0);
}

TEST_F(XlNameTest, AnAreaIsReadAsAnArrayUpToTheBuffer)
{
    CRXlName area = Named(QStringLiteral("Block"), Cells(0, 1, 0, 2));
    // Fills A1:C2 row by row with 10 to 15; i = 4 lands in row 1, column 1 with 14.
    for (int i = 0; i < 6; ++i)
        g_host.cells[{i / 3, i % 3}] = Num(10 + i);
    int rows = 0, columns = 0;
    ASSERT_TRUE(area.GetArraySize(rows, columns));
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 3);
    struct RCase {
        int count;
        int read;
    };
    // A buffer smaller than the six cells, an exact one, a larger one and none at all: the smaller
    // of buffer and area limits the read.
    for (const RCase& c : {RCase{4, 4}, RCase{6, 6}, RCase{10, 6}, RCase{0, 0}}) {
        SCOPED_TRACE(c.count);
        // One element more than the read is told about, so there is always an element behind the
        // last number to check for an overrun.
        std::vector<double> buffer(size_t(c.count) + 1, -1);
        EXPECT_EQ(area.GetValue(buffer.data(), c.count), c.read);
        for (int i = 0; i < c.read; ++i)
            EXPECT_DOUBLE_EQ(buffer[size_t(i)], 10 + i);
        EXPECT_DOUBLE_EQ(buffer[size_t(c.read)], -1) << "written past what was read";
    }
    // A text within the asked part refuses the read; one beyond it does not matter.
    g_host.cells[{1, 0}] = Str(QStringLiteral("n/a"));
    double buffer[6] = {};
    EXPECT_EQ(area.GetValue(buffer, 3), 3);
    EXPECT_EQ(area.GetValue(buffer, 6), -1);
    CRXlName label = Named(QStringLiteral("Label"), vrnoxl::Text(QStringLiteral("Concrete")));
    EXPECT_FALSE(label.GetArraySize(rows, columns));
}

TEST_F(XlNameTest, AddingToTheCellWritesTheSumBackOnlyOverANumber)
{
    struct RCase {
        const char* label;
        RCell before;
        bool ok;
        RCell after;
    };
    // What counts is whether the cell coerces to a number, not its type: an empty cell adds to 0,
    // and the text "2" is replaced by the number 3.5.
    const std::vector<RCase> cases = {
        {"a number", Num(4), true, Num(5.5)},
        {"an empty cell", RCell{}, true, Num(1.5)},
        {"a numeric text", Str(QStringLiteral("2")), true, Num(3.5)},
        {"a word", Str(QStringLiteral("soon")), false, Str(QStringLiteral("soon"))},
    };
    CRXlName name = Named(QStringLiteral("Total"), Cells(1, 1, 1, 1));
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.label);
        g_host.cells[{1, 1}] = c.before;
        EXPECT_EQ(name.AddToCell(1.5), c.ok);
        EXPECT_EQ(Show(g_host.cells.value({1, 1})), Show(c.after));
    }
    // The value "4" would coerce to a number, so the refusal here comes from the missing cells
    // alone. The count of writes is zeroed first because the loop has raised it.
    CRXlName label = Named(QStringLiteral("Label"), vrnoxl::Text(QStringLiteral("4")));
    g_host.sets = 0;
    EXPECT_FALSE(label.AddToCell(1));
    EXPECT_EQ(g_host.sets, 0);
}

TEST_F(XlNameTest, TheDefinitionAndTheCellTextComeFromTheHost)
{
    CRXlName cells = Named(QStringLiteral("Total"), Cells(1, 1, 1, 1));
    CRXlName label = Named(QStringLiteral("Label"), vrnoxl::Text(QStringLiteral("Concrete")));
    CRXlName missing(QStringLiteral("!Nowhere"));
    QString text;
    ASSERT_TRUE(cells.GetDefText(text));
    EXPECT_EQ(text, QStringLiteral("=Sheet1!R2C2"));
    EXPECT_TRUE(cells.RefersToCells());
    ASSERT_TRUE(label.GetDefText(text));
    EXPECT_EQ(text, QStringLiteral("=Concrete"));
    EXPECT_FALSE(label.RefersToCells());
    EXPECT_FALSE(missing.GetDefText(text));

    g_host.cells[{1, 1}] = Num(2.5);
    ASSERT_TRUE(cells.GetCellText(text));
    EXPECT_EQ(text, QStringLiteral("2.5"));
    // B2 still holds 2.5 underneath, but from now on its text is the formula.
    ASSERT_TRUE(cells.SetCellFormula(QStringLiteral("=SUM(A1:A3)")));
    EXPECT_EQ(g_host.cells.value({1, 1}).formula, QStringLiteral("=SUM(A1:A3)"));
    ASSERT_TRUE(cells.GetCellText(text));
    EXPECT_EQ(text, QStringLiteral("=SUM(A1:A3)"));
    // A failed read empties the text instead of leaving the formula read just before.
    EXPECT_FALSE(label.GetCellText(text));
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(XlNameTest, AHiddenNameOnTheCallingCellIsUniqueAndRemovedWhenTheAddInCloses)
{
    const int before = CRXlNameMap::Count();
    CRXlName first, second, given;
    ASSERT_TRUE(first.DefineHidden());
    ASSERT_TRUE(second.DefineHidden());
    ASSERT_TRUE(given.DefineHidden(QStringLiteral("Here")));
    static const QRegularExpression unique(QStringLiteral("^x[0-9]+\\.[0-9A-Za-z]+$"));
    EXPECT_TRUE(unique.match(first.GetNameText()).hasMatch()) << first.GetNameText().toStdString();
    // Made within one second the two differ in the count after "x", otherwise in the digits after
    // the dot.
    EXPECT_NE(first.GetNameText(), second.GetNameText());
    EXPECT_EQ(given.GetNameText(), QStringLiteral("Here"));
    for (const CRXlName* n : {&first, &second, &given}) {
        SCOPED_TRACE(n->GetNameText().toStdString());
        ASSERT_TRUE(g_host.hidden.contains(n->GetNameText()));
        const RName& kept = g_host.hidden[n->GetNameText()];
        EXPECT_TRUE(kept.ref);
        // The definition is the calling cell C5 itself, not its contents at the time.
        EXPECT_TRUE(SameArea(kept.area, g_host.caller));
        EXPECT_TRUE(n->RefersToCells());
    }
    // Hidden names are no workbook names.
    EXPECT_TRUE(g_host.names.isEmpty());
    EXPECT_EQ(CRXlNameMap::Count(), before + 3);
    // The three objects are still alive; the map works on its own copies and removes the names
    // from the host without them.
    CRXlNameMap::Clear();
    EXPECT_TRUE(g_host.hidden.isEmpty());
}

TEST_F(XlNameTest, TheNameOfACellIsFoundFromTheCallerOrAReference)
{
    // The returned objects are dropped at once; the lookups below rest on the definitions the host
    // keeps.
    Named(QStringLiteral("Rate"), Cells(4, 4, 2, 2));  // C5, the calling cell
    Named(QStringLiteral("Width"), Cells(0, 0, 0, 0));
    struct RCase {
        const char* label;
        std::function<bool(CRXlName&)> find;
        bool found;
        const char* name;
    };
    const std::vector<RCase> cases = {
        {"the caller", [](CRXlName& n) { return n.FromCaller(); }, true, "!Rate"},
        {"a named reference", [](CRXlName& n) { return n.FromRef(Cells(0, 0, 0, 0)); }, true, "!Width"},
        {"a cell with no name", [](CRXlName& n) { return n.FromRef(Cells(7, 7, 7, 7)); }, false, ""},
        {"no reference", [](CRXlName& n) { return n.FromRef(CRXlOper(3.0)); }, false, ""},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Starts out defined as another name, so a failed search must clear the defined state and
        // a successful one must replace the name text.
        CRXlName name(QStringLiteral("!Rate"));
        EXPECT_EQ(c.find(name), c.found);
        EXPECT_EQ(name.IsDefined(), c.found);
        if (c.found) {
            EXPECT_EQ(name.GetNameText(), QString::fromLatin1(c.name));
            EXPECT_TRUE(name.RefersToCells());
        }
    }
    // A name found from the caller is a workbook name: its writes reach the cell.
    CRXlName rate;
    ASSERT_TRUE(rate.FromCaller());
    ASSERT_TRUE(rate.SetCell(0.25));
    // Row 4, column 2 is C5, the calling cell, reached through the name alone.
    EXPECT_EQ(Show(g_host.cells.value({4, 2})), Show(Num(0.25)));
}

TEST(XlUniqueName, TheTimeValueCountsSecondsFromTheLocalTime)
{
    struct RCase {
        int year, yday, hour, minute, second;  // year since 1900, day of the year from 0
        long value;
    };
    // The fourth row comes to 367 days, 8813 hours, 528817 minutes and 31729071 seconds, the value
    // the last test spells as DB892. In the year 100 the product 36600 leaves no remainder, so no
    // days are added.
    const RCase cases[] = {
        {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 1, 2, 62},
        {0, 1, 0, 0, 0, 86400},
        // (126 x 366) mod 100 = 16 days are added to the day of the year.
        {126, 351, 5, 37, 51, 51 + 60 * (37 + 60 * (5 + 24 * (351 + 16)))},
        {100, 0, 23, 59, 59, 59 + 60 * (59 + 60 * (23 + 24 * 0))},
    };
    for (const RCase& c : cases) {
        std::tm t{};
        t.tm_year = c.year;
        t.tm_yday = c.yday;
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        t.tm_sec = c.second;
        EXPECT_EQ(ScanTimeValue(t), c.value) << c.year << " " << c.yday;
    }
    // The clock decides the value, so no more than its sign can be checked.
    EXPECT_GE(ScanTimeValue(), 0);
}

// Digits run 0-9, A-Z, a-z for 0 to 61. 62 is 0 + 1 x 62 and reads "01", 3843 is 61 + 61 x 62 and
// reads "zz", and 3844 needs a third digit, "001".
TEST(XlUniqueName, NamesCountWithinOneTimeValueAndSpellItInBase62LowDigitFirst)
{
    struct RCase {
        long time;
        const char* name;
    };
    // Each row's time differs from the one before, except where the count goes on.
    const RCase cases[] = {
        {0, "x1.0"},   {0, "x2.0"},     {10, "x1.A"},    {35, "x1.Z"},         {36, "x1.a"},  {61, "x1.z"},
        {62, "x1.01"}, {62, "x2.01"},   {62, "x3.01"},   {3843, "x1.zz"},      {3844, "x1.001"},
        {31729071, "x1.DB892"}, {0, "x1.0"},
    };
    // The count lives on between calls, so the rows depend on their order. It starts again
    // whenever the time changes: the last row gives "x1.0" a second time, because the earlier
    // names for time 0 are no longer counted.
    for (const RCase& c : cases)
        EXPECT_EQ(MakeUniqueXlName(c.time), QString::fromLatin1(c.name)) << c.time;
}

}  // namespace
