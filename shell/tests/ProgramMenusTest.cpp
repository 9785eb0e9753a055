// Every menu item and tool-bar button of the bar variant, on a project with a drawing open:
// each either runs (its update handler gives it a state, and choosing it changes something the
// user sees or opens a window) or is disabled and listed among the commands still to come.
#include "data/DBaseCtr.h"
#include "drawing/hints/DlgHintTools.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/testing/TestEnv.h"
#include "model/projects/SbvDwgTag.h"
#include "shell/CmdMgr.h"
#include "shell/CmdMgrBar.h"
#include "shell/DwgViewWnd.h"
#include "shell/ShellIds.h"
#include "shell/XEditPage.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"
#include "shell/UnbuiltCommands.h"
#include "shell/ViewNotify.h"
#include "shell/UserId.h"
#include "shell/tests/ProgramWalk.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <map>
#include <set>

namespace {

// Where a command was found, for the failure texts.
struct RFound {
    QAction* action;
    QString where;
};

void CollectMenu(QMenu& menu, const QString& path, std::map<UINT, RFound>& found)
{
    // The items take their state as the menu opens.
    QMetaObject::invokeMethod(&menu, "aboutToShow");
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        const QString where = path + QStringLiteral(" > ") + action->text();
        if (QMenu* sub = action->menu())
            CollectMenu(*sub, where, found);
        else
            found.emplace(action->data().toUInt(), RFound{action, where});
    }
}

class ProgramMenusTest : public ProgramWalkTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        SetUpWalk(false);
        // The user ID prompt counts as shown.
        SetUserIdDlgRunner([this](CDlgUserID&) {
            ++m_promptsShown;
            return 0;
        });
    }

    void Start()
    {
        ASSERT_TRUE(StartProgram());
        Frame()->showNormal();
        Frame()->resize(1400, 900);
        ASSERT_TRUE(WaitFor([&] { return OpenDwg() && OpenDwg()->GetID() == m_first; }));
        WaitFor([] { return false; }, 200);
    }
    std::map<UINT, RFound> Commands() const
    {
        std::map<UINT, RFound> found;
        for (QAction* top : Frame()->menuBar()->actions()) {
            if (QMenu* menu = top->menu())
                CollectMenu(*menu, top->text(), found);
        }
        for (QToolBar* bar : Frame()->findChildren<QToolBar*>()) {
            for (QAction* action : bar->actions()) {
                // Controls of a bar (combo boxes, displays) are not buttons.
                if (action->isSeparator() || bar->widgetForAction(action)->inherits("QToolButton") == false)
                    continue;
                found.emplace(action->data().toUInt(), RFound{action, bar->windowTitle() + QStringLiteral(" button ") +
                                                                          action->text()});
            }
        }
        return found;
    }
    RSeen Seen(const std::map<UINT, RFound>& commands) const
    {
        std::vector<UINT> ids;
        for (const auto& [id, found] : commands)
            ids.push_back(id);
        return SeeProgram(*Frame(), ids, int(m_closer->Opened().size() + m_boxes->Texts().size()) + m_promptsShown);
    }

    int m_promptsShown = 0;

};

}  // namespace

