// The add-in's test host: a small spreadsheet host that exports the C interface the add-in
// links to, holds workbooks with their sheet "VeltranoData" or their names, loads the add-in
// with the dynamic loader and calls its entry points as the spreadsheet does.
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvMPTko.h"
#include "model/records/Trace.h"
#include "platform/testing/Screenshot.h"
#include "platform/xll/XlOper.h"
#include "stores/SbvProjDBMgr.h"
#include "data/DBaseCtr.h"
#include "foundation/SbvPrefs.h"
#include "standards/SbvStdsDBMgr.h"
#include "vrnoInfc/com/tests/HostSeed.h"
#include "vrnoInfc/com/tests/MainStub.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSizeGrip>
#include <QTimer>

#include <QMap>
#include <QRegularExpression>

#include <dlfcn.h>

#include <gtest/gtest.h>

namespace {

// The two ids only have to differ. The caller and the active cell are reported on kCallerSheet,
// while a "VeltranoData!" address evaluates to a reference on kDataSheet; cell contents are read
// and stored for references with that second id alone.
constexpr IDSHEET kCallerSheet = 100;
constexpr IDSHEET kDataSheet = 200;

// One workbook of the host.
struct RWorkbook {
    bool hasDataSheet = false;
    // Row and column are one-based here, as in a cell address, while the references of the
    // interface are zero-based. GetCell and xlSet therefore add 1 to both before they look up a
    // cell: the reference {row 1, column 0} is the key {2, 1}, cell A2.
    QMap<std::pair<int, int>, QString> data;  // (row, column) of "VeltranoData"
    // Filled by xlcDefineName for the active workbook and read back through Evaluate, which finds
    // the workbook by the file name inside the formula text.
    QMap<QString, QString> names;
    QString activeFormula;  // of the active cell; empty: the cell holds no formula
};

// The whole state of the host, a single global that lives as long as the process. Tests share it,
// so each test works in workbooks with names of its own, and counters are compared with a value
// taken just before the step under test.
struct RHost {
    QString active = QStringLiteral("Book1.xlsx");
    QMap<QString, RWorkbook> books;
    // One entry for each xlfRegister call with its arguments as text, including a call the host
    // answers with an error.
    QList<QStringList> registered;
    int sets = 0;  // cell writes
    QStringList alerts;
    // "key=macro" when a key is bound, the key alone when it is given back.
    QStringList keys;
    QStringList menus;  // the menu calls, in order
    QMap<QString, QString> hidden;  // the add-in's hidden names, kept by the host, not a workbook
    int recalcs = 0;
    // Handle from dlopen, null until the suite has loaded the add-in. xlfRegister looks procedures
    // up through it, so it has to be set before xlAutoOpen runs.
    void* addin = nullptr;
};
RHost g_host;
// Cell C5, zero-based row 4 and column 2. It is handed out by address for both the caller and the
// active cell, so it must outlive the calls and must not be deleted; Free12 makes the exception
// for it.
XLMREF12 g_callerRef{1, {{4, 4, 2, 2}}};

XLOPER12 Text12(const QString& text) { return XlMakeText12(text); }

// Takes a one-based row and column and makes a zero-based reference to that one cell. The area
// list is on the heap and goes back through Free12 when the add-in calls xlFree.
XLOPER12 Ref12(IDSHEET sheet, int row, int column)
{
    XLOPER12 ref{};
    ref.xltype = xltypeRef;
    ref.val.mref.lpmref = new XLMREF12{1, {{row - 1, row - 1, column - 1, column - 1}}};
    ref.val.mref.idSheet = sheet;
    return ref;
}

QString TextOf(const XLOPER12* oper)
{
    QString text;
    XlOper12ToText(*oper, text);
    return text;
}

// Accepts both number types, since an argument may arrive as an integer or as a floating-point
// value, which is cut to its whole part. The -1 for other types matches none of the codes GetCell
// knows.
int IntOf(const XLOPER12* oper)
{
    if (oper->xltype == xltypeInt)
        return oper->val.w;
    if (oper->xltype == xltypeNum)
        return int(oper->val.num);
    return -1;
}

// Letters are digits of a base-26 number without a zero: A is 1, Z is 26, and AB gives 1 * 26 + 2
// = 28. The pattern in Evaluate lets nothing but A to Z through.
int ColumnOf(const QString& letters)
{
    int column = 0;
    for (QChar c : letters)
        column = column * 26 + (c.unicode() - u'A' + 1);
    return column;
}

// Resolves the three forms of text in turn. "VeltranoData!B3" becomes a reference to row 3, column
// 2; "='[Named.xlsx]Sheet1'!VrnoProj12" becomes the text of that name in the workbook Named.xlsx,
// with the sheet part ignored; a bare word is looked up among the hidden names. What none of them
// finds is a name error.
XLOPER12 Evaluate(const QString& text)
{
    static const QRegularExpression cell(QStringLiteral("^VeltranoData!([A-Z]+)([0-9]+)$"));
    static const QRegularExpression name(QStringLiteral("^='\\[(.+)\\](.+)'!(\\w+)$"));
    static const QRegularExpression plainName(QStringLiteral("^\\w+$"));
    // Indexing the map creates an empty workbook for a name not seen before, so a test can call a
    // function from a book it never set up and get one with no sheet and no names.
    RWorkbook& book = g_host.books[g_host.active];
    // The reference error is how the host shows that the workbook has no data sheet. Existing
    // cells and empty ones both give a reference, and only reading it tells them apart.
    if (const auto m = cell.match(text); m.hasMatch())
        return book.hasDataSheet ? Ref12(kDataSheet, m.captured(2).toInt(), ColumnOf(m.captured(1))) : XlMakeErr12(xlerrRef);
    if (const auto m = name.match(text); m.hasMatch()) {
        const RWorkbook& named = g_host.books[m.captured(1)];
        if (named.names.contains(m.captured(3)))
            return Text12(named.names.value(m.captured(3)));
    }
    // A name without '!' is one of the add-in's hidden names.
    if (plainName.match(text).hasMatch() && g_host.hidden.contains(text))
        return Text12(g_host.hidden.value(text));
    return XlMakeErr12(xlerrName);
}

// Answers for the active workbook: 66 gives its file name, 32 the name with a sheet, as in
// "[Book1.xlsx]Sheet1", and 5 the contents of a data sheet cell. Other codes, and references to
// another sheet, give a value error.
XLOPER12 GetCell(int info, const XLOPER12* ref)
{
    RWorkbook& book = g_host.books[g_host.active];
    if (info == 66)
        return Text12(g_host.active);
    if (info == 32)
        return Text12(QStringLiteral("[%1]Sheet1").arg(g_host.active));
    if (info == 5 && ref->xltype == xltypeRef && ref->val.mref.idSheet == kDataSheet) {
        const XLREF12& r = ref->val.mref.lpmref->reftbl[0];
        const auto it = book.data.constFind({r.rwFirst + 1, r.colFirst + 1});
        // A cell never written reads as nil, not as an error, so a search for an empty row can
        // tell an empty cell from a failed read.
        if (it == book.data.constEnd()) {
            XLOPER12 nil{};
            nil.xltype = xltypeNil;
            return nil;
        }
        return Text12(*it);
    }
    return XlMakeErr12(xlerrValue);
}

// Releases a value the callback handed out. Those are references, texts and plain values, so
// arrays need no case here. Setting the type to nil makes a second call on the same value
// harmless.
void Free12(XLOPER12* oper)
{
    if (oper->xltype == xltypeRef && oper->val.mref.lpmref != &g_callerRef)
        delete oper->val.mref.lpmref;
    else if (oper->xltype == xltypeStr)
        XlOper12Free(oper);
    oper->xltype = xltypeNil;
}

}  // namespace

