// The backup-complete hint: its boxes start from the settings and are stored however it
// closes; its text names the backup and is painted under the heading.
#include "drawing/hints/DlgHintBkupCmplt.h"

#include "drawing/hints/StatHint.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/tests/FreshPrefs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QTest>

namespace {

class DlgHintBkupCmpltTest : public FreshPrefsTest {};

int Read(const QString& name)
{
    int value = -1;
    GetAppPrefs()->ReadInt(name, value);
    return value;
}

TEST_F(DlgHintBkupCmpltTest, BothBoxesAreStoredHoweverTheHintCloses)
{
    EXPECT_TRUE(CDlgHintBkupCmplt::IsOn()) << "absent, the hint shows";
    struct Case {
        const char* what;
        bool show;
        bool copy;
        bool viaOk;
    };
    for (const Case c : {Case{"OK, both ticked", true, true, true}, Case{"Escape, none ticked", false, false, false},
                         Case{"closed, link only", true, false, false}}) {
        SCOPED_TRACE(c.what);
        CDlgHintBkupCmplt dlg(QStringLiteral("/jobs/Mall/MallExport.tpx"));
        dlg.show();
        if (c.show != dlg.GetShowBox()->isChecked())
            QTest::mouseClick(dlg.GetShowBox(), Qt::LeftButton, {}, QPoint(8, dlg.GetShowBox()->height() / 2));
        if (c.copy != dlg.GetCopyLinkBox()->isChecked())
            QTest::mouseClick(dlg.GetCopyLinkBox(), Qt::LeftButton, {}, QPoint(8, dlg.GetCopyLinkBox()->height() / 2));
        if (c.viaOk)
            QTest::keyClick(&dlg, Qt::Key_Return);
        else if (std::string(c.what).find("Escape") != std::string::npos)
            QTest::keyClick(&dlg, Qt::Key_Escape);
        else
            dlg.close();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), c.viaOk ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(Read(RPref::HintUse_BkupCmplt), c.show ? 1 : 0);
        EXPECT_EQ(Read(RPref::BkupCopyLink), c.copy ? 1 : 0);
        EXPECT_EQ(dlg.GetCopyLink(), c.copy);
        EXPECT_EQ(CDlgHintBkupCmplt::IsOn(), c.show);
    }
    // The show box always starts ticked (its window is only shown while the hint is on); the
    // link box starts as it was left.
    GetAppPrefs()->WriteInt(RPref::BkupCopyLink, 1);
    CDlgHintBkupCmplt again(QStringLiteral("/jobs/a.tpx"));
    EXPECT_TRUE(again.GetShowBox()->isChecked());
    EXPECT_TRUE(again.GetCopyLinkBox()->isChecked());
}

TEST_F(DlgHintBkupCmpltTest, TheTextNamesTheBackupUnderThePaintedHeading)
{
    CDlgHintBkupCmplt dlg(QStringLiteral("/jobs/Mall/MallExport.tpx"));
    auto* text = dlg.findChild<CStatHint*>(QStringLiteral("1125"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->GetText().contains(QStringLiteral("/jobs/Mall/MallExport.tpx")));
    dlg.resize(420, 260);
    dlg.show();
    const QImage shot = text->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The grey band at the left, white paper beside it, the black rule under the heading.
    EXPECT_EQ(QColor(shot.pixel(2, shot.height() - 3)), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(QColor(shot.pixel(shot.width() - 3, shot.height() - 3)), QColor(Qt::white));
    EXPECT_EQ(QColor(shot.pixel(shot.width() / 2, 32)), QColor(Qt::black));
    // Dark pixels of the body text below the rule.
    int dark = 0;
    for (int y = 40; y < shot.height(); ++y)
        for (int x = 40; x < shot.width(); ++x)
            dark += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 50);
}

}  // namespace