TEST_F(ProgramMenusTest, EveryMenuItemAndButtonRunsOrIsListedAsToCome)
{
    Start();
    EXPECT_TRUE(SaveScreenshot(Frame()->grab().toImage(), QStringLiteral("menus-bar")));
    const std::map<UINT, RFound> commands = Commands();
    // The bars' own controls named by their command.
    QHash<UINT, QWidget*> controls;
    for (QToolBar* bar : Frame()->findChildren<QToolBar*>()) {
        for (QWidget* control : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            bool number = false;
            const UINT id = control->objectName().toUInt(&number);
            if (number)
                controls.insert(id, control);
        }
    }
    ASSERT_GT(commands.size(), 80u);

    // Listed commands are disabled wherever they show, and the list names only shown ones
    // with their shown text.
    for (const RUnbuiltCmd& row : UnbuiltCommands()) {
        if (QWidget* control = controls.value(row.id)) {
            EXPECT_FALSE(control->isEnabled()) << row.id << " " << row.text;
            continue;
        }
        auto it = commands.find(row.id);
        if (it == commands.end() && row.ribbonOnly)
            continue;
        if (it == commands.end()) {
            ADD_FAILURE() << row.id << " " << row.text << " is listed but nowhere shown";
            continue;
        }
        EXPECT_FALSE(Frame()->UpdateCmdUI(row.id).IsEnabled()) << row.id;
        EXPECT_FALSE(it->second.action->isEnabled()) << qPrintable(it->second.where);
        const auto plain = [](QString text) { return text.section(u'\t', 0, 0).remove(u'&'); };
        EXPECT_EQ(plain(it->second.action->text()), plain(QString::fromUtf8(row.text))) << row.id;
        EXPECT_TRUE(row.builder && *row.builder) << row.id;
    }

    // The others have a state; run each that is enabled here and look for its effect. Exit
    // goes last.
    std::set<UINT> ran;
    for (const auto& [id, found] : commands) {
        if (FindUnbuiltCmd(id) || id == 57665)
            continue;
        const RCmdUI ui = Frame()->UpdateCmdUI(id);
        EXPECT_TRUE(ui.IsHandled()) << id << " " << qPrintable(found.where) << " has no handler";
        if (!ui.IsEnabled())
            continue;
        const RSeen before = Seen(commands);
        Frame()->OnCommand(id);
        WaitFor([] { return false; }, 150);
        const RSeen after = Seen(commands);
        // Choosing the option already chosen changes nothing, nor does refreshing a project
        // nobody else changed.
        EXPECT_TRUE(after != before || ui.GetCheck() != 0 || id == RCmd::RefreshAll)
            << id << " " << qPrintable(found.where) << " did nothing to be seen on " << qPrintable(before.dwg) << " page "
            << before.page << " " << qPrintable(before.view) << " mask " << Frame()->GetNotify().GetDlgMask();
        ran.insert(id);
        BackToStart();
    }
    // The commands of a project with a drawing open run here.
    EXPECT_GT(ran.size(), 40u);
}

