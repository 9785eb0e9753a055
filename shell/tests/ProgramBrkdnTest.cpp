// Work breakdown standards in the program: Tools > Edit Work Breakdown Categories... makes a
// category and its defaults, the project dialog's "Edit WBS Defaults" keeps the open project's
// own defaults, and a work-breakdown XML sent by another program adds its categories and codes.
#include "model/records/BrkdnMgr.h"
#include "model/records/BrkdnStore.h"
#include "platform/ipc/IpcChannel.h"
#include "platform/testing/TestEnv.h"
#include "projects/dialogs/DlgProject.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/tests/ShellEnv.h"
#include "standards/dialogs/DlgBrkdnCatList.h"
#include "standards/dialogs/DlgBrkdnCatProp.h"
#include "standards/dialogs/DlgBrkdnDfltList.h"
#include "standards/dialogs/DlgBrkdnDfltProp.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// Two tests work the running main window and then check what was kept, reading the category
// manager and the stores as well as the dialogs' lists. The first goes through menus and nested
// dialogs, the second sends text over the window's IPC channel and looks at the result in the same
// category list. A dialog's handler is installed before the click that opens it, and the flags set
// in handlers are checked once the click returns, since a handler that never ran would fail
// nothing by itself. The message boxes recorded in m_boxes tell whether the program complained on
// the way.
class ProgramBrkdnTest : public ShellTest {
protected:
};

}  // namespace

