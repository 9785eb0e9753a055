// The link to the host, calls, alerts, return blocks, registration, start and end.
#include "vrnoExcel/XlFrame.h"

#include "data/DBaseCtr.h"
#include "foundation/SbvPrefs.h"
#include "model/extensions/SbvExtMgr.h"
#include "model/records/BrkdnMgr.h"
#include "standards/SbvStdsDBMgr.h"
#include "stores/SbvProjDBMgr.h"
#include "vrnoInfc/qty/ExtStdServices.h"
#include "vrnoInfc/trace/TraceLog.h"
#include "platform/xll/XlCall.h"
#include "vrnoExcel/value/XlValue.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace vrnoxl {
namespace {

// Finds the host's call interface inside the running process, registers functions and commands
// through it, and starts and ends the add-in's database session. LinkExcelApi fills g_link, and
// ProbeExcelVersion then uses it to choose between the two interfaces; registration depends on
// that choice. Call is the gate for requests and refuses them while neither interface is usable.
// InitInstance does its work once per process, and a static guard runs ExitInstance when the
// process ends.
struct RLink {
    void* excel4 = nullptr;
    XlExcel4vFn excel4v = nullptr;
    XlCallVerFn callVer = nullptr;
    // Remembers a failed link, so that later attempts fail at once without a second message.
    bool failed = false;
    // Stays 0 until the probe succeeds, which counts as a host older than 12.
    int version = 0;
    bool oldVersion = false;
};
RLink g_link;

// Its one instance is a local static of InitInstance, so the session is ended at exit only if the
// start succeeded.
struct RUnloadGuard {
    ~RUnloadGuard() { ExitInstance(); }
};
bool g_started = false;
// Set on the first attempt whatever its outcome: a failed start is not repeated, and neither is
// one after ExitInstance.
bool g_tried = false;

}  // namespace

bool LinkExcelApi()
{
    if (g_link.excel4v)
        return true;
    if (g_link.failed)
        return false;
    // The host's interface is in the host process itself.
    g_link.excel4 = dlsym(RTLD_DEFAULT, "Excel4");
    g_link.excel4v = reinterpret_cast<XlExcel4vFn>(dlsym(RTLD_DEFAULT, "Excel4v"));
    g_link.callVer = reinterpret_cast<XlCallVerFn>(dlsym(RTLD_DEFAULT, "XLCallVer"));
    // Excel4 is only checked for, as the calls here go through Excel4v, but the link counts only
    // when all three are found.
    if (!g_link.excel4 || !g_link.excel4v || !g_link.callVer) {
        std::fprintf(stderr, "Linking Excel API: Could not get addresses for Excel4, Excel4v and XLCallVer\n");
        g_link = RLink{};
        g_link.failed = true;
        return false;
    }
    return true;
}

void UnlinkExcelApi()
{
    // The version and the failed flag are kept, so a later LinkExcelApi can look the addresses up
    // again.
    g_link.excel4 = nullptr;
    g_link.excel4v = nullptr;
    g_link.callVer = nullptr;
}

int ExcelVersion() { return g_link.version; }
bool Excel12Mode() { return XlExcel12Mode(); }

void ProbeExcelVersion()
{
    if (!g_link.excel4v)
        return;
    XLOPER arg = XlMakeNum(2);
    XLOPER* args[] = {&arg};
    XLOPER text{};
    // The host may mark the text with xlbitXLFree, so that bit is masked out before the type is
    // compared.
    if (g_link.excel4v(xlfGetWorkspace, &text, 1, args) == xlretSuccess && (text.xltype & ~xlbitXLFree) == xltypeStr) {
        XLOPER type{};
        type.xltype = xltypeInt;
        type.val.w = short(xltypeInt);
        XLOPER* coerceArgs[] = {&text, &type};
        XLOPER number{};
        if (g_link.excel4v(xlCoerce, &number, 2, coerceArgs) == xlretSuccess && number.xltype == xltypeInt)
            g_link.version = number.val.w;
        XLOPER* freeArgs[] = {&text};
        // The version text is the host's memory and goes back through xlFree, but only after the
        // coercion has read it.
        g_link.excel4v(xlFree, nullptr, 1, freeArgs);
    }
    // A version of 11 keeps the older interface and sets oldVersion; 12 switches to the newer one.
    XlSetExcel12Mode(g_link.version > 11);
    g_link.oldVersion = g_link.version < 12;
}

