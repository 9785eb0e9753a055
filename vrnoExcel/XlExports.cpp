// The add-in's exports: the host's entry points, the worksheet functions and the commands.
#include "vrnoExcel/XlFrame.h"
#include "vrnoExcel/names/XlName.h"
#include "vrnoExcel/XlWkbk.h"
#include "vrnoExcel/value/XlValue.h"

#include "platform/com/ComTypes.h"

#include <cstdlib>
#include <optional>
#include <type_traits>

// Connects the spreadsheet host to the add-in: loading and unloading, worksheet functions and menu
// commands. xlAutoOpen starts the session, links the host's interface, registers the records and
// installs the menus; xlAutoClose takes down the menus, names and link again. A worksheet function
// turns its arguments into text, asks CVrnoXlWkbkList and returns a block that the host gives back
// through xlAutoFree. Commands ask the same list and show failures as alerts. The exports need C
// linkage and default visibility because the host finds them by the plain names in the
// registration records.
#define VRNO_XL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Set as the last step of a successful xlAutoOpen and cleared by xlAutoClose; the entry points
// test it to avoid opening or closing twice.
bool g_open = false;
// The registration lists are emptied when the add-in closes: a later open registers nothing.
bool g_recordsFreed = false;

XLOPER* ErrValue()
{
    // Static, so the pointer stays valid after the function has returned to the host.
    static XLOPER value = XlMakeErr(xlerrValue);
    return &value;
}

// The result handed to the host in the calling thread's return block.
XLOPER* Hand(CRXlOper& value)
{
    XLOPER* block = value.ReturnToExcel();
    return block ? block : ErrValue();
}

XLOPER* ReturnText(const QString& text)
{
    if (text.isEmpty()) {
        // A value holds no empty text: the block gets an own empty one.
        XLOPER* block = XlReturnBlock();
        if (!block)
            return ErrValue();
        *block = XlMakeText(QByteArray());
        // This bit makes the host call xlAutoFree once it has taken the value; without it the
        // block's text would leak.
        block->xltype |= xlbitDLLFree;
        return block;
    }
    CRXlOper value(reinterpret_cast<const XCHAR*>(text.utf16()));
    return Hand(value);
}

// A failed lookup shows its reason in the cell as "Err: " and the message, whereas an argument of
// the wrong type gives #VALUE!.
XLOPER* Result(bool ok, double value, const QString& message)
{
    if (!ok)
        return ReturnText(QStringLiteral("Err: ") + message);
    CRXlOper number(value);
    return Hand(number);
}

// A text argument; false for any other type (no coercion: the function answers #VALUE!).
bool ArgText(const XLOPER* arg, QString& text)
{
    CRXlOper value(arg, false);
    // The two free bits only tell who owns the memory, so they are masked out before the type is
    // compared.
    if ((value.GetType() & ~(xlbitXLFree | xlbitDLLFree)) != xltypeStr)
        return false;
    XCHAR* wide = value.ToWideText();
    text = wide ? QString::fromUtf16(wide) : QString();
    // The wide copy belongs to the caller; freeing null is harmless when the conversion failed.
    std::free(wide);
    return wide != nullptr;
}

// A rows x 2 table of texts for the host's menu calls.
CRXlOper Table(std::initializer_list<const char*> cells)
{
    // Cells are given in pairs, row by row: the ten texts of the main menu make 5 rows, the title
    // row and four commands.
    std::vector<const char*> texts(cells);
    return CRXlOper(int(texts.size() / 2), 2, texts.data());
}

// Both texts serve adding and deleting, since the host finds the entry to delete by its text.
const char kMenu[] = "Vel&trano";
const char kDrillDown[] = "&Veltrano Corvada Drill Down";

