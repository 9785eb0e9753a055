// The command manager's assignment switch of new measurements and its colour picker.
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/testing/TestEnv.h"
#include "shell/CmdMgr.h"
#include "panels/bar/CtrlPanel.h"
#include "shell/MainFrame.h"
#include "shell/ShellHooks.h"
#include "shell/tests/ShellEnv.h"

#include <QColorDialog>
#include <QLabel>

namespace {

// A pane that may show the quantity worksheet.
class RWksPanel : public RCtrlPanel {
public:
    // The flag is kept by reference, so a test can change the answer after the frame has built its
    // panes; the flag must outlive the panel. The label belongs to its Qt parent and is not
    // deleted here.
    RWksPanel(QWidget* parent, const bool& shows) : m_widget(new QLabel(parent)), m_shows(shows) {}
    QWidget* GetWidget() override { return m_widget; }
    void OnChange(int) override {}
    void OnIdle(int) override {}
    void OnViewMoved(int) override {}
    void OnDwgMsg(int, void*) override {}
    void SetProject(const QString&) override {}
    void SetAssignMode(int) override {}
    void SetCurItem(const QString&) override {}
    void Refresh() override {}
    bool HasPSrchPanel() const override { return false; }
    void ShowPSrchPanel() override {}
    bool ShowsWorksheet() const override { return m_shows; }

private:
    QWidget* m_widget;
    const bool& m_shows;
};

class CmdMgrItemTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The hook is set before the frame is created, so that panes made from then on are
        // RWksPanel. It captures the fixture, which is why TearDown has to clear it.
        GetShellHooks().createCtrlPanel = [this](int, QWidget* parent) {
            return std::make_unique<RWksPanel>(parent, m_worksheet);
        };
        m_frame = std::make_unique<CMainFrame>(&m_recorder);
        ASSERT_TRUE(m_frame->Create());
        m_frame->show();
    }
    void TearDown() override
    {
        // The frame goes first, while the recorder, the worksheet flag and the manager it may
        // still use are alive.
        m_frame.reset();
        CSbvCmdMgr::Delete();
        GetShellHooks().createCtrlPanel = nullptr;
        ShellTest::TearDown();
    }

    bool m_worksheet = false;
    RCmdRecorder m_recorder;
    std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(CmdMgrItemTest, AssignNewMeasurementsNeedsTheWorksheetAndAnItem)
{
    CSbvCmdMgr& mgr = *CSbvCmdMgr::Get();
    struct Case {
        bool worksheet;
        const char* item;
        bool on;
    };
    // All four combinations of worksheet and item; only the last has both. It has to stay last,
    // because the checks after the loop use the switch it leaves on.
    for (const Case& c : {Case{false, "", false}, Case{true, "", false}, Case{false, "1.7", false},
                          Case{true, "1.7", true}}) {
        m_worksheet = c.worksheet;
        mgr.SetCurItem(QString::fromLatin1(c.item), -1);
        // Switching off first clears what an earlier case left, so the result below comes from
        // this case's conditions alone.
        mgr.SetAutoAssign(false);
        mgr.SetAutoAssign(true);
        // Asking with false only looks at the switch; asking with true, as after the loop, also
        // uses it up.
        EXPECT_EQ(mgr.IsAutoAssign(false), c.on) << c.worksheet << c.item;
        // An empty argument names no item, so the answer follows the current one set above.
        EXPECT_EQ(mgr.CanAssignTo(QString()), c.worksheet && *c.item) << c.worksheet << c.item;
    }
    // The switch holds for one new measurement only.
    EXPECT_TRUE(mgr.IsAutoAssign(true));
    EXPECT_FALSE(mgr.IsAutoAssign(false));
    // The worksheet and item of the last case still hold, so the switch goes on again, and this
    // time it is turned off by hand instead of being used up.
    mgr.SetAutoAssign(true);
    mgr.SetAutoAssign(false);
    EXPECT_FALSE(mgr.IsAutoAssign(false));
}

TEST_F(CmdMgrItemTest, ColourPickerKeepsTheSixteenCustomColours)
{
    QString stored;
    // Sixteen different values in hexadecimal without leading zeros: the first is 10203, the
    // second 20406, the last 102030.
    for (unsigned n = 0; n < 16; ++n)
        stored += QString::asprintf("%x;", 0x010203u * (n + 1));
    // Drops the last semicolon, since the text read back later is compared character for
    // character.
    stored.chop(1);
    GetAppPrefs()->WriteStr(RPref::CustomColors, stored);
    CSbvCmdMgr& mgr = *CSbvCmdMgr::Get();
    const auto pick = [&](COLORREF& colour, QColor choose) {
        // The answer has to be arranged before PickColor is called, because that call does not
        // return until the dialog closes.
        vrnotest::WhenModalShows([choose](QWidget* w) {
            auto* dialog = qobject_cast<QColorDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            dialog->setCurrentColor(choose);
            dialog->accept();
        });
        return mgr.PickColor(colour, true, false, nullptr);
    };
    // A COLORREF keeps red in its lowest byte, so this is pure red. The pick of red 0, green 128,
    // blue 255 becomes 0x00FF8000: blue FF on top, green 80 in the middle, red 00 below.
    COLORREF colour = 0x000000FF;
    EXPECT_TRUE(pick(colour, QColor(0, 128, 255)));
    EXPECT_EQ(colour, 0x00FF8000u);
    QString after;
    // Accepting a colour in the dialog must not disturb the stored custom colours, neither their
    // order nor their spelling.
    GetAppPrefs()->ReadStr(RPref::CustomColors, after);
    EXPECT_EQ(after, stored);
    // The same colour again is no change.
    EXPECT_FALSE(pick(colour, QColor(0, 128, 255)));
    EXPECT_EQ(colour, 0x00FF8000u);
}

}  // namespace
