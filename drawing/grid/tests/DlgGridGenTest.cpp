// The grid drawing dialog: its lists and refreshed fields, the checks of OK, the file prompt,
// the remembered choices and the TIFF file it writes.
#include "drawing/grid/DlgGridGen.h"

#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/tests/FreshPrefs.h"
#include "platform/testing/TestEnv.h"
#include "model/projects/SbvProj.h"
#include "standards/dialogs/tests/ScaleSites.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <tiffio.h>

namespace {

using vrnotest::AnswerFileDialog;

// The starting values cannot pass for a good file: width and height are 0, and photometric starts
// at 9 because PHOTOMETRIC_MINISWHITE is 0, so a tag that was not read does not look like the
// expected one.
struct RTiffRead {
    uint32_t width = 0, height = 0;
    uint16_t bits = 0, photometric = 9;
    float xres = 0;
    QImage pixels;  // index 1 black
};

// Reads the file back through libtiff rather than through the code under test. A file that cannot
// be opened gives the starting values and a null image, so the caller's size checks fail instead
// of the read crashing.
RTiffRead ReadTiff(const QString& path)
{
    RTiffRead out;
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "r");
    if (!tif)
        return out;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &out.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &out.height);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &out.bits);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &out.photometric);
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &out.xres);
    // Format_Mono packs eight pixels to a byte and pads rows to 32 bits. A sheet width is a
    // multiple of 32, so a scan line fills an image row exactly: 2208 pixels are 276 bytes.
    out.pixels = QImage(int(out.width), int(out.height), QImage::Format_Mono);
    for (uint32_t y = 0; y < out.height; ++y)
        TIFFReadScanline(tif, out.pixels.scanLine(int(y)), y, 0);
    TIFFClose(tif);
    return out;
}

// Each test gets fresh preferences, three scales held in memory, a temporary project folder and a
// dialog that is built but not yet shown. A test that needs the project hands it over with
// SetProject before show.
class DlgGridGenTest : public FreshPrefsTest {
protected:
    void SetUp() override
    {
        FreshPrefsTest::SetUp();
        m_scales.Add(QStringLiteral("1/4 Inch = 1 Foot"), 0.25, ScaleInch, 1, ScaleFoot);
        m_scales.Add(QStringLiteral("1/8 Inch = 1 Foot"), 0.125, ScaleInch, 1, ScaleFoot);
        m_scales.Add(QStringLiteral("1 Inch = 10 Feet"), 1, ScaleInch, 10, ScaleFoot);
        m_folder = vrnotest::MakeTempFolder();
        m_proj.Folder = m_folder;
        m_proj.ProjID = QStringLiteral("7");
        // Built last, because the dialog is given a pointer to m_scales, which has to be filled by
        // the time the scale list is read.
        m_dlg = std::make_unique<CDlgGridGen>(nullptr, CDlgGridGen::Idd, &m_scales);
    }
    void TearDown() override
    {
        // The dialog goes first, while the preferences and scales it works with are still in
        // place.
        m_dlg.reset();
        FreshPrefsTest::TearDown();
    }

    template <class W>
    W* Ctl(int id) const
    {
        // The cast gives null when the id belongs to another kind of widget, and the tests use the
        // result unchecked, so the type asked for must match the control.
        return qobject_cast<W*>(m_dlg->GetControl(id));
    }
    QComboBox* Combo(int id) const { return Ctl<QComboBox>(id); }
    QLineEdit* Edit(int id) const { return Ctl<QLineEdit>(id); }
    // Chooses an item as the user does.
    void Choose(int id, const QString& text) const
    {
        QComboBox* combo = Combo(id);
        const int n = combo->findText(text);
        // A failed ASSERT returns from this function only, which must therefore be void; the
        // calling test carries on with the old selection.
        ASSERT_GE(n, 0) << text.toStdString();
        combo->setCurrentIndex(n);
        // Qt emits activated only for a user's choice and not for setCurrentIndex, so the signal
        // is sent by hand to make the dialog react.
        emit combo->activated(n);
    }
    // 10-foot squares on an A landscape sheet, 0.50 margin, full lines at 200 dpi.
    void FillGood() const
    {
        // The scale comes first because the size list stays disabled until one is chosen.
        Choose(CDlgGridGen::IdcScale, QStringLiteral("1 Inch = 10 Feet"));
        Choose(CDlgGridGen::IdcSize, QStringLiteral("A - Landscape (11w x 8.5h)"));
        Choose(CDlgGridGen::IdcMargin, QStringLiteral("0.50"));
        Edit(CDlgGridGen::IdcGridSize)->setText(QStringLiteral("10"));
        Choose(CDlgGridGen::IdcStyle, QStringLiteral("Full Grid Lines"));
        Choose(CDlgGridGen::IdcDpi, QStringLiteral("200"));
    }
    // The remembered choices as one raw string, empty as long as no dialog has stored anything.
    static QString Stored()
    {
        QString text;
        GetAppPrefs()->ReadStr(RPref::DlgGridGenVal, text);
        return text;
    }

