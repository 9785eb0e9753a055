// The standard trace grid: an accepted cell is written to the stored trace at once, a locked
// category refuses a new code (and pasting skips it), a trace deleted behind the grid's back
// fails with the manager's message while the row keeps its copy, the sort keys order colours by
// darkness and sizes by number, and a first opening shows the default layout.
#include "drawing/fields/TraceDSrc.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiEdit.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiMenuItem.h"
#include "guikit/GuiRoot.h"
#include "model/records/BrkdnMgr.h"
#include "panels/dialogs/DlgTrGrid.h"
#include "panels/dialogs/TrGridRecMgr.h"
#include "panels/meas/BrkdnDSrc.h"
#include "standards/SbvStdsDBMgr.h"
#include "stores/tests/model/ModelDbEnv.h"

#include <QTest>

namespace {

// Runs the trace grid dialog on a model database and checks each outcome twice, in the grid's rows
// and in the standards behind them. A test first fills the database with traces and categories,
// then opens the dialog, and then types through real cell elements or calls the record manager
// directly. The order matters: rows and columns reflect what the standards held when the dialog
// opened, so a trace added later needs a reload. Rows are looked up by description at each use,
// because sorting moves them.
class TrGridDlgTest : public ModelDbTest {
protected:
    void TearDown() override
    {
        // A test that stops before Open leaves mgr null. The dialog is closed and its manager
        // released before the base teardown, so that no grid outlives the fixture it works on.
        if (mgr && mgr->GetDialog())
            mgr->GetDialog()->close();
        mgr.reset();
        ModelDbTest::TearDown();
    }
    static CSbvStdsDBMgr& Db() { return CSbvStdsDBMgr::Get(); }
    static void AddTrace(const QString& desc, const std::function<void(CRTrace&)>& fill = {})
    {
        // ASSERT_TRUE needs a function returning void and leaves only this helper, so a trace that
        // could not be added is reported here while the test itself runs on.
        CRTrace trace;
        trace.Desc = desc;
        trace.DataTypes[0] = CRTrace::Area;
        if (fill)
            fill(trace);
        QString message;
        ASSERT_TRUE(Db().AddStdTrace(trace, message)) << qPrintable(message);
    }
    static CRTrace Stored(const QString& desc)
    {
        // Reads a fresh copy from the standards, never from the grid's rows, so a value seen here
        // has really been written. The check is an EXPECT because the function must return a
        // value.
        CRTrace trace;
        EXPECT_TRUE(Db().LoadStdTrace(desc, trace));
        return trace;
    }
    // A category; locked ones take only their defaults.
    static QString AddCat(const QString& desc, bool locked, const QStringList& dflts = {})
    {
        CSbvBrkdnCat cat;
        cat.Desc = desc;
        cat.Locked = locked ? 1 : 0;
        const CSbvBrkdnCat* added = CSbvBrkdnMgr::Get().AddCat(cat);
        EXPECT_TRUE(added);
        for (const QString& value : dflts) {
            // A default belongs to its category by ID, and the ID is taken from the record AddCat
            // returns; the category therefore has to be added first.
            CSbvBrkdnDflt dflt(added->ID, value, QString());
            QString error;
            EXPECT_TRUE(AddBrkdnDflt(dflt, error)) << qPrintable(error);
        }
        return added ? added->ID : QString();
    }
    static int CatField(const QString& catId)
    {
        std::vector<int> order;
        CSbvBrkdnMgr::Get().SortCatIndex(order);
        // A category's field id is its position in the manager's array with the grid flag set, not
        // its place in the sorted order. The sorted list is merely walked to reach all positions;
        // BrkdnCatAt takes the flag off again.
        for (int index : order) {
            if (BrkdnCatAt(index)->ID == catId)
                return index | CSbvBrkdnMgr::CatFieldFlag;
        }
        return -1;
    }
    void Open()
    {
        mgr = std::make_unique<CRGuiDlgMgrTrGrid>();
        // Modeless, so that control comes back to the test while the dialog stays up. The wait
        // afterwards runs the event loop, which lets the resized window settle before cells are
        // asked for.
        mgr->ShowModeless(CRGuiDlgMgrTrGrid::TemplateId, nullptr);
        mgr->GetDialog()->resize(1000, 400);
        QTest::qWait(20);
    }
    CRGuiGRecMgrTrGrid& Rows() const { return *mgr->GetRecMgr(); }
    int RowOf(const QString& desc) const
    {
        for (int r = 0; r < Rows().GetRecordCount(); ++r) {
            if (Rows().At(r)->Desc == desc)
                return r;
        }
        return -1;
    }
    // The cell of the field in the trace's row, its column shown first.
    CRGuiEdit* Cell(int field, const QString& desc)
    {
        CRGuiGrid& grid = *mgr->GetGrid();
        int column = -1;
        // Two numberings meet here: the column's index in the grid, found by the field id of its
        // cell prototype, and its position among the displayed columns, whose m_nCol points back
        // to that index. GetCellElem takes the displayed position.
        for (int c = 0; c < grid.GetColumnCount(); ++c) {
            if (grid.GetColumn(c).m_pProto->GetFieldId() == field)
                column = c;
        }
        EXPECT_GE(column, 0);
        int shown = -1;
        for (int d = 0; d < grid.GetDisplayedCount(); ++d) {
            if (grid.GetDisplayed(d).m_nCol == column)
                shown = d;
        }
        if (shown < 0) {
            grid.AppendDisplayedColumn(column);
            // A column the layout does not show is appended, so its position is the last one: with
            // 6 columns displayed before, it becomes 6.
            shown = grid.GetDisplayedCount() - 1;
        }
        // The new column has to be laid out and loaded before the grid can scroll to it; the
        // second reload fills the cells for the scrolled position.
        mgr->GetRoot()->Relayout();
        mgr->GetRoot()->Reload(0);
        grid.ScrollToColumn(shown);
        grid.ScrollToRecord(RowOf(desc));
        mgr->GetRoot()->Reload(0);
        // Cell rows count from the top visible record: record 5 with top index 3 is row 2.
        const int row = RowOf(desc) - grid.GetTopIndex();
        auto* cell = dynamic_cast<CRGuiEdit*>(grid.GetCellElem(shown, row));
        EXPECT_NE(cell, nullptr);
        return cell;
    }