void InstallXlUi(bool add)
{
    CRXlOper menuBar(10);
    CRXlOper shortcutBar(7);
    CRXlOper cellMenu(4);
    CRXlOper key = vrnoxl::Text(QStringLiteral("{F9}"));
    if (add) {
        CRXlOper menu = Table({kMenu, "", "&Refresh Quantities from Veltrano", "VrnoCmdRefresh", "&Select Current Project...",
                       "VrnoCmdSelectProject", "&Find Missing Project...", "VrnoCmdFindLostProj",
                       "&About Veltrano Excel Add-in", "VrnoCmdAbout"});
        CRXlOper before = vrnoxl::Text(QStringLiteral("Help"));
        vrnoxl::Call(xlfAddMenu, nullptr, {&menuBar, &menu, &before});
        CRXlOper entry = Table({"-", "", kDrillDown, "VrnoCmdDrillDown"});
        vrnoxl::Call(xlfAddCommand, nullptr, {&shortcutBar, &cellMenu, &entry});
        CRXlOper command = vrnoxl::Text(QStringLiteral("VrnoOnF9"));
        vrnoxl::Call(xlcOnKey, nullptr, {&key, &command});
    } else {
        CRXlOper menu = vrnoxl::Text(QString::fromLatin1(kMenu));
        vrnoxl::Call(xlfDeleteMenu, nullptr, {&menuBar, &menu});
        CRXlOper entry = vrnoxl::Text(QString::fromLatin1(kDrillDown));
        vrnoxl::Call(xlfDeleteCommand, nullptr, {&shortcutBar, &cellMenu, &entry});
        // Without a macro argument the host gives F9 its normal meaning back.
        vrnoxl::Call(xlcOnKey, nullptr, {&key});
    }
}

// The active cell's formula; false with the message when it has none.
bool ActiveCellFormula(QString& formula, QString& message)
{
    CRXlOper cell;
    CRXlOper text;
    // The message is left alone on success, so a caller can pass the same string on to the next
    // step.
    if (vrnoxl::Call(xlfActiveCell, &cell, {}) == xlretSuccess &&
        vrnoxl::Call(xlfGetFormula, &text, {&cell}) == xlretSuccess && vrnoxl::TextOf(text, formula))
        return true;
    message = QStringLiteral("Unable to get active cell formula");
    return false;
}

int Refresh()
{
    // Refreshed before recalculating, so that the worksheet functions, registered as volatile with
    // "!", are evaluated against the new state.
    CVrnoXlWkbkList::Get().Refresh();
    vrnoxl::Call(xlcCalculateNow, nullptr, {});
    return 1;
}

}  // namespace

VRNO_XL_EXPORT int xlAutoOpen()
{
    // The host gets 1 even when the start fails; g_open then stays false and no function or menu
    // is installed.
    if (g_open || !vrnoxl::InitInstance() || !vrnoxl::LinkExcelApi())
        return 1;
    // Needs the link and must precede registration, which picks the permitted type characters and
    // the argument limit by the host's version.
    vrnoxl::ProbeExcelVersion();
    if (!g_recordsFreed) {
        for (const vrnoxl::CRXlFuncReg& reg : vrnoxl::FunctionRecords())
            reg.Register();
        for (const vrnoxl::CRXlCmdReg& reg : vrnoxl::CommandRecords())
            reg.Register();
    }
    InstallXlUi(true);
    CVrnoXlWkbkList::Get();
    g_open = true;
    return 1;
}

VRNO_XL_EXPORT int xlAutoClose()
{
    if (!g_open)
        return 1;
    CVrnoXlWkbkList::Free();
    g_recordsFreed = true;
    // Removing the menus and the hidden names still calls the host, so both come before the
    // unlinking. The database session is left running; ExitInstance ends it.
    InstallXlUi(false);
    CRXlNameMap::Clear();
    vrnoxl::UnlinkExcelApi();
    g_open = false;
    return 1;
}

VRNO_XL_EXPORT int xlAutoAdd()
{
    if (!g_open)
        xlAutoOpen();
    if (g_open)
        vrnoxl::Alert(QStringLiteral("Veltrano Excel add-in, version 5.6-29"), 2);
    return 1;
}

VRNO_XL_EXPORT int xlAutoRemove()
{
    if (g_open)
        vrnoxl::Alert(QStringLiteral("Veltrano Excel add-in has been removed"), 2);
    return 1;
}

VRNO_XL_EXPORT XLOPER* xlAddInManagerInfo(XLOPER* action)
{
    // Opens the add-in if the host asks for its name before xlAutoOpen has run.
    if (!g_open)
        xlAutoOpen();
    if (!g_open || !action)
        return nullptr;
    // The host may pass the action as a floating-point number or as an integer.
    const bool one = (action->xltype == xltypeNum && action->val.num == 1) ||
                     (action->xltype == xltypeInt && action->val.w == 1);
    return one ? ReturnText(QStringLiteral("Veltrano")) : ErrValue();
}