// The host's C interface, found by the add-in in the host process.
extern "C" __attribute__((visibility("default"))) int MdCallBack12(int xlfn, int count, LPXLOPER12 opers[], LPXLOPER12 result)
{
    // Starts as nil, so the cases that only record something, such as an alert or a cell write,
    // return an empty value with success.
    XLOPER12 out{};
    out.xltype = xltypeNil;
    switch (xlfn) {
    // Returns at once, since here the operands themselves are the work and there is no result to
    // hand over.
    case xlFree:
        for (int i = 0; i < count; ++i)
            Free12(opers[i]);
        return xlretSuccess;
    case xlGetName: out = Text12(QStringLiteral("/addins/vrnoExcel.xll")); break;
    case xlfRegister: {
        QStringList args;
        // Texts and nil are kept as text and the rest as whole numbers. The procedure type thus
        // reads "1" for a function, which the registration test uses to tell functions from
        // commands.
        for (int i = 0; i < count; ++i)
            args << (opers[i]->xltype == xltypeStr || opers[i]->xltype == xltypeNil ? TextOf(opers[i])
                                                                                   : QString::number(IntOf(opers[i])));
        g_host.registered << args;
        // The spreadsheet refuses a procedure the add-in does not export.
        const bool found = count > 1 && dlsym(g_host.addin, args[1].toLatin1().constData());
        // The id is the number of registrations recorded so far, the present one included: the
        // first call gets 1.
        out = found ? XlMakeNum12(g_host.registered.size()) : XlMakeErr12(xlerrValue);
        break;
    }
    case xlcAlert: g_host.alerts << TextOf(opers[0]); break;
    case xlcOnKey: g_host.keys << (count > 1 ? TextOf(opers[0]) + QLatin1Char('=') + TextOf(opers[1]) : TextOf(opers[0])); break;
    // Only counted. The host does not run any cell again, so a test repeats its Call to see what a
    // recalculation would show.
    case xlcCalculateNow: ++g_host.recalcs; break;
    // The counter goes up for a write to any sheet, but the text is kept only for the data sheet,
    // at the first cell of the reference.
    case xlSet:
        ++g_host.sets;
        if (opers[0]->xltype == xltypeRef && opers[0]->val.mref.idSheet == kDataSheet) {
            const XLREF12& r = opers[0]->val.mref.lpmref->reftbl[0];
            g_host.books[g_host.active].data[{r.rwFirst + 1, r.colFirst + 1}] = TextOf(opers[1]);
        }
        break;
    case xlcDefineName: g_host.books[g_host.active].names[TextOf(opers[0])] = TextOf(opers[1]); break;
    case xlcDeleteName: g_host.books[g_host.active].names.remove(TextOf(opers[0])); break;
    // Two arguments set a hidden name, one argument removes it. The names belong to the host as a
    // whole, so they do not depend on the active workbook.
    case xlfSetName:
        if (count > 1)
            g_host.hidden[TextOf(opers[0])] = TextOf(opers[1]);
        else
            g_host.hidden.remove(TextOf(opers[0]));
        out.xltype = xltypeBool;
        out.val.xbool = 1;
        break;
    case xlfCaller:
        // The address of the shared cell is handed out instead of a copy, so freeing the result
        // leaves the cell in place.
        out.xltype = xltypeRef;
        out.val.mref.lpmref = &g_callerRef;
        out.val.mref.idSheet = kCallerSheet;
        break;
    case xlfGetCell: out = GetCell(IntOf(opers[0]), count > 1 ? opers[1] : nullptr); break;
    case xlfGetWindow: out = Text12(g_host.active); break;
    case xlfActiveCell:
        out.xltype = xltypeRef;
        out.val.mref.lpmref = &g_callerRef;
        out.val.mref.idSheet = kCallerSheet;
        break;
    case xlfGetFormula:
        // With no formula the result stays nil and the call still succeeds; this is what leads the
        // drill-down command to its "Unable to get active cell formula" alert.
        if (!g_host.books[g_host.active].activeFormula.isEmpty())
            out = Text12(g_host.books[g_host.active].activeFormula);
        break;
    case xlfAddMenu:
    case xlfAddCommand:
    case xlfDeleteMenu:
    case xlfDeleteCommand: {
        // Each menu call becomes one line that opens with the function's number. An array is
        // flattened row by row, so a row of title and blank gives "Vel&trano||" ahead of the next
        // entry.
        QStringList parts{QString::number(xlfn)};
        for (int i = 0; i < count; ++i) {
            if (opers[i]->xltype == xltypeMulti)
                for (int c = 0; c < opers[i]->val.array.rows * opers[i]->val.array.columns; ++c)
                    parts << TextOf(&opers[i]->val.array.lparray[c]);
            else
                parts << (opers[i]->xltype == xltypeStr ? TextOf(opers[i]) : QString::number(IntOf(opers[i])));
        }
        g_host.menus << parts.join(u'|');
        break;
    }
    case xlfEvaluate: out = Evaluate(TextOf(opers[0])); break;
    // Leaves result untouched. Excel4v relies on this: its own output value is then still empty
    // when it is released.
    default: return xlretInvXlfn;
    }
    // A caller may pass no result. The value is then released here, as nobody else holds it.
    if (result)
        *result = out;
    else
        Free12(&out);
    return xlretSuccess;
}

