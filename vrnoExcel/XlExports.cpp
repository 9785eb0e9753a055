// The add-in's exports: the host's entry points, the worksheet functions and the commands.
#include "vrnoExcel/XlFrame.h"
#include "vrnoExcel/XlWkbk.h"

#include <cstdlib>

#define VRNO_XL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

bool g_open = false;

XLOPER* ErrValue()
{
    static XLOPER value = XlMakeErr(xlerrValue);
    return &value;
}

// The result handed back in the calling thread's return block; a text is the add-in's to free
// when the host hands it back.
XLOPER* Return(XLOPER value)
{
    XLOPER* block = vrnoxl::ReturnOper();
    if (!block) {
        XlFreeOwned(value);
        return ErrValue();
    }
    if ((block->xltype & ~xlbitDLLFree) == xltypeStr)
        XlFreeOwned(*block);
    *block = value;
    if ((value.xltype & ~xlbitDLLFree) == xltypeStr)
        block->xltype |= xlbitDLLFree;
    return block;
}

XLOPER* ReturnText(const QString& text) { return Return(XlMakeText(text.toLatin1())); }

XLOPER* Result(bool ok, double value, const QString& message)
{
    return ok ? Return(XlMakeNum(value)) : ReturnText(QStringLiteral("Err: ") + message);
}

bool ArgText(const XLOPER* arg, QString& text)
{
    return arg && arg->xltype == xltypeStr && XlOperToText(*arg, text);
}

void InstallXlUi(bool add)
{
    if (add) {
        RXlArg key(QStringLiteral("{F9}"));
        RXlArg command(QStringLiteral("VrnoOnF9"));
        vrnoxl::Call(xlcOnKey, nullptr, {key.Get(), command.Get()});
    } else {
        RXlArg key(QStringLiteral("{F9}"));
        vrnoxl::Call(xlcOnKey, nullptr, {key.Get()});
    }
}

int Refresh()
{
    CVrnoXlWkbkList::Get().Refresh();
    vrnoxl::Call(xlcCalculateNow, nullptr, {});
    return 1;
}

}  // namespace

VRNO_XL_EXPORT int xlAutoOpen()
{
    if (g_open || !vrnoxl::InitInstance() || !vrnoxl::LinkExcelApi())
        return 1;
    vrnoxl::ProbeExcelVersion();
    for (const vrnoxl::RFuncReg& reg : vrnoxl::FunctionRecords())
        vrnoxl::RegisterFunction(reg);
    for (const vrnoxl::RCmdReg& reg : vrnoxl::CommandRecords())
        vrnoxl::RegisterCommand(reg);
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
    InstallXlUi(false);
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
    if (!g_open)
        xlAutoOpen();
    if (!g_open || !action)
        return nullptr;
    const bool one = (action->xltype == xltypeNum && action->val.num == 1) ||
                     (action->xltype == xltypeInt && action->val.w == 1);
    return one ? ReturnText(QStringLiteral("Veltrano")) : ErrValue();
}

VRNO_XL_EXPORT void xlAutoFree(XLOPER* oper)
{
    if (oper && (oper->xltype & xlbitDLLFree))
        XlFreeOwned(*oper);
}

VRNO_XL_EXPORT void xlAutoFree12(XLOPER12* oper)
{
    if (oper && (oper->xltype & xlbitDLLFree))
        XlFreeOwned12(*oper);
}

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
    const bool ok = CVrnoXlWkbkList::Get().MeasBidQty(code, type, value, message);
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
    vrnoxl::Alert(QStringLiteral("Veltrano Excel add-in\nVersion: 5.6\nBuild date: ") + QStringLiteral(__DATE__).simplified(), 2);
    return 1;
}

VRNO_XL_EXPORT int VrnoCmdRefresh() { return Refresh(); }

VRNO_XL_EXPORT int VrnoOnF9() { return Refresh(); }
