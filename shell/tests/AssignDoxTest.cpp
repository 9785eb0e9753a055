// Measurements drawn in the main drawing window and their worksheet items: automatic
// assignment to the current item, the item's trace passed on, the extension warnings, taking
// an assignment back, and the broadcasts of added and deleted measurements.
#include "stores/SbvProjDBMgr.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvItemNode.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/ShellHooks.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"
#include "shell/ViewNotify.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "standards/SbvStdsDBMgr.h"

#include <QApplication>
#include <QTest>

#include <algorithm>

namespace {

class AssignDoxTest : public ShellTest {
protected:
    static CRTrace AreaTrace(const QString& desc, COLORREF colour)
    {
        CRTrace trace = SolidAreaTrace(desc);
        trace.LineColor = colour;
        return trace;
    }

    void SetUp() override
    {
        ShellTest::SetUp();
        // Fake panes stand in for the control panels: they record the change events, and the
        // first one shows the worksheet.
        GetShellHooks().createCtrlPanel = [this](int pane, QWidget* parent) {
            auto panel = std::make_unique<RFakePanel>(parent, false);
            panel->worksheet = pane == 0;
            m_panels[pane] = panel.get();
            return panel;
        };
        RViewCompanions& windows = GetViewCompanions();
        windows.itemTreeAddAsn = [this](const QString& item, const QString& dox, int row) {
            m_calls << QStringLiteral("tree+ %1 %2 %3").arg(item, dox).arg(row);
        };
        windows.itemTreeRemoveAsn = [this](const QString& item, const QString& dox) {
            m_calls << QStringLiteral("tree- %1 %2").arg(item, dox);
        };
        windows.itemTreeRemoveDox = [this](const QString& dox) { m_calls << QStringLiteral("tree-dox ") + dox; };
        windows.doxListAdd = [this](const QString& dox) { m_calls << QStringLiteral("list+ ") + dox; };
        windows.doxListRemove = [this](const QString& dox) { m_calls << QStringLiteral("list- ") + dox; };
        windows.doxListSelect = [this](const QString& dox) { m_calls << QStringLiteral("list= ") + dox; };
        MakeDatabases();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Harbour"));
        m_dwg = AddDrawing(m_proj, QStringLiteral("Ground Floor"), 1700, 1100);
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
    }
    void TearDown() override
    {
        EndProgram();
        GetViewCompanions() = {};
        GetShellHooks().createCtrlPanel = nullptr;
        ShellTest::TearDown();
    }

    void Start()
    {
        ASSERT_TRUE(StartProgram());
        CMainFrame* frame = m_app->GetFrame();
        frame->showNormal();
        frame->resize(1280, 800);
        ASSERT_TRUE(WaitFor([] { return Dwg() != nullptr; }, 10000));
        // New measurements take the standard trace "Wall paint" unless an item gives its own.
        QString message;
        ASSERT_TRUE(CSbvStdsDBMgr::Get().AddStdTrace(AreaTrace(QStringLiteral("Wall paint"), 0x0000FF), message))
            << message.toStdString();
        GetAppPrefs()->WriteStr(RPref::DwgView_EditTrace, QStringLiteral("Wall paint"));
        CRScale scale;
        scale.Unset = 0;
        scale.DwgDist = 1.0;
        scale.ActDist = 4.0;
        scale.CalcPerPixel(Dwg()->GetDpiX(), Dwg()->GetDpiX());
        GetMainDwgWnd()->SetPageScale(scale);
        GetSorbelDoc()->GetView().SetViewText(QStringLiteral("2000;0;0"));
        ASSERT_TRUE(Mgr().IsWksShown());
    }
    static CSorbelDwg* Dwg()
    {
        const CSorbelDoc* doc = GetSorbelDoc();
        return doc ? doc->GetDwg() : nullptr;
    }
    static CSbvProjDBMgr& Db() { return *CSbvProjDBMgr::Get(); }