// One category carries two separate sets of defaults here. "L1" goes in through the standards list
// and must be found in the standards store, "Mezzanine" goes in through the project dialog and
// must be found under the project's ID, both with the same category ID.
TEST_F(ProgramBrkdnTest, ACategoryMadeFromTheToolsMenuGetsItsDefaultsAndTheProjectItsOwn)
{
    const QString proj = AddOpeningProject(QStringLiteral("Mall"), QStringLiteral("A Ground Floor"));
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    bool listSeen = false;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* list = qobject_cast<CDlgBrkdnCatList*>(w);
        ASSERT_NE(list, nullptr) << w->metaObject()->className();
        listSeen = true;
        // The handler for the properties dialog has to be in place before New is clicked: the row
        // count is checked right after the click, so the dialog has opened and closed within it.
        WhenOver<CDlgBrkdnCatProp>([](CDlgBrkdnCatProp* p) {
            TypeOver(p->GetCtrl(CDlgBrkdnCatProp::IdcDesc), QStringLiteral("Level"));
            EXPECT_TRUE(SaveScreenshot(p->grab().toImage(), QStringLiteral("brkdn-cat-props")));
            ClickDlgButton(p);
        });
        QTest::mouseClick(list->GetButton(CDlgBrkdnCatList::IdcNew), Qt::LeftButton);
        ASSERT_EQ(list->GetList()->topLevelItemCount(), 1);
        // The new row is made current first, so that Defaults opens the list for this category.
        list->GetList()->setCurrentItem(list->GetList()->topLevelItem(0));
        WhenOver<CDlgBrkdnDfltList>([](CDlgBrkdnDfltList* d) {
            EXPECT_TRUE(static_cast<QRadioButton*>(d->GetTypeRadio(CDlgBrkdnDfltList::TypeGlobal))->isChecked());
            WhenOver<CDlgBrkdnDfltProp>([](CDlgBrkdnDfltProp* p) {
                TypeOver(p->GetCtrl(CDlgBrkdnDfltProp::IdcValue), QStringLiteral("L1"));
                TypeOver(p->GetCtrl(CDlgBrkdnDfltProp::IdcToolTip), QStringLiteral("Ground floor"));
                ClickDlgButton(p);
            });
            QTest::mouseClick(d->GetButton(CDlgBrkdnDfltList::IdcNew), Qt::LeftButton);
            EXPECT_EQ(d->GetList()->topLevelItemCount(), 1);
            EXPECT_TRUE(SaveScreenshot(d->grab().toImage(), QStringLiteral("brkdn-dflt-list")));
            // The list is left by reject, yet "L1" must be in the store afterwards: a default is
            // kept when its own dialog is confirmed, not when the list closes.
            d->reject();
        });
        QTest::mouseClick(list->GetButton(CDlgBrkdnCatList::IdcDefaults), Qt::LeftButton);
        EXPECT_TRUE(SaveScreenshot(list->grab().toImage(), QStringLiteral("brkdn-cat-list")));
        list->reject();
    });
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Tools"), QStringLiteral("Edit Work Breakdown Categories..."));
    // An ASSERT inside a handler leaves just the handler, not the test. This flag stops the test
    // when the category list never came up.
    ASSERT_TRUE(listSeen);
    ASSERT_EQ(CSbvBrkdnMgr::Get().Cats().size(), 1u);
    // The dialog was given a description alone, so the ID is read back from the manager. The size
    // check above makes front() valid.
    const QString cat = CSbvBrkdnMgr::Get().Cats().front()->ID;
    CSbvBrkdnDfltPtrArray dflts;
    CSbvBrkdnMgr::GetStdsStore()->ListBrkdnDflts(cat, dflts);
    ASSERT_EQ(dflts.size(), 1u);
    EXPECT_EQ(dflts[0]->Value, QStringLiteral("L1"));

    // Project > Project Properties, "Edit WBS Defaults": the project's own defaults.
    bool projectSeen = false;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* dlg = dynamic_cast<CDlgProject*>(w);
        ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
        // The flag is set in this inner handler, not in the project dialog's, so it proves that
        // the button opened the defaults list.
        WhenOver<CDlgBrkdnDfltList>([&](CDlgBrkdnDfltList* d) {
            projectSeen = true;
            EXPECT_TRUE(static_cast<QRadioButton*>(d->GetTypeRadio(CDlgBrkdnDfltList::TypeProject))->isChecked());
            // "L1" exists for this category by now, so an empty list shows that the project view
            // leaves out the standards' defaults.
            EXPECT_EQ(d->GetList()->topLevelItemCount(), 0) << "the project has none yet";
            WhenOver<CDlgBrkdnDfltProp>([](CDlgBrkdnDfltProp* p) {
                TypeOver(p->GetCtrl(CDlgBrkdnDfltProp::IdcValue), QStringLiteral("Mezzanine"));
                ClickDlgButton(p);
            });
            QTest::mouseClick(d->GetButton(CDlgBrkdnDfltList::IdcNew), Qt::LeftButton);
            EXPECT_EQ(d->GetList()->topLevelItemCount(), 1);
            EXPECT_TRUE(SaveScreenshot(d->grab().toImage(), QStringLiteral("brkdn-proj-dflts")));
            d->reject();
        });
        auto* wbs = dlg->findChild<QPushButton*>(QStringLiteral("3025"));
        ASSERT_NE(wbs, nullptr);
        // A mouse click on a disabled button does nothing, so without this check a disabled button
        // would show up later as a list that never opened.
        ASSERT_TRUE(wbs->isEnabled());
        QTest::mouseClick(wbs, Qt::LeftButton);
        dlg->reject();
    });
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Project"), QStringLiteral("Project Properties"));
    ASSERT_TRUE(projectSeen);
    CSbvBrkdnDfltPtrArray own;
    CSbvProjDBMgr::Find()->ListProjDflts(proj, cat, own);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0]->Value, QStringLiteral("Mezzanine"));
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join('|'));
}