    std::unique_ptr<CRGuiDlgMgrTrGrid> mgr;
};

}  // namespace

TEST_F(TrGridDlgTest, AnAcceptedCellIsWrittenToTheStoredTraceAtOnce)
{
    AddTrace(QStringLiteral("Wall"));
    AddTrace(QStringLiteral("Door"));
    const QString zone = AddCat(QStringLiteral("Zone"), false);
    Open();
    ASSERT_EQ(Rows().GetRecordCount(), 2);

    QString message;
    ASSERT_TRUE(Cell(CRTraceDSrc::FldPtText, QStringLiteral("Wall"))->StoreText(QStringLiteral("WX"), message))
        << qPrintable(message);
    // Both copies must change, the stored trace and the grid's own row, and the neighbouring trace
    // must stay as it was.
    EXPECT_EQ(Stored(QStringLiteral("Wall")).PtText, QLatin1String("WX"));
    EXPECT_EQ(Rows().At(RowOf(QStringLiteral("Wall")))->PtText, QLatin1String("WX"));
    EXPECT_TRUE(Stored(QStringLiteral("Door")).PtText.isEmpty());

    // A category cell sets the trace's value and makes the value a default of the standards.
    ASSERT_TRUE(Cell(CatField(zone), QStringLiteral("Door"))->StoreText(QStringLiteral("North"), message))
        << qPrintable(message);
    QString value;
    EXPECT_TRUE(Stored(QStringLiteral("Door")).GetBrkdnValue(zone, value));
    EXPECT_EQ(value, QLatin1String("North"));
    // Zone was created without defaults, so finding North here can only come from the store above.
    EXPECT_NE(CSbvBrkdnMgr::Get().LookupDflt(CSbvBrkdnDflt(zone, QStringLiteral("North"), QString())),
              CSbvBrkdnMgr::DfltNone);

    // A property the trace fields refuse is told at the cell; the stored value stays.
    message.clear();
    EXPECT_FALSE(Cell(CRTraceDSrc::FldBidCode, QStringLiteral("Wall"))->StoreText(QString(300, QLatin1Char('A')), message));
    // Only the start of the message is compared, which leaves the limit itself out of the test;
    // 300 characters are above it.
    EXPECT_TRUE(message.startsWith(QLatin1String("Maximum bid code length is"))) << qPrintable(message);
    EXPECT_TRUE(Stored(QStringLiteral("Wall")).BidCode.isEmpty());
}

