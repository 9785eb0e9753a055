// The edit actions' fixture.
#include "editing/actions/tests/ActTestFix.h"

#include "stores/SbvProjDBMgr.h"
#include "editing/editor/DoxEdHooks.h"
#include "foundation/Scale.h"
#include "foundation/StrmTxt.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/BrkdnCat.h"
#include "model/records/BrkdnMgr.h"

namespace {


}  // namespace

// Builds a drawing with an editor on top of the base fixture's project database, and places doxels
// on it for the tests. The drawing's ID decides the mode: while it is set, the Add helpers for
// measurements and annotations write a row before the drawing takes the doxel, and after Unstore
// they only place it. The drawing owns what is placed, so the pointers handed out last no longer
// than it keeps the doxel. Text and RowText turn a live doxel and its row into strings that tests
// can compare.
void ActDbTest::SetUp()
{
    DoxDbTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so without this check the
    // setup would go on with no usable database.
    if (HasFatalFailure())
        return;
    // The hooks are shared by the whole program, so they start empty here and are emptied again in
    // TearDown.
    SetDoxEdHooks({});
    CSbvBrkdnCat cat;
    cat.Desc = QStringLiteral("Phase");
    const CSbvBrkdnCat* added = CSbvBrkdnMgr::Get().AddCat(cat);
    ASSERT_TRUE(added);
    m_cat = added->ID.toInt();
    dwg.SetID(QStringLiteral("5.1"));
    dwg.SetProjID(QStringLiteral("5"));
    dwg.SetPageScale(FortyFeetPerInch(), 0);
    ed = std::make_unique<CSbvDoxEd>(host, nullptr);
    ed->Attach();
}

void ActDbTest::TearDown()
{
    // The editor goes first, while the hooks and the database are still there.
    ed.reset();
    SetDoxEdHooks({});
    DoxDbTest::TearDown();
}

void ActDbTest::Unstore()
{
    dwg.SetID(QString());
    dwg.SetProjID(QString());
}

namespace {

// Stores the doxel as a row when the drawing is stored; the drawing takes it.
template <typename T>
T* Place(ActDbTest& test, CSorbelDwg& dwg, CSbvProjDBMgr* mgr, std::unique_ptr<T> dox)
{
    if (!dwg.GetID().isEmpty()) {
        dox->SetDwgID(dwg.GetID());
        // The doxel needs its new ID before AddDox writes the row; both calls return 1 on success.
        EXPECT_EQ(mgr->NewDoxId(*dox), 1);
        QString error;
        EXPECT_EQ(mgr->AddDox(*dox, error), 1) << qPrintable(error);
    }
    // Kept before the move, which leaves dox null.
    T* raw = dox.get();
    dwg.AddDox(std::move(dox));
    return raw;
}

}  // namespace

CSbvDoxTko* ActDbTest::AddTko(const std::vector<std::vector<POINT>>& groups, const QString& desc, int dataType)
{
    auto tko = std::make_unique<CSbvDoxTko>(&dwg);
    tko->SetTrace(MakeTrace(dataType, dataType == CRTrace::Area), nullptr);
    for (size_t g = 0; g < groups.size(); ++g) {
        // A new measurement already has its first group, so three lists need only two NewItem
        // calls.
        if (g > 0)
            tko->NewItem();
        for (const POINT& p : groups[g])
            tko->AddPt(p.x, p.y, false);
    }
    tko->SetDesc(desc);
    // Totals are worked out before Place, so that the row is written with them.
    tko->Recalc(1);
    return Place(*this, dwg, m_mgr, std::move(tko));
}

CSbvDoxAno* ActDbTest::AddAnoRect(POINT a, POINT b, const QString& desc)
{
    std::unique_ptr<CSbvDox> made = CreateDoxel(QStringLiteral("AnoRect"), &dwg);
    // Ownership passes from the base pointer to one of the derived type; the unchecked cast relies
    // on the type name given to CreateDoxel.
    auto ano = std::unique_ptr<CSbvDoxAno>(static_cast<CSbvDoxAno*>(made.release()));
    ano->AddPoint(a.x, a.y, false);
    ano->AddPoint(b.x, b.y, false);
    ano->RecalcBounds();
    ano->SetDesc(desc);
    return Place(*this, dwg, m_mgr, std::move(ano));
}

CSbvDoxAno* ActDbTest::AddAnoText(POINT at, const QString& text)
{
    std::unique_ptr<CSbvDox> made = CreateDoxel(QStringLiteral("AnoText"), &dwg);
    auto ano = std::unique_ptr<CSbvDoxAno>(static_cast<CSbvDoxAno*>(made.release()));
    ano->AddPoint(at.x, at.y, false);
    ano->SetDesc(text);
    ano->RecalcBounds();
    return Place(*this, dwg, m_mgr, std::move(ano));
}

void ActDbTest::AddDetScale(const QString& id, const QString& desc, const RECT& rect, double actPerDwg)
{
    CRScaleDet entry;
    entry.ID = id;
    entry.Desc = desc;
    entry.Page = 0;
    entry.Rect = rect;
    entry.Scale = FortyFeetPerInch();
    entry.Scale.ActDist = actPerDwg;
    // Has to follow the change of ActDist, or the per-pixel values would still be those of the
    // page scale.
    entry.Scale.CalcPerPixel(dwg.GetDpiX(), dwg.GetDpiY());
    QString error;
    ASSERT_TRUE(dwg.AddDetScale(entry, &error, true, false)) << qPrintable(error);
}

CSbvDoxTko* ActDbTest::StartTko(const std::vector<POINT>& points)
{
    auto tko = std::make_unique<CSbvDoxTko>(&dwg);
    tko->SetTrace(MakeTrace(CRTrace::Length), nullptr);
    EXPECT_EQ(ed->StartTool(CSbvDoxEd::ToolNewTko, std::move(tko), false), 1);
    // StartTool has taken the measurement, so the points go to the one the editor now works on.
    CSbvDoxTko* work = ed->GetEditTko();
    for (const POINT& p : points)
        work->AddPt(p.x, p.y, false);
    work->Recalc(1);
    return work;
}

void ActDbTest::Push(std::unique_ptr<CSbvDoxAct> action)
{
    // PushAction does not replace Do here: the action runs first and is then handed over.
    action->Do();
    ed->PushAction(std::move(action));
}

std::unique_ptr<CSbvDox> ActDbTest::Row(const QString& id) { return m_mgr->LoadDox(id, 0, 3); }

std::string ActDbTest::Text(const CSbvDox& dox)
{
    CRStrmStrOut out;
    dox.Write(out, nullptr);
    return out.GetBuffer().toStdString();
}

std::string ActDbTest::RowText(const QString& id)
{
    std::unique_ptr<CSbvDox> row = Row(id);
    // A missing row gives an empty string, which differs from the text of a stored doxel.
    return row ? Text(*row) : std::string();
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ActDbTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
