// Drill-down to worksheet items and bid codes in the running program: the drawing window shows
// the quantity worksheet or the measurement list only when it is hidden, and the window then
// selects the item or filters on the bid code.
#include "stores/SbvProjDBMgr.h"
#include "drawing/window/WndDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/projects/SbvDoxAsn.h"
#include "model/projects/SbvItemNode.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/WksHooks.h"
#include "shell/tests/ShellEnv.h"

namespace {

// Drives DrillDown in a started program with two stored projects and watches its effects through
// replaced hooks. SetUp stores the projects and names the first as the last used, and each test
// calls Start, which waits for an open drawing and then puts recording lambdas into the global
// hook tables. The tests decide through m_treeShown and m_listShown what the visibility hooks
// report, pass a text key and compare the recorded commands, item ids and filters.
class DrillDownTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
        m_other = AddProject(QStringLiteral("2"), QStringLiteral("School"));
        AddDrawing(m_proj, QStringLiteral("A Ground Floor"));
        AddDrawing(m_other, QStringLiteral("S Gym"));
        // Has to be written before StartProgram, since the tests rely on this project being open
        // without opening it themselves.
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
    }
    void TearDown() override
    {
        // The lambdas in this global table capture the fixture, so they must be gone before it is
        // destroyed.
        GetWksHooks() = {};
        // The program's own tool windows are installed once per process: put them back.
        GetDwgToolWndHooks().toggleItemTree = std::move(m_programTree);
        GetDwgToolWndHooks().toggleDoxList = std::move(m_programList);
        ShellTest::TearDown();
    }
    // Returns void because ASSERT_TRUE leaves its function with a plain return. The hooks are
    // copied and replaced only once the program runs, so the saved copies are the program's own.
    void Start()
    {
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Mgr().GetCurDwgRec(); }));
        // The drawing window's worksheet windows, as far as the drill-down sees them: its
        // commands 33023 and 33080 show them.
        RDwgToolWndHooks& tools = GetDwgToolWndHooks();
        m_programTree = tools.toggleItemTree;
        m_programList = tools.toggleDoxList;
        // Only records the command number and leaves m_treeShown alone, so visibility changes just
        // when a test sets it.
        tools.toggleItemTree = [this](CRWndDwg&) { m_commands.push_back(33023); };
        tools.toggleDoxList = [this](CRWndDwg&) { m_commands.push_back(33080); };
        RWksHooks& wks = GetWksHooks();
        wks.isItemTreeVisible = [this] { return m_treeShown; };
        wks.isDoxListVisible = [this] { return m_listShown; };
        wks.selectItem = [this](const QString& id) { m_selected << id; };
        wks.filterOnBidCode = [this](const QString& code) { m_filters << code; };
    }
    // Writes a level 1 item straight to the database and returns its NodeID. A non-empty doxId
    // also assigns a measurement to the item, which the XT keys need in order to find it. The
    // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    static QString AddItem(const QString& projId, const QString& bidCode, const QString& doxId)
    {
        CSbvProjDBMgr& db = *CSbvProjDBMgr::Get();
        CSbvItemNode node;
        node.Level = 1;
        node.DoxAsn = 1;
        node.BidCode = bidCode;
        node.Desc = QStringLiteral("Walls ") + bidCode;
        QString error;
        EXPECT_EQ(db.AddItemNode(projId, node, &error), 1) << qPrintable(error);
        if (!doxId.isEmpty()) {
            EXPECT_EQ(db.AddDoxAsn(CSbvDoxAsn(node.NodeID, doxId, QString(), 0), error), 1) << qPrintable(error);
        }
        return node.NodeID;
    }

    QString m_proj, m_other;
    std::function<void(CRWndDwg&)> m_programTree;
    std::function<void(CRWndDwg&)> m_programList;
    bool m_treeShown = false;
    bool m_listShown = false;
    std::vector<UINT> m_commands;
    QStringList m_selected;
    QStringList m_filters;
};

TEST_F(DrillDownTest, ItemKeysShowTheWorksheetWhenHiddenAndSelectTheItem)
{
    Start();
    const QString item = AddItem(m_proj, QStringLiteral("0100"), QString());
    struct Case {
        QString key;
        bool shown;
        std::vector<UINT> commands;
    };
    // All three keys reach the same item: XI takes the item's id, while XB takes the project's 1,
    // a dot and the bid code. Lower case and surrounding quotes make no difference.
    const Case cases[] = {
        {QStringLiteral("XI") + item, false, {33023}},
        {QStringLiteral("xb1.0100"), false, {33023}},
        {QStringLiteral("\"XB1.0100\""), true, {}},  // a shown worksheet is not toggled away
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        m_treeShown = c.shown;
        m_commands.clear();
        m_selected.clear();
        Mgr().DrillDown(c.key);
        EXPECT_EQ(m_commands, c.commands);
        EXPECT_EQ(m_selected, QStringList{item});
        EXPECT_TRUE(m_boxes->Texts().isEmpty());
    }
}

TEST_F(DrillDownTest, BidCodeKeysShowTheListFilteredOnTheBidCode)
{
    Start();
    // The stored assignment is enough for the lookup; the test creates no measurement with this
    // id.
    AddItem(m_proj, QStringLiteral("0200"), QStringLiteral("1.41"));
    AddItem(m_proj, QStringLiteral("0300"), QString());
    Mgr().DrillDown(QStringLiteral("XT1.0200"));
    EXPECT_EQ(m_commands, std::vector<UINT>{33080});
    EXPECT_EQ(m_filters, QStringList{QStringLiteral("0200")});
    m_listShown = true;
    m_commands.clear();
    Mgr().DrillDown(QStringLiteral("XT1.0200"));
    EXPECT_TRUE(m_commands.empty());
    // m_filters was not cleared in between, so the second entry shows that a visible list is
    // filtered again although no command was sent.
    EXPECT_EQ(m_filters, (QStringList{QStringLiteral("0200"), QStringLiteral("0200")}));
    EXPECT_TRUE(m_boxes->Texts().isEmpty());

    // A bid code without any measurement, or without any item, finds nothing.
    for (const char* key : {"XT1.0300", "XT1.0999"}) {
        SCOPED_TRACE(key);
        m_boxes->Clear();
        m_filters.clear();
        Mgr().DrillDown(QString::fromLatin1(key));
        // 0300 is stored without an assignment and 0999 is not stored at all; both end in the same
        // message and leave the filter alone.
        EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("The item or measurement has been deleted")});
        EXPECT_TRUE(m_filters.isEmpty());
    }
}

TEST_F(DrillDownTest, ItemOfAnotherProjectOpensThatProjectFirst)
{
    Start();
    // The item belongs to the project that is not open, so selecting it requires a change of
    // project first.
    const QString item = AddItem(m_other, QStringLiteral("0400"), QString());
    Mgr().DrillDown(QStringLiteral("XI") + item);
    EXPECT_EQ(Mgr().GetCurProjId(), m_other);
    EXPECT_EQ(m_commands, std::vector<UINT>{33023});
    EXPECT_EQ(m_selected, QStringList{item});
}

}  // namespace