namespace {

// Answer to the version probe of the Excel 4 interface. The add-in asks while it opens, so a test
// host of another version has to change this before the add-in is loaded.
QString g_version = QStringLiteral("16.0");

// A value of the Excel 4 interface in the other generation's shape, and back.
XLOPER12 Up(const XLOPER& v)
{
    // Builds a copy with memory of its own, which FreeUp releases, so the add-in's operand is left
    // as it was. Only the first area of a reference is carried over.
    XLOPER12 out{};
    switch (v.xltype) {
    case xltypeNum: return XlMakeNum12(v.val.num);
    case xltypeStr: {
        QString text;
        XlOperToText(v, text);
        return XlMakeText12(text);
    }
    case xltypeInt: return XlMakeInt12(v.val.w);
    case xltypeErr: return XlMakeErr12(v.val.err);
    case xltypeMissing: return XlMakeMissing12();
    case xltypeRef: {
        const XLREF& r = v.val.mref.lpmref->reftbl[0];
        out.xltype = xltypeRef;
        out.val.mref.lpmref = new XLMREF12{1, {{r.rwFirst, r.rwLast, r.colFirst, r.colLast}}};
        out.val.mref.idSheet = v.val.mref.idSheet;
        return out;
    }
    case xltypeMulti: {
        const int n = v.val.array.rows * v.val.array.columns;
        out.xltype = xltypeMulti;
        out.val.array.lparray = new XLOPER12[size_t(n)];
        out.val.array.rows = v.val.array.rows;
        out.val.array.columns = v.val.array.columns;
        // Elements are converted by the same function, so a menu table of texts and blanks arrives
        // element by element in the same order.
        for (int k = 0; k < n; ++k)
            out.val.array.lparray[k] = Up(v.val.array.lparray[k]);
        return out;
    }
    // Types without a case, booleans among them, become nil.
    default: out.xltype = xltypeNil; return out;
    }
}

// Counterpart of Up. It deletes every reference, without the exception Free12 makes, because Up
// allocates an area list each time, even for a copy of the caller's cell.
void FreeUp(XLOPER12& v)
{
    if (v.xltype == xltypeRef)
        delete v.val.mref.lpmref;
    else if (v.xltype == xltypeMulti || v.xltype == xltypeStr)
        XlOper12Free(&v);
    v.xltype = xltypeNil;
}

// Copies a result into the Excel 4 shape. The copy shares no memory with its source, so Excel4v
// can release the source straight after. Integers and booleans have no case and come back as nil,
// for example the result of xlfSetName.
XLOPER Down(const XLOPER12& v)
{
    XLOPER out{};
    switch (v.xltype) {
    case xltypeNum: return XlMakeNum(v.val.num);
    case xltypeStr: {
        QString text;
        XlOper12ToText(v, text);
        // Texts of the Excel 4 interface are bytes, so characters outside Latin-1 are lost on this
        // way.
        return XlMakeText(text.toLatin1());
    }
    case xltypeErr: return XlMakeErr(v.val.err);
    case xltypeRef: {
        const XLREF12& r = v.val.mref.lpmref->reftbl[0];
        out.xltype = xltypeRef;
        // Rows shrink to 16 bits and columns to 8, the limits of the older interface; the small
        // addresses used by the tests fit. The shared caller cell is copied here too, which lets
        // xlFree below delete any reference it gets.
        out.val.mref.lpmref = new XLMREF{1, {{WORD(r.rwFirst), WORD(r.rwLast), BYTE(r.colFirst), BYTE(r.colLast)}}};
        out.val.mref.idSheet = v.val.mref.idSheet;
        return out;
    }
    default: out.xltype = xltypeNil; return out;
    }
}

}  // namespace

// The Excel 4 interface: the version probe, and every other call answered as the Excel 12
// callback answers it.
extern "C" __attribute__((visibility("default"))) int Excel4v(int xlfn, LPXLOPER result, int count, LPXLOPER opers[])
{
    // Has to be answered here, since MdCallBack12 has no case for it and would refuse the call.
    // The argument is not looked at.
    if (xlfn == xlfGetWorkspace && result) {
        *result = XlMakeText(g_version.toLatin1());
        return xlretSuccess;
    }
    // Turns the version text into an integer whatever type was asked for. It goes through a double
    // because "16.0" is not a valid integer text; the result is 16.
    if (xlfn == xlCoerce && result && count == 2) {
        QString text;
        XlOperToText(*opers[0], text);
        result->xltype = xltypeInt;
        result->val.w = short(text.toDouble());
        return xlretSuccess;
    }
    // Must not go through the conversion below: that would release the converted copies and leave
    // the add-in's own values allocated.
    if (xlfn == xlFree) {
        for (int i = 0; i < count; ++i) {
            if (opers[i]->xltype == xltypeRef)
                delete opers[i]->val.mref.lpmref;
            else
                XlOperFree(opers[i]);
            opers[i]->xltype = xltypeNil;
        }
        return xlretSuccess;
    }
    std::vector<XLOPER12> args;
    for (int i = 0; i < count; ++i)
        args.push_back(Up(*opers[i]));
    // Filled in a second loop, once args has its final size. Pointers taken while args was still
    // growing would dangle after a reallocation.
    std::vector<XLOPER12*> pointers;
    for (XLOPER12& a : args)
        pointers.push_back(&a);
    XLOPER12 out{};
    // The callback always gets a place for its result, even if the add-in passed none, and the
    // value is released below in either case.
    const int rc = MdCallBack12(xlfn, count, pointers.data(), &out);
    for (XLOPER12& a : args)
        FreeUp(a);
    if (rc == xlretSuccess && result)
        *result = Down(out);
    // Safe to run after a refused call as well: out then still has its initial empty type and
    // nothing is deleted.
    Free12(&out);
    return rc;
}
// The variadic form fails for each call; the Excel 4 functions are answered through Excel4v.
extern "C" __attribute__((visibility("default"))) int Excel4(int, LPXLOPER, int, ...) { return xlretFailed; }
extern "C" __attribute__((visibility("default"))) int XLCallVer() { return 0x0500; }

namespace {

// Fixture that seeds a database and loads the add-in once, then lets each test call its exported
// functions by name. The tests share one add-in, one database and one host state, so what a test
// changes in them stays for the tests after it in the same process.
class XllHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A second suite in the same process keeps the add-in already loaded, with the version it
        // saw when it opened. This is why the old-version suite needs a process of its own.
        if (g_host.addin)
            return;
        QString installDir;
        // The database has to exist before the add-in opens. A failed assertion inside SeedHost
        // leaves only that function, hence the check right after it.
        SeedHost(s_seed, installDir);
        if (HasFatalFailure())
            return;
        // RTLD_NOW makes an unresolved symbol fail here, with a message, and not later in the
        // middle of a test. With RTLD_LOCAL the entry points are reached through the handle.
        g_host.addin = dlopen(VRNO_EXCEL_LIB, RTLD_NOW | RTLD_LOCAL);
        ASSERT_TRUE(g_host.addin) << dlerror();
        ASSERT_EQ(Auto("xlAutoOpen"), 1);
        // Copied at once, because SetUp clears the alerts before the first test and later tests
        // clear the menus and keys or add to them.
        s_opened = {g_host.registered, g_host.menus, g_host.keys, g_host.alerts};
    }
    void SetUp() override
    {
        // A fatal failure in the suite's set-up does not by itself keep the tests from running, so
        // each one stops here if the add-in was not loaded.
        ASSERT_TRUE(g_host.addin);
        g_host.alerts.clear();
    }

    static int Auto(const char* name)
    {
        // An entry point that is missing gives -1, which differs from the 0 and 1 the tests expect
        // of the commands.
        auto fn = reinterpret_cast<XlAutoFn>(dlsym(g_host.addin, name));
        return fn ? fn() : -1;
    }
    // A worksheet function called from a cell of the book, with text arguments (or the given
    // values); the result as text ("#15" for an error, a number in full).
    static QString Call(const QString& book, const char* name, std::vector<XLOPER> args)
    {
        // The add-in learns the calling workbook from the host, which answers for the active one,
        // so this has to be set before the call.
        g_host.active = book;
        XLOPER* result = nullptr;
        // Takes one or two arguments, no other number: with anything but one, the second element
        // is read.
        if (args.size() == 1)
            result = reinterpret_cast<XlFunc1Fn>(dlsym(g_host.addin, name))(&args[0]);
        else
            result = reinterpret_cast<XlFunc2Fn>(dlsym(g_host.addin, name))(&args[0], &args[1]);
        // The arguments belong to this side and are released before the result is read, so the
        // result must not point into them.
        for (XLOPER& a : args)
            XlOperFree(&a);
        if (!result)
            return QStringLiteral("null");
        QString text;
        // The add-in may set the free bit on top of the type. It is masked off for the choice, and
        // tested again below.
        switch (result->xltype & ~xlbitDLLFree) {
        // Fifteen significant digits, the same format the tests use for the areas they expect, so
        // both sides can be compared as text.
        case xltypeNum: text = QString::number(result->val.num, 'g', 15); break;
        case xltypeStr: XlOperToText(*result, text); break;
        case xltypeErr: text = QStringLiteral("#%1").arg(result->val.err); break;
        default: text = QStringLiteral("type %1").arg(result->xltype);
        }
        // Memory of the result belongs to the add-in and goes back through its own function, after
        // the text has been copied out of it.
        if (result->xltype & xlbitDLLFree)
            reinterpret_cast<void (*)(XLOPER*)>(dlsym(g_host.addin, "xlAutoFree"))(result);
        return text;
    }
    // Call releases these values, so a vector made here serves for one call. The copies a vector
    // makes of them share the same text memory.
    static std::vector<XLOPER> Texts(std::initializer_list<const char*> texts)
    {
        std::vector<XLOPER> args;
        for (const char* t : texts)
            args.push_back(XlMakeText(t));
        return args;
    }
    // The part after the first dot: "5.17" gives "17". The tests put another project number in
    // front of it. A text without a dot comes back whole, as the search then gives -1 and the cut
    // starts at 0.
    static QString Num(const QString& measurement) { return measurement.mid(measurement.indexOf(u'.') + 1); }

    // The area of a measurement as the host reads it from the database, with an optional change.
    static double HostArea(const QString& id, bool widen)
    {
        // The session is opened for this one reading and closed again below, so it does not stay
        // open while the add-in works on the same database.
        EXPECT_TRUE(InitCTreeSession(GetAppPrefs()->GetLogin()));
        CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
        std::unique_ptr<CSbvDox> dox = db->LoadDox(id, 0, 3);
        auto* tko = static_cast<CSbvDoxTko*>(dox.get());
        // Moves points 1 and 2 by 10 sideways, saves, and loads the measurement again, so the area
        // returned is the one the database now holds and not that of the object in memory.
        if (widen) {
            tko->MovePts({1, 2}, 10, 0);
            QString error;
            EXPECT_EQ(db->UpdateDox(*tko, error), 1) << qPrintable(error);
            dox = db->LoadDox(id, 0, 3);
            tko = static_cast<CSbvDoxTko*>(dox.get());
        }
        const double area = tko->GetArea();
        // The loaded object goes first, while the manager and the session it came from still
        // exist.
        dox.reset();
        CSbvProjDBMgr::Release();
        CSbvStdsDBMgr::Get().Close();
        EndCTreeSession();
        FreeAppPrefs();
        return area;
    }

    static inline RHostSeed s_seed;
    // What the host recorded while the add-in opened.
    struct ROpened {
        QList<QStringList> registered;
        QStringList menus;
        QStringList keys;
        QStringList alerts;
    };
    static inline ROpened s_opened;
};

