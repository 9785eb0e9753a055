// The host's windows, found among the process's top-level widgets.
#include "vrnoExcel/widgets/XlWindows.h"

#include "platform/xll/XlCall.h"
#include "vrnoExcel/value/XlValue.h"

#include <QApplication>
#include <QWidget>

namespace {

QString ClassOf(const QWidget& w) { return w.property(kXlWindowClassProperty).toString(); }

// The handle xlGetHwnd answers: whole in Excel 12 mode, its low 16 bits through the Excel 4 interface.
bool HostHandle(bool excel4, quint64& handle)
{
    if (excel4 || !XlExcel12Mode()) {
        XLOPER result{};
        if (XlCallExcel4v(xlGetHwnd, &result, 0, nullptr) != xlretSuccess || (result.xltype & 0xFFF) != xltypeInt)
            return false;
        handle = quint64(WORD(result.val.w));
        return true;
    }
    XLOPER12 result{};
    if (XlCallExcel12v(xlGetHwnd, &result, 0, nullptr) != xlretSuccess || (result.xltype & 0xFFF) != xltypeInt)
        return false;
    handle = quint64(DWORD(result.val.w));
    return true;
}

}  // namespace

QWidget* GetExcelHwnd()
{
    quint64 handle = 0;
    if (!HostHandle(false, handle))
        return nullptr;
    const bool whole = XlExcel12Mode();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const quint64 id = quint64(w->winId());
        if (whole ? id == handle : ((id & 0xFFFF) == handle && ClassOf(*w).compare(QLatin1String("xlmain"), Qt::CaseInsensitive) == 0))
            return w;
    }
    return nullptr;
}

bool IsExcelDialogOpen() { return IsExcelDialogOpen(QString()); }

bool IsExcelDialogOpen(const QString& caption)
{
    quint64 handle = 0;
    if (!HostHandle(true, handle))
        return false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // A closed dialog is gone from the host's windows; a hidden widget stands for it here.
        const QWidget* owner = w->parentWidget();
        if (!w->isVisible() || !owner || (quint64(owner->winId()) & 0xFFFF) != handle)
            continue;
        if (!ClassOf(*w).left(11).startsWith(QLatin1String("bosa_sdm_xl"), Qt::CaseInsensitive))
            continue;
        if (caption.isEmpty())
            return true;
        if (!w->windowTitle().isEmpty() && w->windowTitle().compare(caption, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
