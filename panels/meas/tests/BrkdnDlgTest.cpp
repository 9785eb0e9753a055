// The work breakdown values dialogs and their data source: mixed values shown as "<various>",
// the category lock, suggestions from the standards and the project, and the values applied
// back with new defaults.
#include "guikit/tests/GuiTestUtil.h"

#include "stores/SbvProjDBMgr.h"
#include "stores/SbvProjDfltStore.h"
#include "foundation/MsgBox.h"
#include "guikit/GuiCtrlEdit.h"
#include "guikit/GuiLRow.h"
#include "guikit/GuiList.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/BrkdnMgr.h"
#include "model/records/Trace.h"
#include "stores/tests/model/ModelDbEnv.h"
#include "model/projects/SbvProj.h"
#include "panels/meas/BrkdnDSrc.h"
#include "panels/meas/BrkdnDlg.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace guitest;

namespace {

// Tests the breakdown dialogs against a temporary database that holds project 7 and the categories
// Zone, Phase and Cost Code, set up anew for each test. The dialog tests register a callback first
// and then call DoModal; the callback reads the cells, types and presses a button while the dialog
// is open, and the checks follow after it closes. The other tests work without a dialog, one on a
// cell joined to a data source by hand and one on a list inside a test window. Results are read
// back from the traces, the measurements, the data source and the category manager.
class BrkdnDlgTest : public ModelDbTest {
protected:
    void SetUp() override
    {
        ModelDbTest::SetUp();
        InstallProjDbDflts();
        CSbvProj proj;
        proj.ProjID = QStringLiteral("7");
        proj.Desc = QStringLiteral("Clinic");
        proj.Folder = vrnotest::MakeTempFolder(QStringLiteral("clinic"));
        // A failed assertion in SetUp keeps the test body from running, so no test works without
        // its project.
        ASSERT_EQ(CSbvProjDBMgr::Get()->AddProj(proj), 1);
        zone = AddCategory(QStringLiteral("Zone"));
        phase = AddCategory(QStringLiteral("Phase"));
        cost = AddCategory(QStringLiteral("Cost Code"));
    }
    void TearDown() override
    {
        ModelDbTest::TearDown();
        // The manager is reached through static functions and outlives a single test, so its
        // project defaults are taken away here.
        CSbvBrkdnMgr::SetProjDflts(nullptr);
    }

    static QString AddCategory(const QString& desc)
    {
        CSbvBrkdnCat cat;
        cat.Desc = desc;
        CSbvBrkdnCat* added = CSbvBrkdnMgr::Get().AddCat(cat);
        // ASSERT cannot be used in a function that returns a value; a failure is therefore only
        // recorded, and the caller gets an empty id.
        EXPECT_TRUE(added);
        return added ? added->ID : QString();
    }
    // The id must belong to an existing category, as the result is dereferenced unchecked. Tests
    // change flags such as Locked through the returned reference.
    static CSbvBrkdnCat& Cat(const QString& id) { return *CSbvBrkdnMgr::Get().LookupCat(id); }
    // Without a project id the default belongs to the standards, with one to that project. A
    // failed ASSERT in here leaves only this helper, not the test that called it.
    static void AddDefault(const QString& catId, const QString& value, const QString& tip = {},
                           const QString& projId = {})
    {
        CSbvBrkdnDflt dflt(catId, value, projId);
        dflt.ToolTip = tip;
        QString error;
        ASSERT_TRUE(AddBrkdnDflt(dflt, error)) << qPrintable(error);
    }
    // Tells where a value is a default: the tests compare the result with DfltStds, DfltProj and
    // DfltNone.
    static int Lookup(const QString& catId, const QString& value, const QString& projId)
    {
        return CSbvBrkdnMgr::Get().LookupDflt(CSbvBrkdnDflt(catId, value, projId));
    }
    // The cell of the row labelled "desc: ".
    static CRGuiSmartBrkdn* CellOf(CRGuiListInp* list, const QString& desc)
    {
        for (int i = 0; i < list->GetCount(); ++i) {
            auto* row = static_cast<CRGuiLRowInp*>(list->GetChild(i));
            // Row labels carry a colon and a blank, so "Zone" is searched for as "Zone: ". A
            // category without a row gives null, which the callers do not expect.
            if (row->m_strDesc == desc + QStringLiteral(": "))
                return static_cast<CRGuiSmartBrkdn*>(row->GetValue());
        }
        return nullptr;
    }
    static QStringList Labels(CRGuiListInp* list)
    {
        QStringList labels;
        for (int i = 0; i < list->GetCount(); ++i)
            labels << static_cast<CRGuiLRowInp*>(list->GetChild(i))->m_strDesc;
        return labels;
    }
    // The click closes the dialog, so a callback has to do its reading and typing before it.
    static void OkButton(QWidget* dlg) { dlg->findChild<QPushButton*>(QStringLiteral("IDOK"))->click(); }