TEST_F(XllHostTest, OpeningRegistersTheFunctionsAndCommandsAndBindsF9)
{
    QStringList functions;
    QStringList commands;
    for (const QStringList& r : s_opened.registered) {
        // The fields up to index 5 are read below: module, procedure, type text, argument names at
        // 4 and procedure type at 5.
        ASSERT_GE(r.size(), 6);
        EXPECT_EQ(r[0], QStringLiteral("/addins/vrnoExcel.xll"));
        (r[5] == QLatin1String("1") ? functions : commands) << r[1] + QLatin1Char(' ') + r[2] + QLatin1Char(' ') + r[4];
    }
    EXPECT_EQ(functions, QStringList({QStringLiteral("VRnoWksQty RP#! WksItemID"), QStringLiteral("VrnoBidQty RP#! BidCode"),
                                      QStringLiteral("VrnoMeasBidQty RPP#! BidCode,DataType"),
                                      QStringLiteral("VrnoMeasQty RPP#! MeasurementID,DataType")}));
    EXPECT_EQ(commands, QStringList({QStringLiteral("VrnoCmdAbout J "), QStringLiteral("VrnoCmdDrillDown J "),
                                     QStringLiteral("VrnoCmdFindLostProj J "), QStringLiteral("VrnoCmdRefresh J "),
                                     QStringLiteral("VrnoCmdSelectProject J "),
                                     QStringLiteral("VrnoOnF9 J ")}));
    // The function's wizard texts: category, no shortcut, no help topic, help, argument helps.
    const QStringList& meas = s_opened.registered[3];
    // Index 3 counts on the functions being registered ahead of the commands, with VrnoMeasQty
    // fourth. Twelve is ten fields plus one help text for each of its two arguments, so index 11
    // is the help for DataType.
    ASSERT_EQ(meas.size(), 12);
    EXPECT_EQ(meas[6], QStringLiteral("Veltrano"));
    EXPECT_EQ(meas[11], QStringLiteral("String: Area, Count, Length, Perimeter  "));
    EXPECT_TRUE(s_opened.alerts.isEmpty()) << qPrintable(s_opened.alerts.join(u'|'));
    EXPECT_TRUE(s_opened.keys.contains(QStringLiteral("{F9}=VrnoOnF9")));
    // The menu before the Help menu, the drill-down entry after a separator in the cell menu.
    ASSERT_EQ(s_opened.menus.size(), 2);
    EXPECT_EQ(s_opened.menus[0], QStringLiteral("152|10|Vel&trano||&Refresh Quantities from Veltrano|VrnoCmdRefresh|"
                                              "&Select Current Project...|VrnoCmdSelectProject|&Find Missing Project...|"
                                              "VrnoCmdFindLostProj|&About Veltrano Excel Add-in|VrnoCmdAbout|Help"));
    EXPECT_EQ(s_opened.menus[1], QStringLiteral("153|7|4|-||&Veltrano Corvada Drill Down|VrnoCmdDrillDown"));

    // Asked with 1, the add-in gives its display name; asked with 2, an error value.
    XLOPER one = XlMakeNum(1);
    XLOPER two = XlMakeNum(2);
    auto info = reinterpret_cast<XlFunc1Fn>(dlsym(g_host.addin, "xlAddInManagerInfo"));
    QString name;
    EXPECT_TRUE(XlOperToText(*info(&one), name));
    EXPECT_EQ(name, QStringLiteral("Veltrano"));
    EXPECT_EQ(info(&two)->xltype, xltypeErr);
}

TEST_F(XllHostTest, AMeasurementsQuantityComesFromTheDatabaseAndStaysUntilF9)
{
    const QString footing = QStringLiteral("5.") + Num(s_seed.countedId);
    const double before = HostArea(s_seed.countedId, false);
    ASSERT_GT(before, 0);
    const QByteArray arg = footing.toLatin1();
    EXPECT_EQ(Call(QStringLiteral("Book1.xlsx"), "VrnoMeasQty", Texts({arg.constData(), "Area"})), QString::number(before, 'g', 15));
    // A shortened type in lower case stands for the same quantity. The call after the change uses
    // "AREA" and still gets the old number, so the kept value does not depend on how the type was
    // spelled.
    EXPECT_EQ(Call(QStringLiteral("Book1.xlsx"), "VrnoMeasQty", Texts({arg.constData(), "a"})), QString::number(before, 'g', 15));

    // This changes the seeded measurement for the rest of the process. Later tests therefore read
    // the areas they expect from the database and use no fixed numbers.
    const double after = HostArea(s_seed.countedId, true);
    ASSERT_NE(after, before);
    // The cell keeps what it showed until the user refreshes.
    EXPECT_EQ(Call(QStringLiteral("Book1.xlsx"), "VrnoMeasQty", Texts({arg.constData(), "AREA"})), QString::number(before, 'g', 15));
    // F9 has to do two things: drop the kept values and ask the host for one recalculation. The
    // counter shows the second, the repeated call below the first.
    const int recalcs = g_host.recalcs;
    EXPECT_EQ(Auto("VrnoOnF9"), 1);
    EXPECT_EQ(g_host.recalcs, recalcs + 1);
    EXPECT_EQ(Call(QStringLiteral("Book1.xlsx"), "VrnoMeasQty", Texts({arg.constData(), "Area"})), QString::number(after, 'g', 15));
}

