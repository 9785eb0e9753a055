// Window placements and window settings, combos from tables, tooltip texts and the printer's
// orientation, under the offscreen platform.
#include "foundation/Prefs.h"
#include "foundation/ScreenFns.h"
#include "foundation/widgets/ComboTable.h"
#include "foundation/widgets/PrinterOrient.h"
#include "foundation/widgets/ToolTipText.h"
#include "foundation/widgets/WndPlacement.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"

#include <QComboBox>
#include <QFile>
#include <QPrinter>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Checks that window state survives the way through the settings, and that the small widget
// helpers fill, select, wrap and turn as their callers expect. The window tests share a
// preferences object over the current user's hive, which is deleted before each test. They either
// store a window and inspect the text written, or write a text or placement by hand and apply it
// to a window. The combo, tooltip and printer tests use no settings and stand alone.
class WindowPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { QFile::remove(RReg::HiveFile(RRegRoot::CurrentUser)); }
    // Members are built before SetUp runs, so the hive file is removed while this object already
    // exists; it has to work with a hive that starts out missing.
    CRPrefsReg prefs{"Software\\Veltrano\\Test\\Preferences", KEY_WOW64_32KEY};
};

TEST_F(WindowPrefsTest, PlacementRoundTripsThroughTheSettings)
{
    QWidget window;
    window.setGeometry(40, 50, 300, 200);
    window.show();
    ASSERT_TRUE(prefs.SaveWndPlace("Main/WndPlace", &window));
    QString text;
    prefs.ReadStr("Main/WndPlace", text);
    // The fields are flags, show command, minimised point, maximised point and normal rectangle.
    // The rectangle is stored by its edges, not its size: 40 + 300 = 340 and 50 + 200 = 250.
    EXPECT_EQ(text, "0;1;-1;-1;-1;-1;40;50;340;250");

    QWidget other;
    ASSERT_TRUE(prefs.RestoreWndPlace("Main/WndPlace", &other, TRUE));
    EXPECT_EQ(other.geometry(), QRect(40, 50, 300, 200));
    // The second window was never shown by the test, so being visible proves that restoring also
    // shows it.
    EXPECT_TRUE(other.isVisible());
    EXPECT_FALSE(prefs.RestoreWndPlace("Missing/WndPlace", &other, TRUE));
}

TEST_F(WindowPrefsTest, MaximisedWindowsKeepTheirNormalRectangle)
{
    QWidget window;
    window.setGeometry(10, 20, 200, 100);
    window.show();
    // From here the window's own geometry is the maximised one, so the placement has to take the
    // normal rectangle from elsewhere: 10 + 200 = 210 and 20 + 100 = 120.
    window.showMaximized();
    WINDOWPLACEMENT place;
    ASSERT_TRUE(GetWindowPlacement(&window, &place));
    EXPECT_EQ(place.showCmd, UINT(SW_SHOWMAXIMIZED));
    EXPECT_EQ(place.rcNormalPosition, (RECT{10, 20, 210, 120}));

    QWidget other;
    ASSERT_TRUE(SetWindowPlacement(&other, place));
    EXPECT_TRUE(other.isMaximized());
    // Leaving the maximised state reveals whether the normal rectangle was handed over as well,
    // and not just the show command.
    other.showNormal();
    EXPECT_EQ(other.geometry(), QRect(10, 20, 200, 100));
    EXPECT_FALSE(GetWindowPlacement(nullptr, &place));
}

TEST_F(WindowPrefsTest, MinimisedPlacementRestoresNormalWithTheNoMinimizeFlag)
{
    WINDOWPLACEMENT place;
    place.showCmd = SW_SHOWMINIMIZED;
    place.rcNormalPosition = {0, 0, 120, 80};
    // Writing the placement directly stores a minimised state without needing a window that is
    // really minimised.
    prefs.WriteWndPlace("Dlg/WndPlace", place);
    QWidget window;
    ASSERT_TRUE(prefs.RestoreWndPlace("Dlg/WndPlace", &window, TRUE));
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.size(), QSize(120, 80));
}

TEST_F(WindowPrefsTest, PositionsAndSizesAsIntPairs)
{
    QWidget window;
    window.setGeometry(70, 80, 150, 90);
    ASSERT_TRUE(prefs.WriteWndPos("Dlg/Pos", &window));
    ASSERT_TRUE(prefs.WriteWndSize("Dlg/Size", &window));
    QString pos, size;
    prefs.ReadStr("Dlg/Pos", pos);
    prefs.ReadStr("Dlg/Size", size);
    // The expected texts are built from the position and size including the frame, so they hold
    // whatever frame the platform draws.
    EXPECT_EQ(pos, QString("%1;%2").arg(window.pos().x()).arg(window.pos().y()));
    EXPECT_EQ(size, QString("%1;%2").arg(window.frameGeometry().width()).arg(window.frameGeometry().height()));
}

