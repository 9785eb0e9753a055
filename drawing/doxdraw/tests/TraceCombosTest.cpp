// Trace, category and point-symbol combo boxes, offscreen.
#include "drawing/doxdraw/TraceCombos.h"
#include "model/records/BrkdnMgr.h"
#include "model/records/PtSymbol.h"
#include "model/records/Trace.h"
#include "stores/tests/model/ModelDbEnv.h"
#include "model/tests/TestExtStd.h"
#include "model/search/PSrchBitmap.h"

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include <gtest/gtest.h>

// Checks the helpers that fill a combo box from the model, select the entry matching a trace and
// read the chosen entry back into the trace. The style, data type and extension tests run that
// cycle on a plain QComboBox and look at the trace members afterwards. The symbol test paints one
// entry into an image and samples its pixels, and the last test works with category IDs from the
// category manager. Entries carry codes or IDs as well as their visible text, so a row number need
// not equal the stored value.
TEST(TraceCombos, StylesAreFilledSelectedAndRead)
{
    QComboBox combo;
    FillLineStyleCombo(&combo);
    ASSERT_EQ(combo.count(), 6);
    EXPECT_EQ(combo.itemText(0), QStringLiteral(" No line"));
    // The entry's data is the style code, not its row: row 0 carries code 5, which is what the
    // read further down stores.
    EXPECT_EQ(combo.itemData(0).toInt(), 5);
    CRTrace trace;
    trace.LineStyle = 3;
    SelectLineStyleInCombo(trace, &combo);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Dash-dot line"));
    combo.setCurrentIndex(0);
    ReadLineStyleCombo(trace, &combo);
    EXPECT_EQ(trace.LineStyle, 5);
    FillFillStyleCombo(&combo);
    // The combo still held the six line styles, so a count of 8 also shows that filling replaces
    // the old entries.
    EXPECT_EQ(combo.count(), 8);
    trace.FillStyle = 6;
    SelectFillStyleInCombo(trace, &combo);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Horizontal lines"));
    FillDescStyleCombo(&combo);
    // Index -1 clears the selection, so the read has no entry to take a value from and must leave
    // the 2 set next.
    combo.setCurrentIndex(-1);
    trace.LabelDisplay = 2;
    ReadDescStyleCombo(trace, &combo);
    EXPECT_EQ(trace.LabelDisplay, 2) << "nothing selected, nothing read";
    combo.setCurrentIndex(4);
    ReadDescStyleCombo(trace, &combo);
    EXPECT_EQ(trace.LabelDisplay, 4);
    SelectDescStyleInCombo(trace, &combo);
    EXPECT_EQ(combo.currentIndex(), 4);
}

TEST(TraceCombos, DataTypeSlotsAndExtensionVariables)
{
    RExtStdScope exts;
    exts.Add(QStringLiteral("3"), QStringLiteral("Framing"),
             {ExtVar(QStringLiteral("Studs")), ExtVar(QStringLiteral("Plates"))});
    CRTrace trace;
    trace.ExtID = QStringLiteral("3");
    trace.SetDataType(1, 5, QStringLiteral("Plates"));
    trace.DataTypes[2] = 4;
    QComboBox combo;
    FillDataTypeCombo(trace, &combo);
    // Five fixed entries come first, then one for each of the extension's two variables: Studs in
    // row 5 and Plates in row 6.
    ASSERT_EQ(combo.count(), 7);
    EXPECT_EQ(combo.itemText(0), QStringLiteral(" No data type"));
    // Both variable rows carry code 5, so the code alone cannot tell them apart and the variable
    // name has to be matched too.
    EXPECT_EQ(combo.itemData(6).toInt(), 5);
    SelectDataTypeInCombo(trace, 1, &combo);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Plates"));
    SelectDataTypeInCombo(trace, 2, &combo);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Perimeter"));
    combo.setCurrentIndex(5);
    ReadDataTypeCombo(trace, 2, &combo);
    EXPECT_EQ(trace.DataTypes[2], 5);
    EXPECT_EQ(trace.VarNames[2], QStringLiteral("Studs"));
    // Going back to a fixed type must also drop the variable name, or slot 2 would keep "Studs"
    // beside code 1.
    combo.setCurrentIndex(1);
    ReadDataTypeCombo(trace, 2, &combo);
    EXPECT_EQ(trace.DataTypes[2], 1);
    EXPECT_TRUE(trace.VarNames[2].isEmpty());
}