TEST_F(XllHostTest, FailuresGiveTheirMessageAndANonTextArgumentGivesValueError)
{
    // Never set up, so it has neither the sheet nor names, and functions that need the current
    // project fail first. Number 5 still leads to the seeded project without a mapping: "5.999"
    // gets as far as the missing measurement, while 77 already fails at the project.
    const QString book = QStringLiteral("Book3.xlsx");
    const QByteArray slab = (QStringLiteral("5.") + Num(s_seed.slabId)).toLatin1();
    const struct {
        const char* name;
        std::vector<const char*> args;
        const char* expected;
    } cases[] = {
        {"VrnoBidQty", {"03-300"}, "Err: No Current Project Selected"},
        {"VrnoMeasBidQty", {"03-300", "Area"}, "Err: No Current Project Selected"},
        {"VrnoMeasQty", {"77.1", "Area"}, "Err: Project has been deleted"},
        {"VrnoMeasQty", {"5.999", "Area"}, "Err: VrnoMeasQty called deleted measurement"},
        {"VrnoMeasQty", {slab.constData(), "Perim"}, "Err: Invalid value type: Perim (0)"},
        {"VrnoMeasQty", {"5", "Area"}, "Err: "},
        {"VRnoWksQty", {"5.999"}, "Err: Worksheet item has been deleted"},
    };
    for (const auto& c : cases) {
        // Built anew for each case, since Call releases its arguments.
        std::vector<XLOPER> args;
        for (const char* a : c.args)
            args.push_back(XlMakeText(a));
        EXPECT_EQ(Call(book, c.name, args), QString::fromLatin1(c.expected)) << c.name << ' ' << c.args[0];
    }
    // 15 is the code of the value error. A number, or an empty cell as the second argument, gives
    // this error and not a message text.
    EXPECT_EQ(Call(book, "VrnoBidQty", {XlMakeNum(300)}), QStringLiteral("#15"));
    XLOPER nil{};
    nil.xltype = xltypeNil;
    EXPECT_EQ(Call(book, "VrnoMeasQty", {XlMakeText("5.1"), nil}), QStringLiteral("#15"));
}

TEST_F(XllHostTest, TheCurrentProjectAndProjectNumbersComeFromTheDataSheetElseFromNames)
{
    const double slab = HostArea(s_seed.slabId, false);
    const double footing = HostArea(s_seed.countedId, false);
    RWorkbook& sheet = g_host.books[QStringLiteral("Sheet.xlsx")];
    sheet.hasDataSheet = true;
    // An unrelated key in the first row makes the lookup search down the sheet and not stop at row
    // 1.
    sheet.data[{1, 1}] = QStringLiteral("Other");
    sheet.data[{1, 2}] = QStringLiteral("x");
    sheet.data[{2, 1}] = QStringLiteral("VrnoProjCurr");
    sheet.data[{2, 2}] = s_seed.projGuid;
    sheet.data[{3, 1}] = QStringLiteral("VrnoProj12");
    sheet.data[{3, 2}] = s_seed.projGuid;
    // A name is not read while the workbook has the sheet.
    sheet.names[QStringLiteral("VrnoProj13")] = s_seed.projGuid;
    RWorkbook& named = g_host.books[QStringLiteral("Named.xlsx")];
    named.names[QStringLiteral("VrnoProjCurr")] = s_seed.projGuid;
    named.names[QStringLiteral("VrnoProj12")] = s_seed.projGuid;

    // Slab and footing both carry the bid code 03-300, so its quantity is the sum of the two areas
    // and its description joins both texts. A code nobody uses gives 0 as a quantity and an empty
    // text as a description.
    const QString total = QString::number(slab + footing, 'g', 15);
    // The number before the dot is the workbook's own and is mapped through VrnoProj12: if the
    // slab's id ends in 7, "12.7" reads measurement 7 of the seeded project.
    const QByteArray twelve = (QStringLiteral("12.") + Num(s_seed.slabId)).toLatin1();
    const QByteArray thirteen = (QStringLiteral("13.") + Num(s_seed.slabId)).toLatin1();
    for (const QString book : {QStringLiteral("Sheet.xlsx"), QStringLiteral("Named.xlsx")}) {
        EXPECT_EQ(Call(book, "VrnoMeasBidQty", Texts({"03-300", "area"})), total) << qPrintable(book);
        EXPECT_EQ(Call(book, "VrnoMeasBidQty", Texts({"99-999", "Area"})), QStringLiteral("0"));
        EXPECT_EQ(Call(book, "VrnoMeasBidQty", Texts({"03-300", "description"})), QStringLiteral("Footing; Slab"));
        EXPECT_EQ(Call(book, "VrnoMeasBidQty", Texts({"99-999", "Desc"})), QString());
        EXPECT_EQ(Call(book, "VrnoBidQty", Texts({"03-300"})), QStringLiteral("0"));
        EXPECT_EQ(Call(book, "VrnoMeasQty", Texts({twelve.constData(), "Area"})), QString::number(slab, 'g', 15));
    }
    // The mapping of 13 exists only as a name, and this workbook has the sheet, so the number
    // stays unknown.
    EXPECT_EQ(Call(QStringLiteral("Sheet.xlsx"), "VrnoMeasQty", Texts({thirteen.constData(), "Area"})),
              QStringLiteral("Err: Project has been deleted"));
}