    // A worksheet item of area measurements; with passTrace it gives its measurements its
    // trace. Its ID.
    QString AddItem(const QString& desc, const QString& extId, bool passTrace, COLORREF colour = 0x00FF00)
    {
        CSbvItemNode node;
        node.Desc = desc;
        node.BrkdnCode = desc.left(3).toUpper();
        node.DataType = ItemTypeArea;
        node.DoxAsn = 1;
        node.TraceOvrd = passTrace ? 1 : 0;
        node.GetTrace() = AreaTrace(desc + QStringLiteral(" trace"), colour);
        node.SetStdExtId(extId);
        QString error;
        EXPECT_EQ(Db().AddItemNode(m_proj, node, &error), 1) << error.toStdString();
        return node.NodeID;
    }
    // A rectangle drawn with the mouse as a new measurement; the stored measurement's ID.
    QString Draw(QPoint from, QPoint to)
    {
        CMainFrame* frame = m_app->GetFrame();
        const size_t before = Dwg()->GetDoxs().size();
        frame->OnCommand(32803);
        QWidget* view = GetMainDwgWnd()->viewport();
        for (const QPoint& p : {from, QPoint(to.x(), from.y()), to, QPoint(from.x(), to.y())}) {
            QTest::mouseMove(view, p);
            QTest::mousePress(view, Qt::LeftButton, {}, p);
            QTest::mouseRelease(view, Qt::LeftButton, {}, p);
            QApplication::processEvents();
        }
        frame->OnCommand(32811);
        if (!WaitFor([&] { return Dwg()->GetDoxs().size() == before + 1 && !Dwg()->GetDoxs().back()->GetID().isEmpty(); }))
            return {};
        return Dwg()->GetDoxs().back()->GetOwnID();
    }
    QStringList AsnItems(const QString& doxId)
    {
        QStringList items;
        Db().ListDoxAsnNodeIds(doxId, &items);
        return items;
    }
    QString StoredTrace(const QString& doxId)
    {
        std::unique_ptr<CSbvDox> dox = Db().LoadDox(doxId, 0, 3);
        return dox && dox->GetTrace() ? dox->GetTrace()->Desc : QString();
    }
    static QString ShownTrace(const QString& doxId)
    {
        const CSbvDox* dox = Dwg()->FindDoxById(doxId);
        return dox && dox->GetTrace() ? dox->GetTrace()->Desc : QString();
    }
    double ItemValue(const QString& itemId)
    {
        CSbvItemNode node;
        return Db().GetItemNode(itemId, 0, &node) ? node.Value.toDouble() : -1.0;
    }
    const CSbvDwgTag& Record() const { return *Mgr().FindDwgById(m_dwg); }
    bool PanelsHeard(int event) const
    {
        return std::all_of(std::begin(m_panels), std::end(m_panels), [event](const RFakePanel* panel) {
            return std::find(panel->events.begin(), panel->events.end(), event) != panel->events.end();
        });
    }
    void ClearEvents()
    {
        for (RFakePanel* panel : m_panels)
            panel->events.clear();
        m_calls.clear();
    }

