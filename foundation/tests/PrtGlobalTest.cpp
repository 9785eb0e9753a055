// Printer choices as blocks: paper names by code and by page size, device-name blocks byte
// by byte, device modes of a printer, the set-up dialog's printer line and orientation, and
// control rectangles in a dialog.
#include "foundation/PaperNames.h"
#include "foundation/widgets/DlgItemRect.h"
#include "foundation/widgets/PrtBase.h"
#include "foundation/widgets/PrtDlgInit.h"
#include "foundation/widgets/PrtGlobal.h"

#include <QGroupBox>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// PDF output needs no installed printer, and the file name is what later shows up as the output
// text of the device names. The printer is returned by pointer because QPrinter cannot be copied.
std::unique_ptr<QPrinter> PdfPrinter(QPageSize::PageSizeId size, QPageLayout::Orientation orient)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QStringLiteral("/tmp/sheet.pdf"));
    printer->setPageSize(QPageSize(size));
    printer->setPageOrientation(orient);
    return printer;
}

}  // namespace

TEST(PaperNames, ByCode)
{
    // The cases cover both ends of the code range, a gap inside it and values outside it. A code
    // without a paper gives "Unknown", also when it is negative or far too large.
    const struct {
        int code;
        const char* name;
    } cases[] = {
        {1, "Letter, 8 1/2- by 11-inches"},
        {3, "Tabloid, 11- by 17-inches"},
        {5, "Legal, 8 1/2- by 14-inches"},
        {9, "A4 sheet, 210- by 297-millimeters"},
        {15, "Quarto, 215- by 275-millimeter paper"},
        {118, "PRC Envelope #10 Rotated, 458- by 324-millimeters"},
        {48, "Unknown"},  // reserved
        {0, "Unknown"},
        {119, "Unknown"},
        {9999, "Unknown"},
        {-1, "Unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPaperSizeName(c.code), QString::fromLatin1(c.name)) << c.code;
}

TEST(PaperNames, BySize)
{
    // The code comes from the recognised page size, not from how the object was made. A custom or
    // invalid size gives 0, which GetPaperSizeName in turn names "Unknown".
    const struct {
        QPageSize size;
        int code;
    } cases[] = {
        {QPageSize(QPageSize::A4), 9},
        {QPageSize(QPageSize::Letter), 1},
        {QPageSize(QPageSize::Legal), 5},
        {QPageSize(QPageSize::Tabloid), 3},
        {QPageSize(QPageSize::A3), 8},
        // A size of points that matches A4 is A4.
        {QPageSize(QSize(595, 842), QString(), QPageSize::FuzzyMatch), 9},
        // A custom size has no code.
        {QPageSize(QSizeF(123, 77), QPageSize::Millimeter), 0},
        {QPageSize(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PaperCodeOfSize(c.size), c.code) << c.size.name().toStdString();
}

TEST(PrtGlobal, DevNamesBlockLayoutAndCopies)
{
    CRPrtGlobal names;
    EXPECT_TRUE(names.IsEmpty());
    QString text;
    EXPECT_FALSE(names.GetDevice(text));
    names.SetDevNames(QStringLiteral("winspool"), QStringLiteral("Plotter"), QStringLiteral("LPT1:"));
    const QByteArray& b = names.GetBlock();
    // The block starts with four 16-bit offsets, 8 bytes in all. The texts follow with their
    // closing zeros: 8 + 1, 7 + 1 and 5 + 1 bytes, which makes 31.
    ASSERT_EQ(b.size(), 8 + 9 + 8 + 6);
    // Driver, device and output start at 8, 17 and 25. Only the low byte of each little-endian
    // offset is compared, which is enough for values this small.
    EXPECT_EQ(b[0], 8);
    EXPECT_EQ(b[2], 9 + 8);
    EXPECT_EQ(b[4], 10 + 8 + 7);
    EXPECT_EQ(b[6], 0);
    // The length of 23 is given because the text contains zeros; without it the byte array would
    // end after "winspool".
    EXPECT_EQ(b.mid(8), QByteArray("winspool\0Plotter\0LPT1:\0", 23));
    ASSERT_TRUE(names.GetDriver(text));
    EXPECT_EQ(text, "winspool");
    ASSERT_TRUE(names.GetDevice(text));
    EXPECT_EQ(text, "Plotter");
    ASSERT_TRUE(names.GetOutput(text));
    EXPECT_EQ(text, "LPT1:");

    // A copy ends with the text at the largest offset, whatever lies beyond.
    CRPrtGlobal copy;
    ASSERT_TRUE(copy.CopyDevNames(b + QByteArray("trailing")));
    EXPECT_EQ(copy.GetBlock(), b);
    // Offsets past the block, or a text without its end, are refused and nothing is held.
    QByteArray broken = b;
    // 200 lies beyond the 31 bytes of the block. The copy drops what it held from the call before,
    // so a failed copy never leaves the old names behind.
    broken[4] = char(200);
    EXPECT_FALSE(copy.CopyDevNames(broken));
    EXPECT_TRUE(copy.IsEmpty());
    // Taking off the last byte removes the zero that closes "LPT1:". The two bytes in the next
    // call are too short even for the four offsets.
    EXPECT_FALSE(copy.CopyDevNames(b.left(b.size() - 1)));
    EXPECT_FALSE(copy.CopyDevNames(QByteArray("\x08\x00", 2)));

    // Detach hands the block to the caller and leaves the object empty; Attach gives the block to
    // another object, which can read its texts as before.
    const QByteArray taken = names.Detach();
    EXPECT_TRUE(names.IsEmpty());
    copy.Attach(taken);
    ASSERT_TRUE(copy.GetOutput(text));
    EXPECT_EQ(text, "LPT1:");
}

TEST(PrtGlobal, DevModeOfAPrinterGivesItsPaperName)
{
    const auto printer = PdfPrinter(QPageSize::A4, QPageLayout::Landscape);
    const CRPrtGlobal mode = CRPrtGlobal::DevModeOf(*printer);
    const DEVMODE* dm = mode.GetDevMode();
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(dm->dmPaperSize, 9);
    EXPECT_EQ(dm->dmOrientation, DMORIENT_LANDSCAPE);
    // Width and length are in tenths of a millimetre and describe the upright sheet, 210 by 297,
    // even though the printer is set to landscape. The turn is told by dmOrientation alone.
    EXPECT_EQ(dm->dmPaperWidth, 2100);
    EXPECT_EQ(dm->dmPaperLength, 2970);
    EXPECT_STREQ(dm->dmDeviceName, "PDF");
    EXPECT_EQ(mode.GetPaperName(), "A4 sheet, 210- by 297-millimeters");
    // A device mode is no device names, and device names no device mode.
    QString text;
    // One class holds both kinds of block, so a getter for the other kind must give null or
    // "Unknown" and not read the bytes as what they are not.
    CRPrtGlobal names = CRPrtGlobal::DevNamesOf(*printer);
    EXPECT_EQ(names.GetDevMode(), nullptr);
    EXPECT_EQ(names.GetPaperName(), "Unknown");

    // Copies keep the record and its driver bytes, and refuse a block shorter than it says.
    QByteArray block = mode.GetBlock();
    DEVMODE withExtra;
    // The record is copied into a variable, changed there and turned back into bytes, so no record
    // pointer into the byte array is needed.
    std::memcpy(&withExtra, block.constData(), sizeof withExtra);
    // dmDriverExtra says how many driver bytes follow the record. With 4, "abcd" belongs to the
    // block and "XY" is left out of the copy.
    withExtra.dmDriverExtra = 4;
    block = QByteArray(reinterpret_cast<const char*>(&withExtra), sizeof withExtra) + QByteArray("abcdXY");
    CRPrtGlobal copy;
    ASSERT_TRUE(copy.CopyDevMode(block));
    EXPECT_EQ(copy.GetBlock().size(), int(sizeof(DEVMODE)) + 4);
    EXPECT_EQ(copy.GetBlock().right(4), "abcd");
    // Two of the four promised driver bytes are missing here, so the copy is refused and the
    // object is left empty.
    EXPECT_FALSE(copy.CopyDevMode(block.left(int(sizeof(DEVMODE)) + 2)));
    EXPECT_TRUE(copy.IsEmpty());
    // The cast chooses the overload that takes a pointer to the record. Null is refused there like
    // a block that is too short.
    EXPECT_FALSE(copy.CopyDevMode(static_cast<const DEVMODE*>(nullptr)));
    EXPECT_TRUE(copy.CopyDevMode(mode.GetDevMode()));
    EXPECT_EQ(copy.GetPaperName(), "A4 sheet, 210- by 297-millimeters");

    const auto custom = PdfPrinter(QPageSize::A4, QPageLayout::Portrait);
    // The custom size replaces A4 after the printer was set up, so the code of the earlier size
    // must not linger in the mode.
    custom->setPageSize(QPageSize(QSizeF(123, 77), QPageSize::Millimeter));
    EXPECT_EQ(CRPrtGlobal::DevModeOf(*custom).GetPaperName(), "Unknown");
}

TEST(PrtGlobal, DefaultPrinterIsTheProgramsChoice)
{
    // No choice was made yet; without an installed printer there is no default.
    CRPrtGlobal names, mode;
    // The program's printer is kept outside the test's own objects, so this test needs a start in
    // which no choice has been made yet.
    ASSERT_EQ(GetAppPrinter(), nullptr);
    // Where printers are installed the result depends on the machine, so the failure is expected
    // only when the list is empty.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        EXPECT_FALSE(names.GetDefaultPrinter(mode));
    }
    EXPECT_FALSE(mode.LoadDevMode(QStringLiteral("No Such Printer")));
    EXPECT_TRUE(mode.IsEmpty());

    // The printer passed in is destroyed at the end of this statement. The checks below therefore
    // also show that the choice does not depend on that object staying alive.
    SetAppPrinter(*PdfPrinter(QPageSize::Letter, QPageLayout::Portrait));
    ASSERT_TRUE(names.GetDefaultPrinter(mode));
    QString text;
    ASSERT_TRUE(names.GetDevice(text));
    EXPECT_EQ(text, "PDF");
    ASSERT_TRUE(names.GetOutput(text));
    // For a PDF printer the output text is the file name, where a device would have its port.
    EXPECT_EQ(text, "/tmp/sheet.pdf");
    EXPECT_EQ(mode.GetPaperName(), "Letter, 8 1/2- by 11-inches");
    ASSERT_NE(mode.GetDevMode(), nullptr);
    EXPECT_EQ(mode.GetDevMode()->dmOrientation, DMORIENT_PORTRAIT);
}

TEST(PrtDlgInit, PrinterLineAndOrientationFollowThePrinter)
{
    const auto printer = PdfPrinter(QPageSize::A4, QPageLayout::Landscape);
    CRPrtDlgInit dlg;
    // -1 stands for no orientation chosen, 0 for portrait and 1 for landscape.
    EXPECT_EQ(dlg.m_nOrient, -1);
    // The printer must be set before show, because the printer line and the orientation are filled
    // in from it when the dialog appears.
    dlg.m_pPrinter = printer.get();
    dlg.show();
    EXPECT_EQ(dlg.m_strPrinter, "PDF on /tmp/sheet.pdf");
    EXPECT_EQ(dlg.m_nOrient, 1);
    // The controls carry their numeric id as object name, which is how they are found here.
    auto* line = dlg.findChild<QLabel*>(QString::number(CRPrtDlgInit::IdcPrinter));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "PDF on /tmp/sheet.pdf");
    auto* portrait = dlg.findChild<QRadioButton*>(QString::number(CRPrtDlgInit::IdcPortrait));
    auto* landscape = dlg.findChild<QRadioButton*>(QString::number(CRPrtDlgInit::IdcLandscape));
    ASSERT_NE(portrait, nullptr);
    ASSERT_NE(landscape, nullptr);
    EXPECT_TRUE(landscape->isChecked());

    // Choosing portrait turns the printer's paper.
    portrait->click();
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(dlg.m_nOrient, 0);
    EXPECT_TRUE(portrait->isChecked());
    landscape->click();
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(dlg.m_nOrient, 1);

    // Without a printer the fields stay as they are.
    CRPrtDlgInit bare;
    // With no printer neither button is checked, in line with the orientation of -1.
    bare.show();
    EXPECT_EQ(bare.m_nOrient, -1);
    EXPECT_TRUE(bare.m_strPrinter.isEmpty());
    EXPECT_FALSE(bare.findChild<QRadioButton*>(QString::number(CRPrtDlgInit::IdcPortrait))->isChecked());
}

TEST(DlgItemRect, ControlRectangleInTheDialogsCoordinates)
{
    QWidget dlg;
    auto* layout = new QVBoxLayout(&dlg);
    layout->setContentsMargins(7, 11, 7, 7);
    // The button sits inside the group and not directly in the dialog, so its own position is
    // relative to the group and the result has to be converted.
    auto* group = new QGroupBox(QStringLiteral("Group"), &dlg);
    layout->addWidget(group);
    auto* inner = new QVBoxLayout(group);
    auto* button = new QPushButton(QStringLiteral("Go"), group);
    // The lookup goes by object name: id 1105 finds the widget named "1105".
    button->setObjectName(QStringLiteral("1105"));
    inner->addWidget(button);
    dlg.resize(200, 120);
    dlg.show();

    RECT r{1, 2, 3, 4};
    ASSERT_TRUE(GetDlgItemRectInParent(&dlg, 1105, r));
    // Adding the two positions gives the expected corner, as the group is a direct child of the
    // dialog and the button a direct child of the group.
    const QPoint at = group->pos() + button->pos();
    EXPECT_EQ(r.left, at.x());
    EXPECT_EQ(r.top, at.y());
    EXPECT_EQ(r.Width(), button->width());
    EXPECT_EQ(r.Height(), button->height());
    // The group starts at the top margin of 11, so the button must lie lower. A rectangle left in
    // the group's coordinates could fail here.
    EXPECT_GT(r.top, 11);

    const RECT before = r;
    // No control has id 1106. The rectangle keeps its earlier values on failure, and a null dialog
    // is refused in the same way.
    EXPECT_FALSE(GetDlgItemRectInParent(&dlg, 1106, r));
    EXPECT_EQ(r, before);
    EXPECT_FALSE(GetDlgItemRectInParent(nullptr, 1105, r));
}

namespace {

// "8 1/2" or "11.69" as a number.
double Measure(const QString& text)
{
    // "8 1/2" splits into "8" and "1/2", giving 8 + 0.5 = 8.5. "11.69" stays one part and is
    // converted as it is.
    const QStringList parts = text.split(QLatin1Char(' '));
    double v = parts[0].toDouble();
    if (parts.size() > 1) {
        const QStringList frac = parts[1].split(QLatin1Char('/'));
        v += frac[0].toDouble() / frac[1].toDouble();
    }
    return v;
}

}  // namespace

TEST(PaperNames, EveryPageSizeWithACodeHasTheSizeItsNameSays)
{
    // The groups capture width, height and unit. "Letter, 8 1/2- by 11-inches" gives "8 1/2", "11"
    // and "inch"; the unit then decides in which measure the page size is fetched.
    const QRegularExpression dims(
        QStringLiteral("(\\d+(?:\\.\\d+)?(?: \\d/\\d)?)-? (?:by|x) (\\d+(?:\\.\\d+)?(?: \\d/\\d)?)-(inch|millimeter)"));
    int compared = 0;
    for (int i = 0; i <= int(QPageSize::LastPageSize); ++i) {
        const auto id = QPageSize::PageSizeId(i);
        const int code = PaperCodeOfSize(QPageSize(id));
        // The JIS B4 and the Tabloid Extra of the page-size library are a few millimetres
        // off the sizes the names give those codes.
        if (code == 0 || code == 12 || code == 52)
            continue;
        const QString name = GetPaperSizeName(code);
        const QRegularExpressionMatch m = dims.match(name);
        // Names that carry no measures cannot be compared and are passed over without being
        // counted.
        if (!m.hasMatch())
            continue;
        const bool inch = m.captured(3) == QLatin1String("inch");
        const QSizeF size = QPageSize::size(id, inch ? QPageSize::Inch : QPageSize::Millimeter);
        const double w = Measure(m.captured(1)), h = Measure(m.captured(2));
        // The tolerance is in the unit of the name: 0.05 inch is about 1.3 millimetres, close to
        // the 1.5 allowed for metric names. It absorbs the rounding in names and page sizes.
        const double tol = inch ? 0.05 : 1.5;
        const bool same = std::abs(size.width() - w) <= tol && std::abs(size.height() - h) <= tol;
        // A name may give the sides in the other order than the page-size library does, so a match
        // with the sides swapped counts as well.
        const bool turned = std::abs(size.width() - h) <= tol && std::abs(size.height() - w) <= tol;
        EXPECT_TRUE(same || turned) << QPageSize::name(id).toStdString() << " has code " << code << ", "
                                    << name.toStdString();
        ++compared;
    }
    // The loop skips sizes without a code or measures, so it could pass without comparing
    // anything. This lower limit keeps it meaningful.
    EXPECT_GT(compared, 60);
    // The last two lines check one larger sheet that has a code and one that has none.
    EXPECT_EQ(PaperCodeOfSize(QPageSize(QPageSize::AnsiC)), 24);
    EXPECT_EQ(PaperCodeOfSize(QPageSize(QPageSize::ArchD)), 0);
}