TEST_F(ProgramMenusTest, PageDisplayFollowsPagingWithTheKeys)
{
    const QString pages = AddPagesDrawing(m_proj, QStringLiteral("C Details"), {{1700, 1100}, {1700, 1100}, {1700, 1100}});
    Start();
    CSbvDwgTag* record = CSbvCmdMgr::Get()->FindDwgById(pages);
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(CSbvCmdMgr::Get()->OpenDwgRecord(*record));
    ASSERT_TRUE(WaitFor([&] { return OpenDwg() && OpenDwg()->GetID() == pages; }));
    auto* bar = dynamic_cast<CSbvCmdMgrBar*>(CSbvCmdMgr::Get());
    ASSERT_NE(bar, nullptr);
    CXEditPage* display = bar->GetPageEdit();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->text(), QStringLiteral("Pg 1 of 3"));

    // Shift with the arrow keys steps whole pages in the drawing window.
    QWidget* wnd = GetSorbelDoc()->GetView().GetDwgWnd()->GetWidget();
    wnd->setFocus();
    QTest::keyClick(wnd, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_TRUE(WaitFor([] { return OpenDwg()->GetImgPage() == 1; }));
    EXPECT_TRUE(WaitFor([&] { return display->text() == QStringLiteral("Pg 2 of 3"); })) << qPrintable(display->text());
    QTest::keyClick(wnd, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_TRUE(WaitFor([] { return OpenDwg()->GetImgPage() == 2; }));
    EXPECT_TRUE(WaitFor([&] { return display->text() == QStringLiteral("Pg 3 of 3"); })) << qPrintable(display->text());
    QTest::keyClick(wnd, Qt::Key_Up, Qt::ShiftModifier);
    ASSERT_TRUE(WaitFor([] { return OpenDwg()->GetImgPage() == 1; }));
    EXPECT_TRUE(WaitFor([&] { return display->text() == QStringLiteral("Pg 2 of 3"); })) << qPrintable(display->text());
}

TEST_F(ProgramMenusTest, OpeningADrawingFileShowsItsHintUntilSwitchedOff)
{
    Start();
    const QString outside = m_dataFolder + QStringLiteral("/Outside.tif");
    WritePagesTiff(outside, 1);
    const auto openFile = [&](const std::function<void(CDlgHintOpenDwg*)>& act) {
        bool shown = false;
        ClickMenuItem(Frame()->menuBar(), QStringLiteral("&Drawing"), QStringLiteral("Open Drawing File..."), [&] {
            WhenOver<CDlgHintOpenDwg>([&](CDlgHintOpenDwg* hint) {
                shown = true;
                act(hint);
            });
        });
        WaitFor([&] { return shown; }, 2000);
        WaitFor([] { return false; }, 200);
        return shown;
    };

    // Closed: nothing more happens, the project and its drawing stay.
    m_closer->Opened().clear();
    Frame()->OnCommand(RCmd::OpenDwgFile);
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(m_closer->Opened(), QStringList{QStringLiteral("CDlgHintOpenDwg")});
    EXPECT_EQ(CSbvCmdMgr::Get()->GetCurProjId(), m_proj);
    ASSERT_NE(OpenDwg(), nullptr);
    EXPECT_EQ(OpenDwg()->GetID(), m_first);

    // "Cancel and Create Project": the new-project dialog opens instead of a file dialog.
    m_closer->Stop();
    QString newProjDlg;
    ASSERT_TRUE(openFile([&](CDlgHintOpenDwg* hint) {
        vrnotest::WhenModalShows([&](QWidget* dlg) {
            newProjDlg = dlg->windowTitle();
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        QTest::mouseClick(hint->GetNewProjButton(), Qt::LeftButton);
    }));
    EXPECT_TRUE(WaitFor([&] { return !newProjDlg.isEmpty(); })) << "no dialog after Create Project";
    EXPECT_FALSE(newProjDlg.contains(QStringLiteral("Open"))) << qPrintable(newProjDlg);
    EXPECT_EQ(OpenDwg()->GetID(), m_first);

    // The box switched off, then "Continue to Open": the file is chosen and opens outside the
    // project; next time no hint shows.
    ASSERT_TRUE(openFile([&](CDlgHintOpenDwg* hint) {
        EXPECT_EQ(hint->windowTitle(), QStringLiteral("Open Drawing File Hint"));
        EXPECT_TRUE(SaveScreenshot(hint->grab().toImage(), QStringLiteral("open-drawing-hint")));
        QTest::mouseClick(hint->GetShowBox(), Qt::LeftButton, {}, QPoint(8, hint->GetShowBox()->height() / 2));
        vrnotest::AnswerFileDialog(outside);
        QTest::mouseClick(hint->GetContinueButton(), Qt::LeftButton);
    }));
    ASSERT_TRUE(WaitFor([] { return OpenDwg() && OpenDwg()->GetID().isEmpty(); }));
    EXPECT_FALSE(CDlgHintOpenDwg::IsOn());
    EXPECT_TRUE(CSbvCmdMgr::Get()->GetCurProjId().isEmpty());
    // Watched by a timer of this case alone: an armed responder would outlive it.
    bool hintShown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* hint = qobject_cast<CDlgHintOpenDwg*>(QApplication::activeModalWidget())) {
            hintShown = true;
            hint->reject();
        }
    });
    watch.start(10);
    vrnotest::AnswerFileDialog(QString());
    ClickMenuItem(Frame()->menuBar(), QStringLiteral("&Drawing"), QStringLiteral("Open Drawing File..."));
    WaitFor([] { return false; }, 300);
    EXPECT_FALSE(hintShown) << "the hint showed though switched off";
}