// Three pages of one measurement: each page's area is its own, the quantities are the group's.
TEST_F(XllHostTest, AMultiPageMeasurementGivesItsGroupsTotalOnEveryPageAndOnceForItsBidCode)
{
    QStringList ids;
    double own[3] = {};
    {
        // A session in a block of its own, closed at its end, so the pages are saved and released
        // before the add-in's functions read them.
        EXPECT_TRUE(InitCTreeSession(GetAppPrefs()->GetLogin()));
        CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
        CSbvDoxTko pages[3];
        for (int i = 0; i < 3; ++i) {
            CRTrace trace;
            trace.SetDefaults();
            trace.DataTypes[0] = CRTrace::Area;
            trace.FillStyle = CRTrace::FillSolid;
            trace.Desc = QStringLiteral("Deck");
            trace.BidCode = QStringLiteral("05-500");
            pages[i].SetTrace(trace, nullptr);
            pages[i].SetDwgID(QStringLiteral("5.1"));
            pages[i].SetDesc(QStringLiteral("Deck"));
            // Rectangles 10, 20 and 30 wide and 10 high, so 100, 200 and 300 square units as
            // drawn. With different sizes, a total that counted one page three times would not
            // pass for the sum.
            const int w = 10 * (i + 1);
            for (const POINT& p : {POINT{0, 0}, POINT{w, 0}, POINT{w, 10}, POINT{0, 10}})
                pages[i].AddPt(p.x, p.y, false);
            ASSERT_EQ(db->NewDoxId(pages[i]), 1);
        }
        // Gives the first page its group before the loop, which dereferences what FindMPTko
        // returns for it.
        pages[0].GetMPTko();
        for (int i = 1; i < 3; ++i) {
            pages[i].JoinMPTko(*pages[0].FindMPTko());
            // The first page's group is brought up to date after each join. The pages are saved
            // only after the last one, when the group is complete.
            pages[0].GetMPTko().SyncMembers(*pages[i].FindMPTko());
        }
        QString error;
        for (CSbvDoxTko& tko : pages) {
            ASSERT_EQ(db->AddDox(tko, error), 1) << qPrintable(error);
            ids << QStringLiteral("5.") + Num(tko.GetOwnID());
        }
        // The expected values are read back from the database, page by page, as each page's own
        // area and not the group's.
        for (int i = 0; i < 3; ++i) {
            std::unique_ptr<CSbvDox> dox = db->LoadDox(pages[i].GetOwnID(), 0, 3);
            ASSERT_TRUE(dox && dox->IsTko());
            own[i] = static_cast<const CSbvDoxTko&>(*dox).GetOwnArea();
        }
        CSbvProjDBMgr::Release();
        CSbvStdsDBMgr::Get().Close();
        EndCTreeSession();
        FreeAppPrefs();
    }
    // Without these checks the sums below could agree for the wrong reason, with all areas zero or
    // all the same.
    ASSERT_GT(own[0], 0);
    ASSERT_NE(own[0], own[1]);
    const QString total = QString::number(own[0] + own[1] + own[2], 'g', 15);
    RWorkbook& book = g_host.books[QStringLiteral("Pages.xlsx")];
    book.names[QStringLiteral("VrnoProjCurr")] = s_seed.projGuid;
    for (const QString& id : ids)
        EXPECT_EQ(Call(QStringLiteral("Pages.xlsx"), "VrnoMeasQty", Texts({id.toLatin1().constData(), "Area"})), total)
            << qPrintable(id);
    EXPECT_EQ(Call(QStringLiteral("Pages.xlsx"), "VrnoMeasBidQty", Texts({"05-500", "Area"})), total)
        << "the group counts once, through its first page";
    EXPECT_EQ(Call(QStringLiteral("Pages.xlsx"), "VrnoMeasBidQty", Texts({"05-500", "Desc"})), QStringLiteral("Deck"));
}

TEST_F(XllHostTest, DrillDownSendsTheKeyOfTheActiveCellsFormulaToTheMainProgram)
{
    RWorkbook& book = g_host.books[QStringLiteral("Drill.xlsx")];
    book.names[QStringLiteral("VrnoProjCurr")] = s_seed.projGuid;
    book.names[QStringLiteral("VrnoProj12")] = s_seed.projGuid;
    // The workbook's state and its mapping of 12 are made by a function of it first.
    const QByteArray twelve = (QStringLiteral("12.") + Num(s_seed.slabId)).toLatin1();
    Call(QStringLiteral("Drill.xlsx"), "VrnoMeasQty", Texts({twelve.constData(), "Area"}));
    // Stands in for the main program: it listens under the main window's name and keeps the
    // messages it gets.
    RServerThread main(QStringLiteral("VeltranoMainWnd"));
    ASSERT_TRUE(main.Listening());
    auto drill = reinterpret_cast<XlAutoFn>(dlsym(g_host.addin, "VrnoCmdDrillDown"));
    // A key is a two-letter prefix for the function, the project's number and the argument. 12 is
    // mapped to the seeded project, number 5, so "12.9" becomes XD5.9; 40 has no mapping and
    // stays. Bid codes take the current project and are quoted as a whole. The formulas also cover
    // single quotes, spaces, nesting and lower case.
    const struct {
        QString formula;
        QString key;
    } cases[] = {
        {QStringLiteral("=VrnoBidQty(\"03 300\")"), QStringLiteral("\"XB5.03 300\"")},
        {QStringLiteral("=VrnoMeasBidQty( 'B2' , \"Area\")*2"), QStringLiteral("\"XT5.B2\"")},
        {QStringLiteral("=SUM(1,VRnoWksQty('12.7'))"), QStringLiteral("XI5.7")},
        {QStringLiteral("=VRnoWksQty(\"40.7\")"), QStringLiteral("XI40.7")},
        {QStringLiteral("=vrnomeasqty(\"12.9\",\"Area\")"), QStringLiteral("XD5.9")},
    };
    g_host.active = QStringLiteral("Drill.xlsx");
    for (const auto& c : cases) {
        book.activeFormula = c.formula;
        EXPECT_EQ(drill(), 1) << qPrintable(c.formula);
    }
    // The messages are collected on the server's thread, so they may arrive after the command has
    // returned. The wait ends when all are there or after five seconds.
    QElapsedTimer clock;
    clock.start();
    while (main.Messages().size() < std::size(cases) && clock.elapsed() < 5000)
        QThread::msleep(10);
    const std::vector<RIpcMessage> sent = main.Messages();
    // Fatal on purpose: the loop below indexes cases by the number of messages received.
    ASSERT_EQ(sent.size(), std::size(cases));
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].code, 3401u);
        EXPECT_EQ(QString::fromUtf8(sent[i].text), cases[i].key);
    }

    // No function of the add-in with quoted arguments, or no formula: an error alert, nothing sent.
    book.activeFormula = QStringLiteral("=VrnoMeasQty(A1,\"Area\")");
    EXPECT_EQ(drill(), 0);
    book.activeFormula.clear();
    EXPECT_EQ(drill(), 0);
    // SetUp emptied the alerts, so this exact list also shows that the five successful commands
    // raised none.
    EXPECT_EQ(g_host.alerts, QStringList({QStringLiteral("No Veltrano functions in formula:\n    =VrnoMeasQty(A1,\"Area\")"),
                                          QStringLiteral("Unable to get active cell formula")}));
    EXPECT_EQ(main.Messages().size(), std::size(cases));
}

// Picks the row of that text in the project choice when it opens and presses OK (or Cancel
// with an empty text); the rows it showed go to rows.
// Picks the row and presses OK, or cancels for an empty row or one not listed; with
// okUnchosen, presses OK with nothing chosen.
void ChooseProject(const QString& row, QStringList* rows = nullptr, bool okUnchosen = false)
{
    // Has to be called before the command, which blocks in the dialog's own event loop; the timer
    // fires inside that loop. One call answers one dialog: if none opens, the timer keeps polling
    // and would answer the next one.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, row, rows, okUnchosen] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        auto* list = dlg && dlg->isVisible() ? dlg->findChild<QListWidget*>() : nullptr;
        if (!list)
            return;
        poll->stop();
        poll->deleteLater();
        // Read while the dialog is still open, as its list may be gone afterwards.
        for (int i = 0; rows && i < list->count(); ++i)
            *rows << list->item(i)->text();
        if (okUnchosen) {
            dlg->accept();
            return;
        }
        // The comparison is exact, so the entry " (none)" has to be given with its leading space.
        const QList<QListWidgetItem*> found = list->findItems(row, Qt::MatchExactly);
        if (row.isEmpty() || found.isEmpty()) {
            dlg->reject();
            return;
        }
        list->setCurrentItem(found.first());
        dlg->accept();
    });
    poll->start(10);
}