    QString m_proj, m_dwg;
    RFakePanel* m_panels[CSbvCmdMgr::kPaneCount] = {};
    QStringList m_calls;
};

TEST_F(AssignDoxTest, NewMeasurementGoesToTheCurrentItemWithItsTrace)
{
    Start();
    const QString item = AddItem(QStringLiteral("Floor finish"), QString(), true);
    Mgr().SetCurItem(item, -1);
    Mgr().SetAssignMode(1, -1);
    ClearEvents();
    const QString dox = Draw({100, 100}, {300, 250});
    ASSERT_FALSE(dox.isEmpty()) << qPrintable(m_boxes->Texts().join(u'|'));

    // One assignment row, made while the measurement was drawn; the measurement carries the
    // item's trace in the database and on the drawing.
    EXPECT_EQ(AsnItems(dox), QStringList{item});
    EXPECT_EQ(StoredTrace(dox), QStringLiteral("Floor finish trace"));
    EXPECT_EQ(ShownTrace(dox), QStringLiteral("Floor finish trace"));
    EXPECT_GT(ItemValue(item), 0.0);
    // The drawing list counts the assignment and shows the drawing with takeoff; the panes
    // heard of the changed drawing and of the measurement.
    EXPECT_EQ(Record().AsnCount, 1);
    EXPECT_EQ(Record().GetStatus(), 4);
    EXPECT_TRUE(PanelsHeard(CSbvViewNotify::DoxListChanged));
    EXPECT_TRUE(PanelsHeard(CSbvViewNotify::DoxChanged));
    EXPECT_TRUE(m_calls.contains(QStringLiteral("tree+ %1 %2 -1").arg(item, dox))) << qPrintable(m_calls.join(u'|'));
    EXPECT_TRUE(m_calls.contains(QStringLiteral("list+ ") + dox));
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join(u'|'));

    // Without automatic assignment a new measurement keeps the standard trace and no item.
    Mgr().SetAssignMode(0, -1);
    const QString loose = Draw({400, 100}, {500, 200});
    ASSERT_FALSE(loose.isEmpty());
    EXPECT_TRUE(AsnItems(loose).isEmpty());
    EXPECT_EQ(StoredTrace(loose), QStringLiteral("Wall paint"));
    EXPECT_EQ(Record().AsnCount, 1);
}

TEST_F(AssignDoxTest, AssigningPassesTheItemsTraceOnlyWhenTheItemSaysSo)
{
    Start();
    const QString dox = Draw({100, 100}, {300, 250});
    ASSERT_FALSE(dox.isEmpty());
    ASSERT_EQ(ShownTrace(dox), QStringLiteral("Wall paint"));
    const QString plain = AddItem(QStringLiteral("Ceiling"), QString(), false);
    const QString passing = AddItem(QStringLiteral("Carpet"), QString(), true);

    Mgr().SetCurItem(plain, -1);
    EXPECT_TRUE(CSbvViewNotify::AssignDoxToCurItem(dox));
    EXPECT_EQ(StoredTrace(dox), QStringLiteral("Wall paint"));
    // Once assigned, the same item takes the measurement no second time.
    EXPECT_FALSE(CSbvViewNotify::AssignDoxToCurItem(dox));

    Mgr().SetCurItem(passing, -1);
    EXPECT_TRUE(CSbvViewNotify::AssignDoxToCurItem(dox));
    EXPECT_EQ(StoredTrace(dox), QStringLiteral("Carpet trace"));
    EXPECT_EQ(ShownTrace(dox), QStringLiteral("Carpet trace"));
    QStringList items = AsnItems(dox);
    items.sort();
    QStringList expected{plain, passing};
    expected.sort();
    EXPECT_EQ(items, expected);
    EXPECT_EQ(Record().AsnCount, 2);
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join(u'|'));

    // Refusals leave the database as it was, each with its message.
    struct Case {
        QString dox, item, message;
    };
    for (const Case& c : {Case{QString(), plain, QStringLiteral("Internal error: Doxel not added before assignment")},
                          Case{dox, QStringLiteral("1.999"), QStringLiteral("Item deleted by another user")},
                          Case{dox, plain, QStringLiteral("Doxel is already assigned to item")}}) {
        m_boxes->Clear();
        EXPECT_FALSE(AssignDox(c.dox, c.item, -1, -1)) << c.message.toStdString();
        ASSERT_EQ(m_boxes->Texts().size(), 1);
        EXPECT_TRUE(m_boxes->Texts().front().startsWith(c.message)) << m_boxes->Texts().front().toStdString();
    }
    EXPECT_EQ(AsnItems(dox).size(), 2);

    // Without a current item, or without the worksheet shown, nothing is assigned.
    Mgr().ClearCurItem();
    EXPECT_FALSE(CSbvViewNotify::AssignDoxToCurItem(dox));
}