// Both Category elements carry the ID 12 with the code IDs 1 and 2, so they must end as one
// category, "Level", with the two defaults L2 and L3. The second text must leave that result
// untouched.
TEST_F(ProgramBrkdnTest, AWorkBreakdownXmlFromAnotherProgramAddsItsCategoriesAndCodesAndAMalformedOneChangesNothing)
{
    const QString proj = AddOpeningProject(QStringLiteral("Mall"), QStringLiteral("A Ground Floor"));
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    // Sent through the main window's protocol from another thread, as another program's send
    // waits for this one's answer.
    auto send = [](const QByteArray& xml) {
        // Three states: -1 while the sender is busy, 0 when connecting or sending failed, 1 when
        // both worked. It is atomic because the sender thread writes it while this thread polls
        // it.
        std::atomic<int> sent{-1};
        std::thread sender([&] {
            RIpcClient client;
            sent = client.Connect(QString::fromLatin1(CMainFrame::kWndClass), 5000) && client.Send(3411, xml, 5000);
        });
        // The wait comes before the join. Joining at once would block this thread, whose window
        // has to answer the sender.
        WaitFor([&] { return sent >= 0; }, 10000);
        // The join is needed on failure too: the thread uses locals of this lambda, and destroying
        // a std::thread that is still joinable ends the process.
        sender.join();
        return sent == 1;
    };
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    // The manager must start empty, or the wait for a category below would be over before the text
    // was handled.
    ASSERT_TRUE(mgr.Cats().empty());
    ASSERT_TRUE(send("<?xml version=\"1.0\"?><WorkBreakdown><ProjectStr>Mall</ProjectStr>"
                     "<Category><ID>12</ID><Description>Level</Description><CodeID>1</CodeID><Code>L2</Code></Category>"
                     "<Category><ID>12</ID><Description>Level</Description><CodeID>2</CodeID><Code>L3</Code></Category>"
                     "<LvCntID>A-1</LvCntID></WorkBreakdown>"));
    // A true result from send means that the text was delivered, not that it was imported, so the
    // category is waited for. The malformed text below is delivered with true as well.
    ASSERT_TRUE(WaitFor([&mgr] { return !mgr.Cats().empty(); }));
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join(u'|'));
    ASSERT_EQ(mgr.Cats().size(), 1u);
    const CSbvBrkdnCat& level = *mgr.Cats().front();
    EXPECT_EQ(level.Desc, QLatin1String("Level"));
    CSbvBrkdnDfltPtrArray dflts;
    mgr.ListDflts(proj, level.ID, dflts);
    QStringList values;
    for (const auto& dflt : dflts) {
        EXPECT_EQ(dflt->ProjID, proj) << "the codes are the project's own defaults";
        values << dflt->Value;
    }
    // The values are compared unsorted, so the codes must also come in the order they were sent.
    EXPECT_EQ(values, (QStringList{"L2", "L3"}));

    // A malformed text: the message, and the categories and defaults as they were.
    ASSERT_TRUE(send("<WorkBreakdown><Category><ID>13</ID><Description>Zone</Description></WorkBreakdown>"));
    ASSERT_TRUE(WaitFor([this] { return !m_boxes->Texts().isEmpty(); }));
    EXPECT_TRUE(m_boxes->Texts().front().startsWith(
        QStringLiteral("Unable to process work breakdown XML:\n    Can't load text \"<WorkBreakdown>")))
        << qPrintable(m_boxes->Texts().front());
    EXPECT_EQ(mgr.Cats().size(), 1u);
    // Emptied first, so that the count of 2 can come from this query alone.
    dflts.clear();
    mgr.ListDflts(proj, level.ID, dflts);
    EXPECT_EQ(dflts.size(), 2u);

    // The category the other program sent is the standards' own now.
    bool listSeen = false;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* list = qobject_cast<CDlgBrkdnCatList*>(w);
        ASSERT_NE(list, nullptr) << w->metaObject()->className();
        listSeen = true;
        ASSERT_EQ(list->GetList()->topLevelItemCount(), 1);
        EXPECT_EQ(list->GetList()->topLevelItem(0)->text(0), QLatin1String("Level"));
        EXPECT_TRUE(SaveScreenshot(list->grab().toImage(), QStringLiteral("brkdn-xml-imported")));
        list->reject();
    });
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Tools"), QStringLiteral("Edit Work Breakdown Categories..."));
    EXPECT_TRUE(listSeen);
}