// Dragging the grip grows the list with the dialog and keeps the buttons in its lower right corner.
TEST_F(XllHostTest, TheProjectDialogsGripGrowsTheListAndKeepsTheButtonsInTheCorner)
{
    // Creates the empty workbook by indexing the map.
    g_host.books[QStringLiteral("Grip.xlsx")];
    g_host.active = QStringLiteral("Grip.xlsx");
    // The timer's function writes to these locals by reference. That holds because the command
    // returns only after the dialog has closed, and the timer stops itself before then.
    QRect listBefore, listAfter, okBefore, okAfter;
    QSize dialogBefore, dialogAfter;
    bool dragged = false;
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        auto* list = dlg && dlg->isVisible() ? dlg->findChild<QListWidget*>() : nullptr;
        auto* grip = dlg ? dlg->findChild<QSizeGrip*>() : nullptr;
        if (!list || !grip)
            return;
        poll->stop();
        poll->deleteLater();
        QPushButton* ok = nullptr;
        for (QPushButton* b : dlg->findChildren<QPushButton*>())
            if (b->text() == QLatin1String("OK"))
                ok = b;
        // Closes the dialog even so, since the command would otherwise never return. dragged stays
        // false and the test fails after the call.
        if (!ok) {
            dlg->reject();
            return;
        }
        listBefore = list->geometry();
        okBefore = ok->geometry();
        dialogBefore = dlg->size();
        vrnotest::SaveScreenshot(dlg->grab().toImage(), QStringLiteral("excel-project-dialog"));
        // The user's drag of the grip, 60 pixels right and 40 down.
        const QPointF local = QRectF(grip->rect()).center();
        const QPointF global = grip->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grip, &press);
        QMouseEvent move(QEvent::MouseMove, local + QPointF(60, 40), global + QPointF(60, 40), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(grip, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, local + QPointF(60, 40), global + QPointF(60, 40), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grip, &release);
        // Lets pending resize and layout events run, so that the geometry read next is the final
        // one.
        QApplication::processEvents();
        listAfter = list->geometry();
        okAfter = ok->geometry();
        dialogAfter = dlg->size();
        dragged = true;
        vrnotest::SaveScreenshot(dlg->grab().toImage(), QStringLiteral("excel-project-dialog-grown"));
        dlg->reject();
    });
    poll->start(10);
    auto select = reinterpret_cast<XlAutoFn>(dlsym(g_host.addin, "VrnoCmdSelectProject"));
    // A cancelled choice still counts as success for the command.
    EXPECT_EQ(select(), 1);
    ASSERT_TRUE(dragged);
    const int dx = dialogAfter.width() - dialogBefore.width();
    const int dy = dialogAfter.height() - dialogBefore.height();
    EXPECT_EQ(dx, 60);
    EXPECT_EQ(dy, 40);
    // The list keeps its upper left corner and gains the dialog's growth, 60 by 40; the button
    // keeps its size and moves by the same amount.
    EXPECT_EQ(listAfter, listBefore.adjusted(0, 0, dx, dy));
    EXPECT_EQ(okAfter, okBefore.translated(dx, dy));
}

TEST_F(XllHostTest, SelectingTheCurrentProjectStoresItInTheSheetOrAsNamesAndClearsTheCache)
{
    RWorkbook& sheet = g_host.books[QStringLiteral("PickSheet.xlsx")];
    sheet.hasDataSheet = true;
    // A row for the project's name already exists, so the test sees both cases: this key's value
    // is replaced in place, and VrnoProjCurr, which is missing, goes into row 2.
    sheet.data[{1, 1}] = QStringLiteral("VrnoProjName");
    sheet.data[{1, 2}] = QStringLiteral("old");
    g_host.books[QStringLiteral("PickNamed.xlsx")];
    auto select = reinterpret_cast<XlAutoFn>(dlsym(g_host.addin, "VrnoCmdSelectProject"));
    for (const QString book : {QStringLiteral("PickSheet.xlsx"), QStringLiteral("PickNamed.xlsx")}) {
        // Leaves the failure as the kept answer for this cell. The same call after the choice must
        // give 0, which it can only do if that answer was dropped.
        EXPECT_EQ(Call(book, "VrnoBidQty", Texts({"03-300"})), QStringLiteral("Err: No Current Project Selected"));
        g_host.active = book;
        // Cancel changes nothing.
        QStringList rows;
        ChooseProject({});
        const int recalcs = g_host.recalcs;
        EXPECT_EQ(select(), 1);
        EXPECT_EQ(g_host.recalcs, recalcs);
        ChooseProject(QStringLiteral("Mall"), &rows);
        EXPECT_EQ(select(), 1);
        EXPECT_EQ(g_host.recalcs, recalcs + 1);
        EXPECT_EQ(rows, QStringList({QStringLiteral(" (none)"), QStringLiteral("Mall")}));
        EXPECT_EQ(Call(book, "VrnoBidQty", Texts({"03-300"})), QStringLiteral("0")) << qPrintable(book);
    }
    // The key's row is rewritten, a new key takes the first empty row.
    EXPECT_EQ(sheet.data.value({1, 2}), QStringLiteral("Mall"));
    EXPECT_EQ(sheet.data.value({2, 1}), QStringLiteral("VrnoProjCurr"));
    EXPECT_EQ(sheet.data.value({2, 2}), s_seed.projGuid);
    // With the sheet present nothing is written as a name; the workbook without it gets the same
    // two entries as names.
    EXPECT_TRUE(sheet.names.isEmpty());
    const RWorkbook& named = g_host.books[QStringLiteral("PickNamed.xlsx")];
    EXPECT_EQ(named.names.value(QStringLiteral("VrnoProjCurr")), s_seed.projGuid);
    EXPECT_EQ(named.names.value(QStringLiteral("VrnoProjName")), QStringLiteral("Mall"));
}

// A workbook name is written over a hidden name of the add-in with the same text, which goes;
// the add-in's other hidden names stay.
TEST_F(XllHostTest, ANameWriteReplacesTheAddInsHiddenNameOfTheSameText)
{
    const QString name = QStringLiteral("HiddenNamed.xlsx");
    const RWorkbook& book = g_host.books[name];
    // One hidden name has the text about to be written and one does not, to show that just the
    // first is removed.
    g_host.hidden[QStringLiteral("VrnoProjCurr")] = QStringLiteral("stale");
    g_host.hidden[QStringLiteral("VrnoOther")] = QStringLiteral("kept");
    g_host.active = name;
    ChooseProject(QStringLiteral("Mall"));
    EXPECT_EQ(reinterpret_cast<XlAutoFn>(dlsym(g_host.addin, "VrnoCmdSelectProject"))(), 1);
    EXPECT_FALSE(g_host.hidden.contains(QStringLiteral("VrnoProjCurr")));
    EXPECT_EQ(g_host.hidden.value(QStringLiteral("VrnoOther")), QStringLiteral("kept"));
    EXPECT_EQ(book.names.value(QStringLiteral("VrnoProjCurr")), s_seed.projGuid);
    EXPECT_EQ(book.names.value(QStringLiteral("VrnoProjName")), QStringLiteral("Mall"));
    // Hidden names belong to the shared host, so they are cleared for the tests that follow.
    g_host.hidden.clear();
}