TEST(TraceCombos, ChoosingAnotherExtensionTemplateResetsItsVariableSlots)
{
    RExtStdScope exts;
    exts.Add(QStringLiteral("3"), QStringLiteral("Framing"), {ExtVar(QStringLiteral("Studs"))});
    exts.Add(QStringLiteral("7"), QStringLiteral("Roofing"), {ExtVar(QStringLiteral("Squares"))});
    CRTrace trace;
    trace.SetDefaults();
    trace.SetExtID(QStringLiteral("3"));
    // Slots 0 and 1 use a variable of template 3, while slot 2 holds a fixed type. The switch to
    // template 7 below has to treat the two kinds differently.
    trace.SetDataType(0, 5, QStringLiteral("Studs"));
    trace.SetDataType(1, 5, QStringLiteral("Studs"));
    trace.SetDataType(2, 2, QString());
    QComboBox combo;
    FillExtCombo(&combo);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), QStringLiteral(" (none)"));
    EXPECT_EQ(combo.itemText(2), QStringLiteral("Roofing"));
    SelectExtInCombo(trace, &combo);
    EXPECT_EQ(combo.currentIndex(), 1);
    // The same template changes nothing.
    ReadExtCombo(trace, &combo);
    EXPECT_EQ(trace.DataTypes[0], 5);
    EXPECT_EQ(trace.VarNames[1], QStringLiteral("Studs"));
    combo.setCurrentIndex(2);
    ReadExtCombo(trace, &combo);
    EXPECT_EQ(trace.GetExtID(), QStringLiteral("7"));
    // "Studs" does not exist in template 7, so the first slot falls back to Length and the second
    // to no data. The count in slot 2 depends on no template and stays.
    EXPECT_EQ(trace.DataTypes[0], CRTrace::Length);
    EXPECT_EQ(trace.DataTypes[1], CRTrace::NoData);
    EXPECT_TRUE(trace.VarNames[0].isEmpty() && trace.VarNames[1].isEmpty());
    EXPECT_EQ(trace.DataTypes[2], CRTrace::Count);
    combo.setCurrentIndex(0);
    ReadExtCombo(trace, &combo);
    EXPECT_TRUE(trace.GetExtID().isEmpty());
}

TEST(TraceCombos, APointSymbolEntryShowsItsPictureAndName)
{
    CPSrchBitmap mask;
    mask.Resize(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            mask.SetOn(x, y);
    }
    CSbvPtSymbol symbol;
    symbol.SetBitsFromMask(mask);
    symbol.Desc = QStringLiteral("Solid");
    QImage image(200, 22, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPalette palette;
    // Red text can be told from both the black picture and the white background.
    palette.setColor(QPalette::Text, Qt::red);
    QPainter painter(&image);
    DrawPtSymItem(painter, QRect(0, 0, 200, 22), false, symbol, palette);
    painter.end();
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255)) << "the square is shrunk by a pixel";
    EXPECT_EQ(image.pixel(10, 10), qRgb(0, 0, 0));
    bool red = false;
    // The scan starts right of the picture and stops at the first reddish pixel. The loose limits
    // also accept glyph edges blended with the white background.
    for (int x = 30; x < 200 && !red; ++x) {
        for (int y = 0; y < 22 && !red; ++y)
            red = qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) < 80;
    }
    EXPECT_TRUE(red) << "the description in the text colour";
}

// Adds nothing to ModelDbTest but a suite name of its own.
class CatComboTest : public ModelDbTest {};

TEST_F(CatComboTest, CategoriesWithTheirIds)
{
    CSbvBrkdnCat cat;
    cat.Desc = QStringLiteral("Zone");
    const QString zone = CSbvBrkdnMgr::Get().AddCat(cat)->ID;
    cat.Desc = QStringLiteral("Level");
    const QString level = CSbvBrkdnMgr::Get().AddCat(cat)->ID;
    QComboBox combo;
    FillCatCombo(&combo);
    // There is no entry for "none" here, unlike in the extension combo, so two categories give two
    // rows.
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Level"));
    combo.setCurrentIndex(-1);
    EXPECT_TRUE(GetSelCatID(&combo).isEmpty());
    SelectCatInCombo(&combo, level);
    EXPECT_EQ(GetSelCatID(&combo), level);
    // An ID that no entry carries must leave the current selection alone rather than clear it.
    SelectCatInCombo(&combo, QStringLiteral("999"));
    EXPECT_EQ(GetSelCatID(&combo), level);
    SelectCatInCombo(&combo, zone);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Zone"));
}