namespace {

// Frees a value the add-in returned with xlbitDLLFree: what it handed over is all its own
// (host-owned payloads go back marked xlbitXLFree and the host frees them).
void AutoFree(XLOPER* oper) { XlOperFree(oper); }
void AutoFree(XLOPER12* oper) { XlOper12Free(oper); }

}  // namespace

VRNO_XL_EXPORT void xlAutoFree(XLOPER* oper) { AutoFree(oper); }

VRNO_XL_EXPORT void xlAutoFree12(XLOPER12* oper) { AutoFree(oper); }

// The add-in has no class of its own for COM clients.
VRNO_XL_EXPORT HRESULT DllCanUnloadNow() { return S_OK; }

VRNO_XL_EXPORT HRESULT DllGetClassObject(const CLSID&, const IID&, void** out)
{
    if (out)
        *out = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

VRNO_XL_EXPORT HRESULT DllRegisterServer() { return S_OK; }

VRNO_XL_EXPORT XLOPER* VRnoWksQty(XLOPER* item)
{
    QString text;
    if (!ArgText(item, text))
        return ErrValue();
    double value = 0;
    QString message;
    const bool ok = CVrnoXlWkbkList::Get().WksQty(text, value, message);
    return Result(ok, value, message);
}

VRNO_XL_EXPORT XLOPER* VrnoBidQty(XLOPER* bidCode)
{
    QString text;
    if (!ArgText(bidCode, text))
        return ErrValue();
    double value = 0;
    QString message;
    const bool ok = CVrnoXlWkbkList::Get().BidQty(text, value, message);
    return Result(ok, value, message);
}

VRNO_XL_EXPORT XLOPER* VrnoMeasBidQty(XLOPER* bidCode, XLOPER* dataType)
{
    QString code;
    QString type;
    if (!ArgText(bidCode, code) || !ArgText(dataType, type))
        return ErrValue();
    double value = 0;
    QString message;
    std::optional<QString> text;
    const bool ok = CVrnoXlWkbkList::Get().MeasBidQty(code, type, value, text, message);
    // A text result takes precedence over the number, but only when the lookup succeeded.
    if (ok && text)
        return ReturnText(*text);
    return Result(ok, value, message);
}

VRNO_XL_EXPORT XLOPER* VrnoMeasQty(XLOPER* measurement, XLOPER* dataType)
{
    QString id;
    QString type;
    if (!ArgText(measurement, id) || !ArgText(dataType, type))
        return ErrValue();
    double value = 0;
    QString message;
    const bool ok = CVrnoXlWkbkList::Get().MeasQty(id, type, value, message);
    return Result(ok, value, message);
}

VRNO_XL_EXPORT int VrnoCmdAbout()
{
    // __DATE__ pads a one-digit day with a second blank, which simplified() removes.
    vrnoxl::Alert(QStringLiteral("Veltrano Excel add-in\nVersion: 5.6\nBuild date: ") + QStringLiteral(__DATE__).simplified(), 2);
    return 1;
}

VRNO_XL_EXPORT int VrnoCmdDrillDown()
{
    QString formula;
    QString message;
    // The message comes from whichever of the two steps failed; if it is empty, the command ends
    // without an alert.
    if (ActiveCellFormula(formula, message) && CVrnoXlWkbkList::Get().DrillDown(formula, message))
        return 1;
    if (!message.isEmpty())
        vrnoxl::Alert(message, 3);
    return 0;
}

VRNO_XL_EXPORT int VrnoCmdFindLostProj()
{
    QString formula;
    QString message;
    if (ActiveCellFormula(formula, message) && CVrnoXlWkbkList::Get().FindLostProj(formula, message)) {
        vrnoxl::Call(xlcCalculateNow, nullptr, {});
        return 1;
    }
    if (!message.isEmpty())
        vrnoxl::Alert(message, 3);
    return 0;
}

VRNO_XL_EXPORT int VrnoCmdSelectProject()
{
    // Recalculates only after a choice was made, since the functions for the current project
    // depend on it.
    if (CVrnoXlWkbkList::Get().SelectProject())
        vrnoxl::Call(xlcCalculateNow, nullptr, {});
    return 1;
}

VRNO_XL_EXPORT int VrnoCmdRefresh() { return Refresh(); }

// Bound to F9 by InstallXlUi, so the key refreshes the workbooks before the usual recalculation.
VRNO_XL_EXPORT int VrnoOnF9() { return Refresh(); }