    QString zone, phase, cost;
};

}  // namespace

// The zones differ, the phases agree and neither trace has a cost code, so one dialog covers a
// mixed, a common and an empty value.
TEST_F(BrkdnDlgTest, TracesWithDifferentValuesShowVariousAndKeepTheirOwnAfterOk)
{
    CRTrace a;
    a.Desc = QStringLiteral("Wall");
    a.SetBrkdnValue(zone, QStringLiteral("North"));
    a.SetBrkdnValue(phase, QStringLiteral("P1"));
    CRTrace b;
    b.Desc = QStringLiteral("Slab");
    b.SetBrkdnValue(zone, QStringLiteral("South"));
    b.SetBrkdnValue(phase, QStringLiteral("P1"));

    CRGuiDlgMgrBrkdn mgr;
    mgr.AddTrace(a);
    mgr.AddTrace(b);
    QString zoneShown, phaseShown, caption;
    QStringList labels;
    // Registered before DoModal, which does not return until the dialog closes. What the cells
    // show is copied into locals for the checks afterwards.
    vrnotest::WhenModalShows([&](QWidget* dlg) {
        caption = dlg->windowTitle();
        CRGuiListInp* list = mgr.GetList();
        labels = Labels(list);
        zoneShown = CellOf(list, QStringLiteral("Zone"))->GetDisplayText();
        phaseShown = CellOf(list, QStringLiteral("Phase"))->GetDisplayText();
        // A new value typed for the cost code, nothing typed on the mixed zone.
        CRGuiSmartBrkdn* costCell = CellOf(list, QStringLiteral("Cost Code"));
        mgr.GetRoot()->SetFocusElem(costCell, false);
        // Lets the focus change take effect before the keys are sent.
        Flush();
        Type(mgr.GetRoot(), QStringLiteral("03-100"));
        OkButton(dlg);
    });
    ASSERT_EQ(mgr.DoModal(CRGuiDlgMgrBrkdn::TemplateId, nullptr), 1);
    EXPECT_EQ(caption, "Work Breakdown Values");
    // The rows follow the descriptions' alphabet and not the order of creation, which was Zone,
    // Phase, Cost Code.
    EXPECT_EQ(labels, (QStringList{"Cost Code: ", "Phase: ", "Zone: "}));
    EXPECT_EQ(zoneShown, "<various>");
    EXPECT_EQ(phaseShown, "P1");

    // OK alone does not change a and b; the edits reach them through these calls.
    mgr.ApplyToTrace(a);
    mgr.ApplyToTrace(b);
    QString value;
    // The zone was shown as mixed and never typed on, so applying it must leave North and South
    // where they were.
    EXPECT_TRUE(a.GetBrkdnValue(zone, value));
    EXPECT_EQ(value, "North");
    EXPECT_TRUE(b.GetBrkdnValue(zone, value));
    EXPECT_EQ(value, "South");
    EXPECT_TRUE(b.GetBrkdnValue(cost, value));
    EXPECT_EQ(value, "03-100");
    EXPECT_EQ(Lookup(cost, QStringLiteral("03-100"), QString()), CSbvBrkdnMgr::DfltStds)
        << "a typed value becomes a default of the standards";
}