int Call(int xlfn, CRXlOper* result, std::vector<CRXlOper*> args)
{
    // In Excel 12 mode the Excel4v address is not needed, so only the older mode is refused
    // without it.
    if (!XlExcel12Mode() && !g_link.excel4v)
        return xlretFailed;
    return CallHost(xlfn, result, std::move(args));
}

void Alert(const QString& text, int type)
{
    CRXlOper message(reinterpret_cast<const XCHAR*>(text.utf16()));
    message.Alert(type);
}

const std::vector<CRXlFuncReg>& FunctionRecords()
{
    // In a type text the first letter is the result, each further letter one argument and the
    // signs at the end are modifiers. The letters must agree in number with the comma-separated
    // argument names, which CheckRegTypeText verifies.
    static const std::vector<CRXlFuncReg> records = {
        {"VRnoWksQty", "RP#!", "VRnoWksQty", "WksItemID", "Veltrano",
         "Returns value of a Quantity Worksheet item in a specific project",
         {"String: \"PPP.III\". PPP=project num. III=Qty Worksheet item num  "}},
        {"VrnoBidQty", "RP#!", "VrnoBidQty", "BidCode", "Veltrano",
         "Returns value Quantity Worksheet item in the CURRENT project",
         {"String: The unique bid code for the Quantity Worksheet item  "}},
        {"VrnoMeasBidQty", "RPP#!", "VrnoMeasBidQty", "BidCode,DataType", "Veltrano",
         "Returns total of measurements with Bid Code in the CURRENT project",
         {"String: Bid Code", "String: Area, Count, Length, Perimeter  "}},
        {"VrnoMeasQty", "RPP#!", "VrnoMeasQty", "MeasurementID,DataType", "Veltrano",
         "Returns value of a measurement in a specific project",
         {"String: \"PPP.MMM\". PPP=project num. MMM=measurement num", "String: Area, Count, Length, Perimeter  "}},
    };
    return records;
}

const std::vector<CRXlCmdReg>& CommandRecords()
{
    // Each procedure must equal the name of an export, and the function text is the name that the
    // menus and the F9 binding use.
    static const std::vector<CRXlCmdReg> records = {
        {"VrnoCmdAbout", "VrnoCmdAbout"},
        {"VrnoCmdDrillDown", "VrnoCmdDrillDown"},
        {"VrnoCmdFindLostProj", "VrnoCmdFindLostProj"},
        {"VrnoCmdRefresh", "VrnoCmdRefresh"},
        {"VrnoCmdSelectProject", "VrnoCmdSelectProject"},
        {"VrnoOnF9", "VrnoOnF9"},
    };
    return records;
}

bool CheckRegTypeText(const QByteArray& typeText, const QByteArray& argText, const QString& functionText)
{
    // Q and U, and the modifiers $ and % among the arguments, are accepted only in Excel 12 mode.
    const char* results = XlExcel12Mode() ? "ABCDEFGHIJKLMNPQRU>123456789" : "ABCDEFGHIJKLMNPR>123456789";
    const char* arguments = XlExcel12Mode() ? "ABCDEFGHIJKLMNOPQRU!#$%" : "ABCDEFGHIJKLMNOPR!#";
    int bad = -1;
    // The first character is checked against the result types alone, the rest against the argument
    // types; an empty text is bad at position 0.
    if (typeText.isEmpty() || FindCharNotIn(typeText.left(1).constData(), results))
        bad = 0;
    else if (const char* at = FindCharNotIn(typeText.constData() + 1, arguments))
        bad = int(at - typeText.constData());
    if (bad >= 0) {
        const char c = bad < typeText.size() ? typeText[bad] : ' ';
        // A type that only newer hosts know fails quietly on an old one, so the user gets no alert
        // for a function the host cannot offer.
        if (g_link.oldVersion && std::strchr("%QU$", c))
            return false;
        Alert(functionText + QStringLiteral(": Arg type contains invalid character: ") + QLatin1Char(c), 3);
        return false;
    }
    // For "RPP#!" this is 5 characters less 2 modifiers less 1 result, so 2 arguments;
    // "BidCode,DataType" has one comma and also gives 2.
    const int count = int(typeText.size()) - CountCharsOf(typeText.constData(), "!#$%") - 1;
    // An empty argument text would count as one name by its commas, so the case without arguments
    // is tested separately.
    const bool ok = count == 0 ? argText.isEmpty() : argText.count(',') + 1 == count;
    if (!ok) {
        Alert(QStringLiteral("Register function args invalid: ") + functionText, 3);
        return false;
    }
    return true;
}

