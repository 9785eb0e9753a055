// The command manager's annotation slots on an annotation tool bar: the colour icons, the
// colour chooser the editor asks for a colour, and an annotation's values shown in the bar.
#include "editing/editor/SbvDoxEd.h"
#include "model/doxels/SbvDoxAno.h"
#include "platform/testing/TestEnv.h"
#include "shell/CmdMgr.h"
#include "shell/SbvBarAno.h"
#include "shell/tests/ShellEnv.h"

#include <QColorDialog>
#include <QComboBox>
#include <QMainWindow>
#include <QSlider>

namespace {

class CmdMgrAnoTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(bar.Create(&frame));
    }
    void TearDown() override
    {
        CSbvCmdMgr::Delete();
        ShellTest::TearDown();
    }
    // The colour dialog, once it shows, accepts the colour (or is cancelled for none).
    static void Answer(std::optional<QColor> colour)
    {
        vrnotest::WhenModalShows([colour](QWidget* w) {
            auto* dialog = qobject_cast<QColorDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            if (!colour) {
                dialog->reject();
                return;
            }
            dialog->setCurrentColor(*colour);
            dialog->accept();
        });
    }

    QMainWindow frame;
    CSbvBarAno bar;
};

}  // namespace

TEST_F(CmdMgrAnoTest, TheColourChooserSetsTheBarsColourAndCancelKeepsIt)
{
    CSbvCmdMgr& mgr = *CSbvCmdMgr::Get();
    EXPECT_EQ(mgr.GetAnoColor(&bar, 1), RGB(0, 0, 0));
    EXPECT_EQ(mgr.GetAnoColor(&bar, 0), RGB(255, 255, 255));
    EXPECT_EQ(mgr.SetAnoColor(&bar, 1, RGB(10, 20, 30)), 1);
    EXPECT_EQ(mgr.SetAnoColor(&bar, 1, RGB(10, 20, 30)), 0);
    EXPECT_EQ(bar.GetTextColorIcon().GetColor(), RGB(10, 20, 30));

    Answer(QColor(0, 128, 255));
    EXPECT_TRUE(mgr.PickAnoColor(&bar, 0, false, nullptr));
    EXPECT_EQ(mgr.GetAnoColor(&bar, 0), RGB(0, 128, 255));
    EXPECT_EQ(bar.GetBkColorIcon().GetColor(), RGB(0, 128, 255));
    // The same colour accepted again is a choice: a selection of mixed colours takes it.
    Answer(QColor(0, 128, 255));
    EXPECT_TRUE(mgr.PickAnoColor(&bar, 0, false, nullptr));
    Answer(std::nullopt);
    EXPECT_FALSE(mgr.PickAnoColor(&bar, 1, false, nullptr));
    EXPECT_EQ(mgr.GetAnoColor(&bar, 1), RGB(10, 20, 30));
}

TEST_F(CmdMgrAnoTest, AnAnnotationsValuesShowInTheBarAsTheSelectionAsks)
{
    CSbvCmdMgr& mgr = *CSbvCmdMgr::Get();
    CSbvDoxAnoRect rect;
    rect.SetLineColor(RGB(200, 0, 0));
    rect.SetBkColor(RGB(255, 230, 0));
    rect.SetLineThk(3);
    rect.SetTrans(77);
    CSbvDoxAnoLine line;
    line.SetLineThk(5);
    line.SetBkColor(RGB(0, 0, 255));
    line.SetTrans(150);
    struct Case {
        const CSbvDoxAno* ano;
        int flags;
        COLORREF text;
        COLORREF back;
        int trans;
        QString thickness;
    };
    const int thk = CSbvDoxEd::SelLineThk | CSbvDoxEd::SelColor;
    const Case cases[] = {
        {&rect, thk, RGB(200, 0, 0), RGB(255, 230, 0), 77, QStringLiteral("3")},
        // A line has no background: white; without the thickness flag no thickness is chosen.
        {&line, CSbvDoxEd::SelColor, 0, RGB(255, 255, 255), 150, QString()},
        // Nothing: the defaults, and the slider where it was.
        {nullptr, 0, 0, RGB(255, 255, 255), 150, QString()},
    };
    for (const Case& c : cases) {
        mgr.ShowAnoOf(&bar, c.ano, c.flags);
        EXPECT_EQ(bar.GetTextColorIcon().GetColor(), c.text);
        EXPECT_EQ(bar.GetBkColorIcon().GetColor(), c.back);
        EXPECT_EQ(bar.GetTransSlider()->value(), c.trans);
        EXPECT_EQ(bar.GetThkCombo()->currentText(), c.thickness);
    }
}