    RMemStdScales m_scales;
    RMsgBoxRecorder m_boxes;
    QString m_folder;
    CSbvProj m_proj;
    std::unique_ptr<CDlgGridGen> m_dlg;
};

TEST_F(DlgGridGenTest, OpensWithTheListsAndNothingChosen)
{
    m_dlg->show();
    EXPECT_EQ(Combo(CDlgGridGen::IdcScale)->count(), 3);
    EXPECT_EQ(Combo(CDlgGridGen::IdcScale)->itemText(1), QLatin1String("1/8 Inch = 1 Foot"));
    EXPECT_EQ(Combo(CDlgGridGen::IdcSize)->count(), 23);
    EXPECT_EQ(Combo(CDlgGridGen::IdcMargin)->count(), 9);
    EXPECT_EQ(Combo(CDlgGridGen::IdcStyle)->count(), 3);
    EXPECT_EQ(Combo(CDlgGridGen::IdcDpi)->count(), 11);
    EXPECT_EQ(Combo(CDlgGridGen::IdcScale)->currentIndex(), -1);
    // No scale: no size can be chosen yet, and without a project nothing is added.
    EXPECT_FALSE(Combo(CDlgGridGen::IdcSize)->isEnabled());
    EXPECT_FALSE(Ctl<QCheckBox>(CDlgGridGen::IdcAddToProj)->isEnabled());
    EXPECT_EQ(Ctl<QSpinBox>(CDlgGridGen::IdcThickness)->value(), 1);
    // Only the fixed part of the label shows, since the unit after it comes from the scale.
    EXPECT_EQ(Ctl<QLabel>(CDlgGridGen::IdcPaperUnit)->text(), QLatin1String("Ht  "));
}