// The counterpart for measurements: here the mixed zone is typed on, so its separate values are
// replaced, while the cost codes must survive because their category has no row.
TEST_F(BrkdnDlgTest, MeasurementDialogEditsProjectCategoriesAndAddsProjectDefaults)
{
    // Takes the category out of use for projects, which removes its row in this dialog although
    // both measurements have a value for it.
    Cat(cost).ProjUsed = 0;
    CSbvDoxTko a;
    // Both ids begin with 7, the project added in SetUp, and the new default is looked up under
    // that project at the end.
    a.SetID(QStringLiteral("7.21"));
    a.SetBrkdnValue(zone.toInt(), QStringLiteral("North"));
    a.SetBrkdnValue(cost.toInt(), QStringLiteral("01"));
    CSbvDoxTko b;
    b.SetID(QStringLiteral("7.22"));
    b.SetBrkdnValue(zone.toInt(), QStringLiteral("South"));
    b.SetBrkdnValue(cost.toInt(), QStringLiteral("02"));

    CRGuiDlgMgrBrkdnTko mgr;
    mgr.AddTko(a);
    mgr.AddTko(b);
    QStringList labels;
    QString zoneShown;
    vrnotest::WhenModalShows([&](QWidget* dlg) {
        labels = Labels(mgr.GetList());
        CRGuiSmartBrkdn* zoneCell = CellOf(mgr.GetList(), QStringLiteral("Zone"));
        zoneShown = zoneCell->GetDisplayText();
        // Typing on the mixed cell gives both measurements the value.
        mgr.GetRoot()->SetFocusElem(zoneCell, false);
        Flush();
        Type(mgr.GetRoot(), QStringLiteral("East"));
        OkButton(dlg);
    });
    ASSERT_EQ(mgr.DoModal(CRGuiDlgMgrBrkdnTko::TemplateId, nullptr), 1);
    EXPECT_EQ(labels, (QStringList{"Phase: ", "Zone: "})) << "no row for a category the project does not use";
    EXPECT_EQ(zoneShown, "<various>");
    // The copies in the dialog are untouched until applied.
    EXPECT_EQ(mgr.Tkos()[0]->GetBrkdnValue(zone.toInt()), "North");

    mgr.ApplyToTko(a);
    mgr.ApplyToTko(b);
    EXPECT_EQ(a.GetBrkdnValue(zone.toInt()), "East");
    EXPECT_EQ(b.GetBrkdnValue(zone.toInt()), "East");
    EXPECT_EQ(a.GetBrkdnValue(cost.toInt()), "01") << "an unused category is left alone";
    EXPECT_EQ(b.GetBrkdnValue(cost.toInt()), "02");
    EXPECT_EQ(Lookup(zone, QStringLiteral("East"), QStringLiteral("7")), CSbvBrkdnMgr::DfltProj)
        << "the value became a default of the measurement's project";
}

// Typing P9 and cancelling must return 0 and leave no default P9 in the standards, whereas OK
// would have added one.
TEST_F(BrkdnDlgTest, CancelLeavesTheValuesUnapplied)
{
    CRTrace a;
    a.SetBrkdnValue(phase, QStringLiteral("P1"));
    CRGuiDlgMgrBrkdn mgr;
    mgr.AddTrace(a);
    vrnotest::WhenModalShows([&](QWidget* dlg) {
        mgr.GetRoot()->SetFocusElem(CellOf(mgr.GetList(), QStringLiteral("Phase")), false);
        Flush();
        Type(mgr.GetRoot(), QStringLiteral("P9"));
        dlg->findChild<QPushButton*>(QStringLiteral("IDCANCEL"))->click();
    });
    EXPECT_EQ(mgr.DoModal(CRGuiDlgMgrBrkdn::TemplateId, nullptr), 0);
    EXPECT_EQ(Lookup(phase, QStringLiteral("P9"), QString()), CSbvBrkdnMgr::DfltNone);
}

// A code that does not exist is refused and changes nothing, then an existing one is accepted and
// settles the mixed value for both traces.
TEST_F(BrkdnDlgTest, ALockedCategoryTakesOnlyExistingCodes)
{
    AddDefault(zone, QStringLiteral("North"));
    Cat(zone).Locked = 1;
    CSbvBrkdnDSrc dsrc;
    CRTrace a;
    a.SetBrkdnValue(zone, QStringLiteral("North"));
    // This trace has no zone at all; a value against no value also counts as mixed.
    CRTrace b;
    dsrc.LoadFromTraces({&a, &b});
    // The cell stands alone here, so it gets its data source by hand and has to be reloaded before
    // it shows anything.
    CRGuiSmartBrkdn cell(CSbvBrkdnMgr::Get().FindCatIndex(zone), QString(), 0);
    cell.m_pDSrc = &dsrc;
    cell.Reload(0);
    EXPECT_EQ(cell.GetDisplayText(), "<various>");

    QString message;
    EXPECT_FALSE(cell.StoreText(QStringLiteral("Nowhere"), message));
    EXPECT_EQ(message, "Category \"Zone\" is locked for new codes\nand \"Nowhere\" is not an existing code");
    EXPECT_TRUE(dsrc.IsMixed(cell.m_nFieldId)) << "a refused value leaves the mixed values alone";
    // Applying after the refusal must not give b a zone, which proves that the rejected text did
    // not reach the data source.
    dsrc.ApplyToTrace(b);
    QString value;
    EXPECT_FALSE(b.GetBrkdnValue(zone, value));

    EXPECT_TRUE(cell.StoreText(QStringLiteral("North"), message));
    EXPECT_FALSE(dsrc.IsMixed(cell.m_nFieldId));
    EXPECT_EQ(cell.GetDisplayText(), "North");
    dsrc.ApplyToTrace(b);
    EXPECT_TRUE(b.GetBrkdnValue(zone, value));
    EXPECT_EQ(value, "North");
}