TEST_F(TrGridDlgTest, ALockedCategoryRefusesANewCodeAndPastingSkipsIt)
{
    AddTrace(QStringLiteral("Wall"));
    const QString phase = AddCat(QStringLiteral("Phase"), true, {QStringLiteral("P1")});
    Open();
    const int field = CatField(phase);
    QString message;
    // P1 is the only code of the locked category, so P9 counts as new.
    EXPECT_FALSE(Cell(field, QStringLiteral("Wall"))->StoreText(QStringLiteral("P9"), message));
    EXPECT_EQ(message, QLatin1String("Category \"Phase\" is locked for new codes\nand \"P9\" is not an existing code"));
    QString value;
    Stored(QStringLiteral("Wall")).GetBrkdnValue(phase, value);
    EXPECT_TRUE(value.isEmpty());
    // A refused code must not slip in as a default either, or the next attempt with it would be
    // accepted.
    EXPECT_EQ(CSbvBrkdnMgr::Get().LookupDflt(CSbvBrkdnDflt(phase, QStringLiteral("P9"), QString())),
              CSbvBrkdnMgr::DfltNone);

    // An existing code goes in; a pasted new code is skipped without a message.
    ASSERT_TRUE(Cell(field, QStringLiteral("Wall"))->StoreText(QStringLiteral("P1"), message));
    Stored(QStringLiteral("Wall")).GetBrkdnValue(phase, value);
    EXPECT_EQ(value, QLatin1String("P1"));
    const int row = RowOf(QStringLiteral("Wall"));
    // 0 stands for a skipped value and the 1 further down for a written one; the skipped paste
    // leaves P1 in the trace.
    EXPECT_EQ(Rows().PasteValue(field, row, QStringLiteral("P7")), 0);
    Stored(QStringLiteral("Wall")).GetBrkdnValue(phase, value);
    EXPECT_EQ(value, QLatin1String("P1"));
    EXPECT_EQ(Rows().PasteValue(CRTraceDSrc::FldPtText, row, QStringLiteral("PX")), 1);
    EXPECT_EQ(Stored(QStringLiteral("Wall")).PtText, QLatin1String("PX"));

    // Property fields are never locked.
    EXPECT_TRUE(CheckBrkdnLock(CRTraceDSrc::FldPtText, QStringLiteral("anything"), nullptr));
}

TEST_F(TrGridDlgTest, ATraceDeletedMeanwhileFailsAndTheRowKeepsItsCopy)
{
    AddTrace(QStringLiteral("Wall"), [](CRTrace& t) { t.PtText = QStringLiteral("old"); });
    Open();
    // The cell is fetched while the trace still exists. The deletion then goes straight to the
    // standards, so the grid has no part in it and still holds its row.
    CRGuiEdit* cell = Cell(CRTraceDSrc::FldPtText, QStringLiteral("Wall"));
    QString message;
    ASSERT_TRUE(Db().DeleteStdTrace(QStringLiteral("Wall"), message)) << qPrintable(message);
    message.clear();
    EXPECT_FALSE(cell->StoreText(QStringLiteral("new"), message));
    EXPECT_EQ(message, QLatin1String("Trace not found"));
    ASSERT_EQ(Rows().GetRecordCount(), 1);
    EXPECT_EQ(Rows().At(0)->PtText, QLatin1String("old"));
    // Pasting meets the same missing trace but reports it only through the 0, as it has no message
    // to fill.
    EXPECT_EQ(Rows().PasteValue(CRTraceDSrc::FldPtText, 0, QStringLiteral("new")), 0);
    EXPECT_FALSE(Db().SeekStdTrace(QStringLiteral("Wall"), FALSE)) << "nothing wrote the trace back";

    // Taking the row out of the grid leaves the standards alone.
    AddTrace(QStringLiteral("Door"));
    // The reload drops the deleted Wall and picks up Door, so Door is the only row, and removing
    // it leaves the count at 0.
    Rows().LoadTraces();
    Rows().DeleteRecord(RowOf(QStringLiteral("Door")));
    EXPECT_EQ(Rows().GetRecordCount(), 0);
    EXPECT_TRUE(Db().SeekStdTrace(QStringLiteral("Door"), FALSE));
}

TEST_F(TrGridDlgTest, SortKeysOrderColoursByDarknessAndSizesByNumber)
{
    struct Case {
        const char* desc;
        COLORREF fill;
        int size;
    };
    // By text the colours would go 16711680 < 255 < 65280 and the sizes 10 < 100 < 9.
    const Case cases[] = {{"Blue", RGB(0, 0, 255), 100}, {"Pale", RGB(250, 250, 250), 9}, {"Navy", RGB(0, 0, 60), 10},
                          {"Black", RGB(0, 0, 0), 1000}};
    for (const Case& c : cases) {
        AddTrace(QString::fromLatin1(c.desc), [&](CRTrace& t) {
            t.FillColor = c.fill;
            t.PtSize = c.size;
        });
    }
    Open();
    // Collects the descriptions anew on each call, so every comparison sees the rows as the latest
    // sort left them.
    auto order = [&] {
        QStringList descs;
        for (int r = 0; r < Rows().GetRecordCount(); ++r)
            descs << Rows().At(r)->Desc;
        return descs;
    };
    Rows().Sort(CRTraceDSrc::FldFillColor, true);
    // Ascending runs from light to dark. Raw COLORREF numbers would not give this order: Blue is
    // 16711680 and Pale 16448250, so from the highest number down Blue would come before Pale.
    EXPECT_EQ(order(), (QStringList{"Pale", "Blue", "Navy", "Black"}));
    Rows().Sort(CRTraceDSrc::FldFillColor, false);
    EXPECT_EQ(order(), (QStringList{"Black", "Navy", "Blue", "Pale"}));
    Rows().Sort(CRTraceDSrc::FldPtSize, true);
    // The sizes in this order are 9, 10, 100 and 1000; compared as text, Pale with its 9 would
    // come last.
    EXPECT_EQ(order(), (QStringList{"Pale", "Navy", "Blue", "Black"}));

    // A reload keeps the sort; the heading asks the data source, categories sort as text.
    Rows().LoadTraces();
    EXPECT_EQ(order(), (QStringList{"Pale", "Navy", "Blue", "Black"}));
    const QString zone = AddCat(QStringLiteral("Zone"), false);
    EXPECT_EQ(Rows().m_pDSrc->GetSortState(CatField(zone)), 1000);
}