TEST_F(DlgGridGenTest, ChoicesShowSizesTotalsAndUnits)
{
    m_dlg->SetProject(&m_proj);
    m_dlg->show();
    EXPECT_TRUE(Ctl<QCheckBox>(CDlgGridGen::IdcAddToProj)->isEnabled());
    Choose(CDlgGridGen::IdcScale, QStringLiteral("1/8 Inch = 1 Foot"));
    EXPECT_TRUE(Combo(CDlgGridGen::IdcSize)->isEnabled());
    Choose(CDlgGridGen::IdcSize, QStringLiteral("A - Landscape (11w x 8.5h)"));
    EXPECT_EQ(Edit(CDlgGridGen::IdcCustomWidth)->text(), QLatin1String("11.0"));
    EXPECT_EQ(Edit(CDlgGridGen::IdcCustomHeight)->text(), QLatin1String("8.5"));
    EXPECT_TRUE(Edit(CDlgGridGen::IdcCustomWidth)->isReadOnly());
    // A sheet size alone gives no totals: the margin has to be known before the usable area can be
    // converted.
    EXPECT_TRUE(Edit(CDlgGridGen::IdcTotalWidth)->text().isEmpty());
    Choose(CDlgGridGen::IdcMargin, QStringLiteral("0.50"));
    // The margin comes off both sides before scaling: 11 - 2 × 0.50 = 10 inches, and at 1/8 inch
    // to the foot that is 80 feet. The height gives (8.5 - 1) × 8 = 60.
    EXPECT_EQ(Edit(CDlgGridGen::IdcTotalWidth)->text(), QLatin1String("80.0"));
    EXPECT_EQ(Edit(CDlgGridGen::IdcTotalHeight)->text(), QLatin1String("60.0"));
    EXPECT_EQ(Ctl<QLabel>(CDlgGridGen::IdcPaperUnit)->text(), QLatin1String("Ht  Inches"));
    EXPECT_EQ(Ctl<QLabel>(CDlgGridGen::IdcGridUnit)->text(), QLatin1String("Feet"));
    EXPECT_EQ(Ctl<QLabel>(CDlgGridGen::IdcTotalUnit)->text(), QLatin1String("Ht  Feet"));

    // Custom starts from the shown size and can be typed.
    Choose(CDlgGridGen::IdcSize, QStringLiteral("Custom"));
    EXPECT_FALSE(Edit(CDlgGridGen::IdcCustomWidth)->isReadOnly());
    EXPECT_EQ(Edit(CDlgGridGen::IdcCustomWidth)->text(), QLatin1String("11.0"));
    Edit(CDlgGridGen::IdcCustomWidth)->setText(QStringLiteral("21"));
    Edit(CDlgGridGen::IdcGridSize)->setText(QStringLiteral("5"));  // any grid change refreshes
    // The typed width replaces the listed one: (21 - 1) × 8 = 160 feet.
    EXPECT_EQ(Edit(CDlgGridGen::IdcTotalWidth)->text(), QLatin1String("160.0"));
}

TEST_F(DlgGridGenTest, OkRefusesWithTheMessageAndTheFocusOnTheField)
{
    // focusWidget() is null unless a window of the application is active, so the focus checks
    // below need the dialog active and not merely visible.
    ASSERT_TRUE(ShowActive(m_dlg.get()));
    m_dlg->accept();
    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("You must select a scale")});
    EXPECT_EQ(QApplication::focusWidget(), m_dlg->GetControl(CDlgGridGen::IdcScale));
    FillGood();
    Choose(CDlgGridGen::IdcSize, QStringLiteral("Custom"));
    Edit(CDlgGridGen::IdcCustomWidth)->setText(QStringLiteral("wide"));
    // The recorder keeps earlier messages, so it is emptied before each attempt to compare just
    // the new one.
    m_boxes.Clear();
    m_dlg->accept();
    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("Invalid custom drawing width")});
    EXPECT_EQ(QApplication::focusWidget(), m_dlg->GetControl(CDlgGridGen::IdcCustomWidth));
    Choose(CDlgGridGen::IdcSize, QStringLiteral("A - Landscape (11w x 8.5h)"));
    // A number, but below the smallest accepted square of 1.
    Edit(CDlgGridGen::IdcGridSize)->setText(QStringLiteral("0.5"));
    m_boxes.Clear();
    m_dlg->accept();
    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("Invalid grid size")});
    EXPECT_EQ(QApplication::focusWidget(), m_dlg->GetControl(CDlgGridGen::IdcGridSize));
    EXPECT_TRUE(m_dlg->isVisible());
    // A refused OK must leave no trace in the preferences, even though most fields were filled in
    // correctly.
    EXPECT_TRUE(Stored().isEmpty());
}

