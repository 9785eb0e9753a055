// The host's main window and its dialogs, found from the handle a small host answers.
#include "vrnoExcel/widgets/XlWindows.h"

#include "platform/xll/XlCall.h"
#include "vrnoExcel/value/XlValue.h"

#include <QDialog>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
// Answers xlGetHwnd through both host entry points with a handle the test sets, so that the window
// queries find real widgets by their winId. g_handle and g_refuse are shared by the tests and
// steer both entry points; a test sets the handle before it queries, and g_refuse has to be put
// back or later queries find nothing.
quint64 g_handle = 0;
bool g_refuse = false;
}  // namespace

extern "C" __attribute__((visibility("default"))) int Excel4v(int xlfn, LPXLOPER result, int, LPXLOPER[])
{
    if (xlfn != xlGetHwnd || g_refuse)
        return xlretFailed;
    result->xltype = xltypeInt;
    // Bits above the low 16 are lost, as the Excel 4 result has just a short; 0xFFFE goes out as
    // -2 and the query turns it back through WORD.
    result->val.w = short(g_handle & 0xFFFF);
    return xlretSuccess;
}

extern "C" __attribute__((visibility("default"))) int MdCallBack12(int xlfn, int, LPXLOPER12[], LPXLOPER12 result)
{
    if (xlfn != xlGetHwnd || g_refuse)
        return xlretFailed;
    result->xltype = xltypeInt;
    result->val.w = int(g_handle);
    return xlretSuccess;
}

TEST(XlWindows, TheMainWindowIsFoundInBothModesAndNotWhenTheHostRefuses)
{
    QWidget other;
    other.setProperty(kXlWindowClassProperty, QStringLiteral("XLDESK"));
    QWidget main;
    main.setProperty(kXlWindowClassProperty, QStringLiteral("XLMAIN"));
    g_handle = quint64(main.winId());
    (void)other.winId();
    for (bool twelve : {false, true}) {
        XlSetExcel12Mode(twelve);
        EXPECT_EQ(GetExcelHwnd(), &main) << twelve;
    }
    // The loop has left Excel 12 mode on, so this refusal comes from MdCallBack12.
    g_refuse = true;
    EXPECT_EQ(GetExcelHwnd(), nullptr);
    g_refuse = false;
    main.setProperty(kXlWindowClassProperty, QStringLiteral("Other"));
    XlSetExcel12Mode(false);
    EXPECT_EQ(GetExcelHwnd(), nullptr) << "the low bits alone need the class";
}

TEST(XlWindows, AnOpenDialogOfTheHostCountsWithAnyCaptionOrItsOwn)
{
    QWidget main;
    main.setProperty(kXlWindowClassProperty, QStringLiteral("XLMAIN"));
    g_handle = quint64(main.winId());
    // The parent makes main the dialog's owner, whose low 16 handle bits the query compares.
    QDialog replace(&main);
    // The first 11 characters, compared ignoring case, make it a dialog of the host; the 9 does
    // not count.
    replace.setProperty(kXlWindowClassProperty, QStringLiteral("bosa_sdm_XL9"));
    replace.setWindowTitle(QStringLiteral("Replace"));
    EXPECT_FALSE(IsExcelDialogOpen()) << "not shown yet";
    replace.show();
    struct Case {
        const char* caption;
        bool open;
    };
    for (const Case& c : {Case{"", true}, Case{"replace", true}, Case{"Find", false}})
        EXPECT_EQ(IsExcelDialogOpen(QString::fromLatin1(c.caption)), c.open) << c.caption;
    EXPECT_TRUE(IsExcelDialogOpen());
    replace.setWindowTitle(QString());
    EXPECT_FALSE(IsExcelDialogOpen(QStringLiteral("Replace"))) << "a dialog without a caption";
    EXPECT_TRUE(IsExcelDialogOpen());
    replace.setProperty(kXlWindowClassProperty, QStringLiteral("NUIDialog"));
    EXPECT_FALSE(IsExcelDialogOpen());
    replace.hide();
}