bool CRXlFuncReg::Register() const
{
    if (!CheckRegTypeText(typeText, argumentText, QString::fromLatin1(functionText)))
        return false;
    CRXlOper path;
    if (Call(xlGetName, &path, {}) != xlretSuccess || !path.IsType(xltypeStr)) {
        Alert(QStringLiteral("Could not get XLL path,name"), 3);
        return false;
    }
    // The order is fixed by the host's register call: module, procedure, types, name, argument
    // names, macro type, category, shortcut, help topic, function help, then one help text per
    // argument.
    std::vector<CRXlOper> args;
    args.reserve(12 + argumentHelps.size());
    args.push_back(path);
    for (const char* text : {procedure, typeText, functionText, argumentText})
        args.push_back(Text(QString::fromLatin1(text)));
    // Macro type 1 is a worksheet function; commands are registered with 2.
    args.emplace_back(1);
    args.push_back(Text(QString::fromLatin1(category)));
    args.emplace_back().SetType(xltypeMissing);
    args.emplace_back();
    args.push_back(Text(QString::fromLatin1(functionHelp)));
    // The most arguments one call may carry: 30 in the older interface, 255 from Excel 12 on.
    const size_t limit = XlExcel12Mode() ? 255 : 30;
    for (const char* help : argumentHelps) {
        if (!help || !*help || args.size() >= limit)
            break;
        args.push_back(Text(QString::fromLatin1(help)));
    }
    // Collected only when args is complete, because growing the vector could move its elements and
    // leave the pointers dangling.
    std::vector<CRXlOper*> pointers;
    for (CRXlOper& a : args)
        pointers.push_back(&a);
    CRXlOper id;
    // The call itself can succeed while the host answers with an error value, so both are tested.
    if (Call(xlfRegister, &id, pointers) != xlretSuccess || id.IsError()) {
        Alert(QStringLiteral("Could not register function ") + QString::fromLatin1(functionText), 3);
        return false;
    }
    return true;
}

bool CRXlCmdReg::Register() const
{
    CRXlOper module;
    if (Call(xlGetName, &module, {}) != xlretSuccess || !module.IsType(xltypeStr))
        return false;
    CRXlOper proc = Text(QString::fromLatin1(procedure));
    // The type for a function without arguments that returns an integer, as the command exports
    // do.
    CRXlOper type = Text(QStringLiteral("J"));
    CRXlOper function = Text(QString::fromLatin1(functionText));
    CRXlOper noArgs;
    CRXlOper macroType(2);
    CRXlOper id;
    if (Call(xlfRegister, &id, {&module, &proc, &type, &function, &noArgs, &macroType}) != xlretSuccess || id.IsError()) {
        Alert(QStringLiteral("Could not register command ") + QString::fromLatin1(functionText), 3);
        return false;
    }
    return true;
}

bool InitInstance()
{
    if (g_tried)
        return g_started;
    g_tried = true;
    CSbvPrefs::SetScriptSource({QString(), 0, QStringLiteral("Veltrano50Scripts.crs")});
    CSbvPrefs* prefs = GetAppPrefs();
    if (!prefs)
        return false;
    prefs->SetDebugLogFile(QStringLiteral("RDebugOutXll.txt"));
    // Each failure releases what was started before it; the session is ended only in the later
    // branch, where it had begun.
    if (!prefs->InstallDataFiles() || !InitCTreeSession(prefs->GetLogin())) {
        FreeAppPrefs();
        FreeTraceLog();
        return false;
    }
    InstallLibServices();
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (!db || !db->IsOpen()) {
        CSbvExtMgr::Release();
        CSbvStdsDBMgr::Get().Close();
        EndCTreeSession();
        FreeAppPrefs();
        FreeTraceLog();
        return false;
    }
    DestroyBrkdnMgr();
    static RUnloadGuard guard;
    g_started = true;
    return true;
}

void ExitInstance()
{
    if (!g_started)
        return;
    // Cleared first, so a second call does nothing. The managers are closed before the database
    // session they work in, and the settings and trace log go last.
    g_started = false;
    CSbvExtMgr::Release();
    CSbvStdsDBMgr::Get().Close();
    DestroyBrkdnMgr();
    CSbvProjDBMgr::Release();
    EndCTreeSession();
    FreeAppPrefs();
    FreeTraceLog();
}

}  // namespace vrnoxl