TEST_F(DlgGridGenTest, CancelledFilePromptKeepsTheDialogOpenAndStoresNothing)
{
    m_dlg->show();
    FillGood();
    // The answer is set up before accept(), because the prompt opens inside that call. An empty
    // path stands for cancelling.
    AnswerFileDialog(QString());
    m_dlg->accept();
    EXPECT_TRUE(m_dlg->isVisible());
    EXPECT_TRUE(m_dlg->GetOutputFile().isEmpty());
    EXPECT_TRUE(Stored().isEmpty());
    // Cancelling is not an error, so it brings up no message either.
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

TEST_F(DlgGridGenTest, OkWritesTheGridAsAOneBitTiffAndRemembersTheChoices)
{
    m_dlg->SetProject(&m_proj);
    m_dlg->show();
    FillGood();
    Ctl<QCheckBox>(CDlgGridGen::IdcAddToProj)->setChecked(true);
    const QString path = m_folder + QStringLiteral("/grid.tif");
    AnswerFileDialog(path);
    m_dlg->accept();
    EXPECT_EQ(m_dlg->result(), QDialog::Accepted);
    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("Generation Complete")});
    EXPECT_EQ(m_dlg->GetOutputFile(), path);
    EXPECT_TRUE(m_dlg->GetAddToProj());
    // The fields are scale name, size index, margin in hundredths, grid size, style index,
    // resolution, thickness and the add-to-project flag. A custom size puts its width and height
    // after the size index, as the restore test below shows.
    EXPECT_EQ(Stored(), QLatin1String("1 Inch = 10 Feet;0;50;10;0;200;1;1"));

    const RTiffRead tiff = ReadTiff(path);
    // 11 × 200 = 2200 pixels go up to 2208, which is 69 × 32; the height of 8.5 × 200 = 1700 goes
    // up to 1728, which is 54 × 32.
    EXPECT_EQ(tiff.width, 2208u);
    EXPECT_EQ(tiff.height, 1728u);
    EXPECT_EQ(tiff.bits, 1);
    // With this setting a 0 bit is white, so the sheet's bits, where 1 is black, can go into the
    // file without being inverted.
    EXPECT_EQ(tiff.photometric, PHOTOMETRIC_MINISWHITE);
    EXPECT_EQ(tiff.xres, 200.0f);
    // The file holds the sheet as drawn: set bits are black.
    RGridGenVals vals = m_dlg->GetValues();
    // The sheet is drawn again from the dialog's own values, whose paper size was filled in by the
    // check during accept().
    const QImage sheet = MakeGridSheet(vals);
    ASSERT_EQ(tiff.pixels.size(), sheet.size());
    int differ = 0;
    for (int y = 0; y < sheet.height(); ++y) {
        // Width / 8 covers the whole row with no padding, as the width is a multiple of 32.
        // Counting differing rows yields one failure instead of one for each row.
        if (memcmp(tiff.pixels.constScanLine(y), sheet.constScanLine(y), size_t(sheet.width() / 8)) != 0)
            ++differ;
    }
    EXPECT_EQ(differ, 0);
    // Column 300 and row 700 are both grid lines, at 100 + 200 and 100 + 3 × 200, while (250, 250)
    // lies inside a square.
    EXPECT_EQ(tiff.pixels.pixelIndex(300, 700), 1);
    EXPECT_EQ(tiff.pixels.pixelIndex(250, 250), 0);

    // The next dialog starts from these choices.
    CDlgGridGen next(nullptr, CDlgGridGen::Idd, &m_scales);
    // The project is set again because the check box is disabled without one.
    next.SetProject(&m_proj);
    next.show();
    const auto combo = [&](int id) { return qobject_cast<QComboBox*>(next.GetControl(id))->currentText(); };
    EXPECT_EQ(combo(CDlgGridGen::IdcScale), QLatin1String("1 Inch = 10 Feet"));
    EXPECT_EQ(combo(CDlgGridGen::IdcSize), QLatin1String("A - Landscape (11w x 8.5h)"));
    EXPECT_EQ(combo(CDlgGridGen::IdcMargin), QLatin1String("0.50"));
    EXPECT_EQ(combo(CDlgGridGen::IdcDpi), QLatin1String("200"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(next.GetControl(CDlgGridGen::IdcGridSize))->text(), QLatin1String("10"));
    // Totals are not among the stored fields; they are worked out again as (11 - 1) × 10 = 100
    // feet.
    EXPECT_EQ(qobject_cast<QLineEdit*>(next.GetControl(CDlgGridGen::IdcTotalWidth))->text(), QLatin1String("100.0"));
    EXPECT_TRUE(qobject_cast<QCheckBox*>(next.GetControl(CDlgGridGen::IdcAddToProj))->isChecked());
}