// P1 is a default of both the standards and the project but may be offered only once, and the
// project's P3 has to be sorted in between P2 and Q7.
TEST_F(BrkdnDlgTest, SuggestionsComeFromTheStandardsAndTheProjectSortedOnce)
{
    AddDefault(phase, QStringLiteral("P2"), QStringLiteral("Second"));
    AddDefault(phase, QStringLiteral("P1"));
    AddDefault(phase, QStringLiteral("Q7"));
    AddDefault(phase, QStringLiteral("P1"), {}, QStringLiteral("7"));
    AddDefault(phase, QStringLiteral("P3"), {}, QStringLiteral("7"));
    // The prompt length: with 2, one typed character opens no suggestions and two characters do.
    Cat(phase).PLen = 2;

    NotifyWindow window;
    CRGuiRoot root(&window);
    CSbvBrkdnDSrc dsrc;
    auto* list = root.AddNew<CRGuiListInp>();
    list->m_pDSrc = &dsrc;
    auto* cell = static_cast<CRGuiSmartBrkdn*>(
        list->AddNew<CRGuiLRowInp>(std::make_unique<CRGuiSmartBrkdn>(CSbvBrkdnMgr::Get().FindCatIndex(phase),
                                                                      QStringLiteral("7"), 42))
            ->GetValue());
    window.resize(300, 200);
    root.resize(300, 200);
    ShowActive(&window);
    root.Relayout();
    root.SetFocusElem(cell, false);
    Flush();
    ASSERT_NE(cell->GetOpenEditor(), nullptr);

    // One character is typed against a prompt length of two, so the list stays closed until
    // ShowChoices(true) asks for every choice regardless of the text.
    Type(&root, QStringLiteral("P"));
    EXPECT_EQ(root.GetOpenCombo(), nullptr) << "fewer characters than the prompt length offer nothing";
    cell->ShowChoices(true);
    // A default with a tip is shown as value, hyphen and tip, one without as the bare value.
    EXPECT_EQ(cell->GetChoiceTexts(), (std::vector<QString>{"P1", "P2-Second", "P3", "Q7"}));
    EXPECT_EQ(root.GetOpenCombo(), cell);

    root.CloseDropDown();
    root.GetEditCtrl()->SetText(QStringLiteral("Q"), false);
    // Fills the choices first, so that the empty list checked below shows they were cleared and
    // not merely never filled.
    cell->ShowChoices(true);
    cell->ShowChoices(false);
    EXPECT_TRUE(cell->GetChoiceTexts().empty()) << "one typed character is below the prompt length";
    root.GetEditCtrl()->SetText(QStringLiteral("P2"), false);
    // "P2" reaches the prompt length, and only the choices that fit the typed text remain.
    cell->ShowChoices(false);
    EXPECT_EQ(cell->GetChoiceTexts(), (std::vector<QString>{"P2-Second"}));

    // The choice stores the default's value, and the stored value is posted with the row.
    cell->TakeChoice(0);
    cell->m_bForceStore = 1;
    // Forgets the notifications so far, so that a 42 found at the end comes from this store.
    window.Clear();
    EXPECT_TRUE(cell->CanLeave());
    // The notification is posted, not sent, and has to be delivered before the window is asked for
    // it.
    Flush();
    // The stored text is the value "P2" and not the "P2-Second" shown in the list.
    EXPECT_EQ(dsrc.GetValue(cell->m_nFieldId), "P2");
    EXPECT_TRUE(window.Has(42));
}