// With the data sheet, the found project's mapping goes into its first empty row, key and
// value, and the formula's number then reads that project.
TEST_F(XllHostTest, AFoundProjectsMappingIsWrittenIntoTheDataSheet)
{
    const QString name = QStringLiteral("LostSheet.xlsx");
    RWorkbook& book = g_host.books[name];
    book.hasDataSheet = true;
    book.data[{1, 1}] = QStringLiteral("Other");
    book.data[{1, 2}] = QStringLiteral("x");
    const QByteArray lost = (QStringLiteral("87.") + Num(s_seed.slabId)).toLatin1();
    // Makes the number 87 known to the workbook as missing, which the command needs before it can
    // map it.
    EXPECT_EQ(Call(name, "VrnoMeasQty", Texts({lost.constData(), "Area"})), QStringLiteral("Err: Project has been deleted"));
    auto find = reinterpret_cast<XlAutoFn>(dlsym(g_host.addin, "VrnoCmdFindLostProj"));
    g_host.active = name;
    book.activeFormula = QStringLiteral("=VrnoMeasQty(\"%1\",\"Area\")").arg(QString::fromLatin1(lost));
    const int before = g_host.sets;
    ChooseProject(QStringLiteral("Mall"));
    EXPECT_EQ(find(), 1);
    // Two cell writes, one for the key and one for its value; row 1 is taken, so both go into row
    // 2.
    EXPECT_EQ(g_host.sets, before + 2);
    EXPECT_EQ(book.data.value({2, 1}), QStringLiteral("VrnoProj87"));
    EXPECT_EQ(book.data.value({2, 2}), s_seed.projGuid);
    EXPECT_TRUE(book.names.isEmpty());
    EXPECT_EQ(Call(name, "VrnoMeasQty", Texts({lost.constData(), "Area"})), QString::number(HostArea(s_seed.slabId, false), 'g', 15));
}

TEST_F(XllHostTest, FindingAMissingProjectPointsTheFormulasNumberAtTheChosenProject)
{
    const QString book = QStringLiteral("Lost.xlsx");
    const QByteArray lost = (QStringLiteral("88.") + Num(s_seed.slabId)).toLatin1();
    EXPECT_EQ(Call(book, "VrnoMeasQty", Texts({lost.constData(), "Area"})), QStringLiteral("Err: Project has been deleted"));
    RWorkbook& wb = g_host.books[book];
    auto find = reinterpret_cast<XlAutoFn>(dlsym(g_host.addin, "VrnoCmdFindLostProj"));
    g_host.active = book;
    // A bid code carries no project number, so there is nothing to map. In the next formula the
    // number 89 was never used by a function of this workbook and so is not known as missing; both
    // give an alert and 0.
    wb.activeFormula = QStringLiteral("=VrnoBidQty(\"03-300\")");
    EXPECT_EQ(find(), 0);
    wb.activeFormula = QStringLiteral("=VrnoMeasQty(\"89.1\",\"Area\")");
    EXPECT_EQ(find(), 0);
    EXPECT_EQ(g_host.alerts, QStringList({QStringLiteral("Function uses CURRENT project:\n    =VrnoBidQty(\"03-300\")"),
                                          QStringLiteral("Internal error, project 89 missing")}));
    wb.activeFormula = QStringLiteral("=VrnoMeasQty(\"%1\",\"Area\")").arg(QString::fromLatin1(lost));
    // OK with no project chosen, or on " (none)", stores nothing.
    ChooseProject({}, nullptr, true);
    EXPECT_EQ(find(), 0);
    ChooseProject(QStringLiteral(" (none)"));
    EXPECT_EQ(find(), 0);
    EXPECT_FALSE(wb.names.contains(QStringLiteral("VrnoProj88")));
    EXPECT_EQ(Call(book, "VrnoMeasQty", Texts({lost.constData(), "Area"})), QStringLiteral("Err: Project has been deleted"));
    ChooseProject(QStringLiteral("Mall"));
    EXPECT_EQ(find(), 1);
    EXPECT_EQ(wb.names.value(QStringLiteral("VrnoProj88")), s_seed.projGuid);
    EXPECT_EQ(Call(book, "VrnoMeasQty", Texts({lost.constData(), "Area"})),
              QString::number(HostArea(s_seed.slabId, false), 'g', 15));
}

// Closes the add-in: a process of its own.
TEST_F(XllHostTest, ClosingRemovesTheMenusAndGivesF9BackAndAReopenRegistersNothing)
{
    // Emptied so that the lists below hold only what closing does. The number of registrations is
    // kept instead, to be compared after the reopening.
    g_host.menus.clear();
    g_host.keys.clear();
    const qsizetype registered = g_host.registered.size();
    EXPECT_EQ(Auto("xlAutoClose"), 1);
    EXPECT_EQ(g_host.menus, QStringList({QStringLiteral("158|10|Vel&trano"), QStringLiteral("159|7|4|&Veltrano Corvada Drill Down")}));
    // The key without a macro: one argument takes the binding away.
    EXPECT_EQ(g_host.keys, QStringList({QStringLiteral("{F9}")}));
    EXPECT_EQ(Auto("xlAutoRemove"), 1);
    EXPECT_TRUE(g_host.alerts.isEmpty());
    // Adding opens the add-in again and shows its version. F9 is bound once more, but the
    // functions registered the first time are not registered again.
    EXPECT_EQ(Auto("xlAutoAdd"), 1);
    EXPECT_EQ(g_host.alerts, QStringList({QStringLiteral("Veltrano Excel add-in, version 5.6-29")}));
    EXPECT_EQ(g_host.registered.size(), registered);
    EXPECT_EQ(g_host.keys.last(), QStringLiteral("{F9}=VrnoOnF9"));
}

// A host of version 11 speaks only the Excel 4 interface: a process of its own.
class XllOldHostTest : public XllHostTest {
protected:
    // Replaces the base suite's set-up. The version must be changed first, because the add-in is
    // loaded and opened inside the base function.
    static void SetUpTestSuite()
    {
        g_version = QStringLiteral("11.0");
        XllHostTest::SetUpTestSuite();
    }
};

TEST_F(XllOldHostTest, TheExcel4InterfaceRegistersAndAnswersTheSame)
{
    // Four functions and six commands, as with the newer interface.
    EXPECT_EQ(s_opened.registered.size(), 10);
    EXPECT_TRUE(s_opened.alerts.isEmpty()) << qPrintable(s_opened.alerts.join(u'|'));
    EXPECT_EQ(s_opened.menus.size(), 2);
    RWorkbook& sheet = g_host.books[QStringLiteral("Old.xlsx")];
    // The mapping is read through Excel4v here: the address goes up to MdCallBack12, the reference
    // comes back down in the narrow shape, and the cell read takes the same way. The sheet has no
    // VrnoProjCurr, so the bid quantity still fails.
    sheet.hasDataSheet = true;
    sheet.data[{1, 1}] = QStringLiteral("VrnoProj12");
    sheet.data[{1, 2}] = s_seed.projGuid;
    const QByteArray twelve = (QStringLiteral("12.") + Num(s_seed.slabId)).toLatin1();
    EXPECT_EQ(Call(QStringLiteral("Old.xlsx"), "VrnoMeasQty", Texts({twelve.constData(), "Area"})),
              QString::number(HostArea(s_seed.slabId, false), 'g', 15));
    EXPECT_EQ(Call(QStringLiteral("Old.xlsx"), "VrnoBidQty", Texts({"03-300"})), QStringLiteral("Err: No Current Project Selected"));
}

}  // namespace