TEST_F(DlgGridGenTest, StoredChoicesRestoreCustomSizesAndIgnoreUnknownValues)
{
    struct Case {
        const char* stored;
        const char *scale, *size, *width, *margin, *dpi;
    };
    // The first string has ten fields because size 22 is the custom entry and carries 30 and 20
    // with it; its short name "1/8" still finds the full scale name. In the second, the scale,
    // size 40, margin 33 and resolution 250 are not in the lists, so each is left unchosen and
    // none is replaced by a neighbour.
    const Case cases[] = {
        {"1/8;22;30;20;25;4;2;300;3;0", "1/8 Inch = 1 Foot", "Custom", "30", "0.25", "300"},
        {"Gone scale;40;33;4;2;250;3;0", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The string has to be in the preferences before the dialog exists, as the dialog reads
        // its starting choices from there.
        GetAppPrefs()->WriteStr(RPref::DlgGridGenVal, QString::fromLatin1(c.stored));
        CDlgGridGen dlg(nullptr, CDlgGridGen::Idd, &m_scales);
        dlg.show();
        const auto combo = [&](int id) { return qobject_cast<QComboBox*>(dlg.GetControl(id))->currentText(); };
        EXPECT_EQ(combo(CDlgGridGen::IdcScale), QLatin1String(c.scale));
        EXPECT_EQ(combo(CDlgGridGen::IdcSize), QLatin1String(c.size));
        EXPECT_EQ(qobject_cast<QLineEdit*>(dlg.GetControl(CDlgGridGen::IdcCustomWidth))->text(),
                  QLatin1String(c.width));
        EXPECT_EQ(combo(CDlgGridGen::IdcMargin), QLatin1String(c.margin));
        EXPECT_EQ(combo(CDlgGridGen::IdcDpi), QLatin1String(c.dpi));
    }
}

TEST_F(DlgGridGenTest, ScaleDeletedMeanwhileIsReportedAndTheListRefilled)
{
    m_dlg->show();
    // Erased after show(), so the combo box still offers a scale that the list behind it no longer
    // holds. Choosing it is what uncovers the deletion.
    m_scales.scales.erase(m_scales.scales.begin());
    Choose(CDlgGridGen::IdcScale, QStringLiteral("1/4 Inch = 1 Foot"));
    EXPECT_EQ(m_boxes.Texts(),
              QStringList{QStringLiteral("Standard scale \"1/4 Inch = 1 Foot\" has been deleted by another user")});
    EXPECT_EQ(Combo(CDlgGridGen::IdcScale)->count(), 2);
    // The refilled list selects nothing, so the dialog is back in its state without a scale and
    // the sizes are disabled again.
    EXPECT_EQ(Combo(CDlgGridGen::IdcScale)->currentIndex(), -1);
    EXPECT_FALSE(Combo(CDlgGridGen::IdcSize)->isEnabled());
}

TEST_F(DlgGridGenTest, SheetTooLargeForOneBitmapEndsWithoutAddingToTheProject)
{
    m_dlg->SetProject(&m_proj);
    m_dlg->show();
    FillGood();
    Choose(CDlgGridGen::IdcSize, QStringLiteral("Custom"));
    Edit(CDlgGridGen::IdcCustomWidth)->setText(QStringLiteral("500"));
    Edit(CDlgGridGen::IdcCustomHeight)->setText(QStringLiteral("500"));
    // 500 × 1200 = 600000 pixels a side, already a multiple of 32. At one bit a pixel that is 45
    // GB, far beyond what one bitmap may take.
    Choose(CDlgGridGen::IdcDpi, QStringLiteral("1200"));
    Ctl<QCheckBox>(CDlgGridGen::IdcAddToProj)->setChecked(true);
    const QString path = m_folder + QStringLiteral("/huge.tif");
    AnswerFileDialog(path);
    m_dlg->accept();
    // The values passed their checks, so the dialog closes as accepted even though no sheet was
    // made. The caller has to go by GetAddToProj(), which is false although the box was ticked.
    EXPECT_EQ(m_dlg->result(), QDialog::Accepted);
    EXPECT_EQ(m_boxes.Texts(),
              QStringList{QStringLiteral("Generation failed.  Unable to create 600000 by 600000 bitmap.")});
    EXPECT_FALSE(m_dlg->GetAddToProj());
    // The failure comes before the file is created, so no empty or partial TIFF is left at the
    // chosen path.
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