TEST_F(TrGridDlgTest, AFirstOpeningShowsTheDefaultLayoutAndCategoriesGetASubMenu)
{
    // Zone is created before Area Code on purpose: the expected column order below then differs
    // from the order of creation.
    AddCat(QStringLiteral("Zone"), false);
    AddCat(QStringLiteral("Area Code"), false);
    AddTrace(QStringLiteral("Wall"));
    Open();
    CRGuiGrid& grid = *mgr->GetGrid();
    // One column for each property field, whose index equals its field id, plus one for each of
    // the two categories.
    ASSERT_EQ(grid.GetColumnCount(), CRTraceDSrc::FieldCount + 2);
    EXPECT_EQ(grid.GetColumn(CRTraceDSrc::FldFolder).m_strHeading, QLatin1String("Folder"));
    EXPECT_EQ(grid.GetColumn(CRTraceDSrc::FldFillAlpha).m_strHeading, QLatin1String("Fill Transparency"));
    // Categories follow the properties in the order of their descriptions.
    EXPECT_EQ(grid.GetColumn(CRTraceDSrc::FieldCount).m_strHeading, QLatin1String("Area Code"));
    EXPECT_EQ(grid.GetColumn(CRTraceDSrc::FieldCount + 1).m_strHeading, QLatin1String("Zone"));

    EXPECT_EQ(grid.FormatColDsp(), QLatin1String("40;27;243;0;252;1;80;2;80;3;120;6;80"));
    EXPECT_EQ(Rows().GetSortField(), CRTraceDSrc::FldFillAlpha);
    EXPECT_TRUE(Rows().IsAscending());
    EXPECT_EQ(mgr->GetDialog()->windowTitle(), QLatin1String("Standard Trace Grid Edit"));

    // The argument is the base of the item ids: an item's id is 500 plus its column index, so Area
    // Code, the first column after the properties, gets 500 + FieldCount.
    const std::unique_ptr<CRGuiMenuItem> menu = grid.BuildColumnMenu(500);
    QStringList top;
    const CRGuiMenuItem* sub = nullptr;
    // Items of one level are chained through m_pNext, and a sub menu hangs on its item's
    // m_pFirstChild. The loop keeps the item that has children.
    for (const CRGuiMenuItem* item = menu.get(); item; item = item->m_pNext.get()) {
        top << item->m_strText;
        if (item->m_pFirstChild)
            sub = item;
    }
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(top.back(), QLatin1String("Work Breakdowns"));
    EXPECT_TRUE(top.contains(QLatin1String("Folder")));
    EXPECT_FALSE(top.contains(QLatin1String("Zone")));
    QStringList cats;
    for (const CRGuiMenuItem* item = sub->m_pFirstChild.get(); item; item = item->m_pNext.get())
        cats << QStringLiteral("%1=%2").arg(item->m_strText).arg(item->m_nId);
    EXPECT_EQ(cats, (QStringList{QStringLiteral("Area Code=%1").arg(500 + CRTraceDSrc::FieldCount),
                                 QStringLiteral("Zone=%1").arg(501 + CRTraceDSrc::FieldCount)}));

    // The layout the user leaves is the one the next opening shows.
    grid.AppendDisplayedColumn(CRTraceDSrc::FldFolder);
    mgr->GetDialog()->close();
    // Releasing the manager makes the second opening start from a new one, so the extra column can
    // only come from a saved layout.
    mgr.reset();
    Open();
    // Goes through mgr because grid still refers to the first dialog's grid. An appended column
    // shows up as its field id and 100 at the end of the layout text.
    EXPECT_TRUE(mgr->GetGrid()->FormatColDsp().endsWith(QStringLiteral(";%1;100").arg(int(CRTraceDSrc::FldFolder))));
}