TEST_F(WindowPrefsTest, StoredPositionsAndSizesStayOnTheScreen)
{
    const RECT work = GetWorkAreaNear(0, 0);
    // The windows below reach at most 60 + 300 = 360 to the right, so a narrower work area would
    // move them and spoil the exact positions expected.
    ASSERT_GT(work.Width(), 400);
    QWidget window;
    window.resize(200, 100);
    prefs.WriteStr("Dlg/Pos", "30;40");
    ASSERT_TRUE(prefs.ReadWndPos("Dlg/Pos", &window));
    EXPECT_EQ(window.pos(), QPoint(30, 40));
    EXPECT_EQ(window.size(), QSize(200, 100));
    prefs.WriteStr("Dlg/Pos", "50000;-50000");
    ASSERT_TRUE(prefs.ReadWndPos("Dlg/Pos", &window));
    // The far-off position is pulled back until the full width of 200 fits at the right edge, and
    // the negative top is raised to the top of the work area.
    EXPECT_EQ(window.pos(), QPoint(work.right - 200, work.top));
    EXPECT_FALSE(prefs.ReadWndPos("Dlg/None", &window));

    prefs.WriteStr("Dlg/Size", "300;150");
    ASSERT_TRUE(prefs.ReadWndSize("Dlg/Size", 10, 20, &window, FALSE));
    EXPECT_EQ(window.geometry(), QRect(10, 20, 300, 150));
    // Without a stored size the call returns false, yet the last argument TRUE still moves the
    // window to the given point and keeps its size. With FALSE, as in the next call, the window
    // stays where it is.
    EXPECT_FALSE(prefs.ReadWndSize("Dlg/NoSize", 60, 70, &window, TRUE));
    EXPECT_EQ(window.geometry(), QRect(60, 70, 300, 150));
    EXPECT_FALSE(prefs.ReadWndSize("Dlg/NoSize", 5, 5, &window, FALSE));
    EXPECT_EQ(window.pos(), QPoint(60, 70));
}

TEST(ComboTableTest, FillsWithIndexesAndSelectsByData)
{
    // The nullptr ends the table, so it must stay last; the three texts before it get the data 0,
    // 1 and 2.
    static const char* const texts[] = {"Portrait", "Landscape", "Auto", nullptr};
    QComboBox combo;
    combo.addItem("old");
    FillComboFromTable(&combo, texts);
    // Three entries, not four: filling removes what the combo held before.
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(1), "Landscape");
    EXPECT_EQ(combo.itemData(2).toInt(), 2);
    EXPECT_EQ(SelectComboByData(&combo, 2), 2);
    EXPECT_EQ(combo.currentIndex(), 2);
    // Data that is not found gives -1 and leaves the selection alone, so the current index stays
    // 2.
    EXPECT_EQ(SelectComboByData(&combo, 7), -1);
    EXPECT_EQ(combo.currentIndex(), 2);
}

TEST(ToolTipTextTest, LongTextsWrapAtTheMaximumWidth)
{
    QString tip = "untouched";
    EXPECT_FALSE(FillToolTipText(&tip, "", 200));
    EXPECT_EQ(tip, "untouched");
    EXPECT_TRUE(FillToolTipText(&tip, "Short", 200));
    EXPECT_EQ(tip, "Short");
    // The text holds markup characters and a line break, to show that both are converted once the
    // tip becomes a table.
    const QString longText = QString("Wall <A> & more ").repeated(40) + "\nsecond line";
    // A width of 0 turns wrapping off, so even this long text comes back unchanged and unescaped.
    EXPECT_TRUE(FillToolTipText(&tip, longText, 0));
    EXPECT_EQ(tip, longText);
    EXPECT_TRUE(FillToolTipText(&tip, longText, 200));
    EXPECT_TRUE(tip.startsWith("<table width=\"200\">"));
    EXPECT_TRUE(tip.contains("Wall &lt;A&gt; &amp; more"));
    EXPECT_TRUE(tip.contains("<br>second line"));
}

TEST(PrinterOrientTest, OrientationIsReadAndChanged)
{
    QPrinter printer;
    // Output to a PDF file lets the test run on a machine without a printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(vrnotest::MakeTempFolder("prt") + "/out.pdf");
    // The value -1 counts as true, so the check below fails if the call reports success without
    // writing the variable.
    BOOL landscape = -1;
    ASSERT_TRUE(GetPrinterOrientation(&printer, &landscape));
    EXPECT_FALSE(landscape);
    ASSERT_TRUE(SetPrinterOrientation(&printer, TRUE));
    ASSERT_TRUE(GetPrinterOrientation(&printer, &landscape));
    EXPECT_TRUE(landscape);
    // Asking for the orientation already set is a success, not an error.
    EXPECT_TRUE(SetPrinterOrientation(&printer, TRUE));
    EXPECT_FALSE(GetPrinterOrientation(nullptr, &landscape));
    EXPECT_FALSE(SetPrinterOrientation(nullptr, TRUE));
}

}  // namespace