TEST_F(AssignDoxTest, ExtensionMismatchAsksBeforeAssigning)
{
    Start();
    const QString dox = Draw({100, 100}, {300, 250});
    ASSERT_FALSE(dox.isEmpty());
    const QString second = Draw({400, 100}, {500, 200});
    ASSERT_FALSE(second.isEmpty());
    // The measurement is already on two items whose extensions differ from each other's.
    const QString wallsA = AddItem(QStringLiteral("Studs"), QStringLiteral("EXT-A"), false);
    const QString wallsB = AddItem(QStringLiteral("Board"), QStringLiteral("EXT-B"), false);
    const QString sameExt = AddItem(QStringLiteral("Frame"), QStringLiteral("EXT-C"), true);
    const QString passing = AddItem(QStringLiteral("Panels"), QStringLiteral("EXT-C"), true);
    const QString keeping = AddItem(QStringLiteral("Paint"), QStringLiteral("EXT-D"), false);
    const QString warnPass = QStringLiteral(
        "WARNING, worksheet item \"Panels\" uses extension \"EXT-C\",\nand trace assignment IS enabled.\n\n"
        "Measurement \"Wall paint\" is already assigned to\nitem \"Studs\" using extension \"EXT-A\".\n\n"
        "Do you still want to assign the measurement?");
    const QString warnKeep = QStringLiteral(
        "WARNING, worksheet item \"Paint\" uses extension \"EXT-D\",\nmeasurement \"Wall paint\" does not\n"
        "and trace assignment is NOT enabled.\n\nDo you still want to assign the measurement?");
    struct Case {
        const char* name;
        QString dox, item;
        int answer;  // 0: no question expected
        QString question;
        bool assigned;
    };
    // Assigned in order: the first two rows are made after the warning about the measurement's
    // own trace.
    const Case cases[] = {
        {"first foreign item, yes", dox, wallsA, IDYES, QStringLiteral("WARNING, worksheet item \"Studs\""), true},
        {"second foreign item, yes", dox, wallsB, IDYES, QStringLiteral("WARNING, worksheet item \"Board\""), true},
        {"passing item, no", dox, passing, IDNO, warnPass, false},
        {"passing item, yes", dox, passing, IDYES, warnPass, true},
        {"own trace, no", second, keeping, IDNO, warnKeep, false},
        {"passing item, no other items", second, sameExt, 0, QString(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes->Clear();
        if (c.answer)
            m_boxes->QueueAnswer(c.answer);
        EXPECT_EQ(AssignDox(c.dox, c.item, -1, -1), c.assigned);
        EXPECT_EQ(AsnItems(c.dox).contains(c.item), c.assigned);
        if (!c.answer) {
            EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join(u'|'));
            continue;
        }
        ASSERT_EQ(m_boxes->Texts().size(), 1);
        EXPECT_TRUE(m_boxes->Texts().front().startsWith(c.question)) << m_boxes->Texts().front().toStdString();
    }
}

TEST_F(AssignDoxTest, UnassignRemovesTheRowAndComputesTheItemAgain)
{
    Start();
    const QString dox = Draw({100, 100}, {300, 250});
    ASSERT_FALSE(dox.isEmpty());
    const QString item = AddItem(QStringLiteral("Floor finish"), QString(), false);
    ASSERT_TRUE(AssignDox(dox, item, -1, 3));
    EXPECT_TRUE(m_calls.contains(QStringLiteral("tree+ %1 %2 3").arg(item, dox))) << qPrintable(m_calls.join(u'|'));
    ASSERT_GT(ItemValue(item), 0.0);
    ASSERT_EQ(Record().AsnCount, 1);

    ClearEvents();
    UnassignDox(dox, item);
    EXPECT_TRUE(AsnItems(dox).isEmpty());
    EXPECT_EQ(ItemValue(item), 0.0);
    EXPECT_EQ(m_calls, (QStringList{QStringLiteral("tree- %1 %2").arg(item, dox), QStringLiteral("list= ") + dox}));
    EXPECT_EQ(Record().AsnCount, 0);
    EXPECT_EQ(Record().GetStatus(), 3);
    EXPECT_TRUE(PanelsHeard(CSbvViewNotify::DoxListChanged));
    // The assignment is gone already: nothing to tell the user.
    m_boxes->Clear();
    UnassignDox(dox, item);
    EXPECT_TRUE(m_boxes->Texts().isEmpty());
}

TEST_F(AssignDoxTest, AddedAndDeletedMeasurementsReachTheDrawingAndTheLists)
{
    Start();
    const QString item = AddItem(QStringLiteral("Floor finish"), QString(), false);
    Mgr().SetCurItem(item, -1);
    Mgr().SetAssignMode(1, -1);
    const QString dox = Draw({100, 100}, {300, 250});
    ASSERT_FALSE(dox.isEmpty());
    ASSERT_EQ(Record().AsnCount, 1);
    Mgr().SetAssignMode(0, -1);

    // A measurement stored by another window: the main drawing shows it, the list adds it.
    std::unique_ptr<CSbvDox> copy = Db().LoadDox(dox, 0, 3);
    ASSERT_NE(copy, nullptr);
    copy->SetID(QString());
    ASSERT_TRUE(Db().NewDoxId(*copy));
    QString error;
    ASSERT_TRUE(Db().AddDox(*copy, error)) << error.toStdString();
    const QString other = copy->GetOwnID();
    ClearEvents();
    NotifyDoxAdded(nullptr, other, QString(), true, m_dwg);
    ASSERT_NE(Dwg()->FindDoxById(other), nullptr);
    EXPECT_EQ(m_calls, QStringList{QStringLiteral("list+ ") + other});
    // Its own window made it: the main window already has it and adds no second copy.
    NotifyDoxAdded(m_app->GetFrame(), other, QString(), true, m_dwg);
    EXPECT_EQ(std::count_if(Dwg()->GetDoxs().begin(), Dwg()->GetDoxs().end(),
                            [&](const auto& d) { return d->GetOwnID() == other; }),
              1);
    // Deleted elsewhere: off the drawing and the lists.
    ASSERT_TRUE(Db().DeleteDoxObj(*copy, error)) << error.toStdString();
    ClearEvents();
    NotifyDoxDeleted(other, QString(), m_dwg, true, true);
    EXPECT_EQ(Dwg()->FindDoxById(other), nullptr);
    EXPECT_EQ(m_calls, (QStringList{QStringLiteral("list- ") + other, QStringLiteral("tree-dox ") + other}));

    // The assigned measurement deleted in the main window: its rows go, the drawing list no
    // longer counts its assignment, and the panes and lists hear of it.
    ClearEvents();
    CRWndDwg* wnd = GetMainDwgWnd();
    ASSERT_NE(wnd->SelectDoxById(dox), 0);
    ASSERT_TRUE(wnd->GetDoxEd()->DeleteSelection());
    EXPECT_EQ(Db().LoadDox(dox, 0, 3), nullptr);
    EXPECT_EQ(Dwg()->FindDoxById(dox), nullptr);
    EXPECT_TRUE(AsnItems(dox).isEmpty());
    EXPECT_EQ(Record().AsnCount, 0);
    EXPECT_EQ(Record().GetStatus(), 3);
    EXPECT_TRUE(PanelsHeard(CSbvViewNotify::DoxListChanged));
    EXPECT_TRUE(PanelsHeard(CSbvViewNotify::DoxSetChanged));
    EXPECT_TRUE(m_calls.contains(QStringLiteral("list- ") + dox)) << qPrintable(m_calls.join(u'|'));
    EXPECT_TRUE(m_calls.contains(QStringLiteral("tree-dox ") + dox));
}

}  // namespace
