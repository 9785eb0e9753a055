// The drawing list's grid rows: sort keys and the stored sort, marks and moving marked rows,
// the cells' texts, and the refusal of every typed value.
#include "import/session/tests/ImpTestEnv.h"

#include "drawing/imaging/SorbelImg.h"
#include "guikit/GuiCnfg.h"
#include "guikit/GuiEdit.h"
#include "import/session/VrnoImpMgr.h"
#include "import/widgets/GridImpDwg.h"

#include <map>

namespace {

// A settings store in memory: a case reads what the grid wrote from values, or plants text there
// for the grid to read back.
class RMemCnfg : public CRGuiCnfg {
public:
    bool ReadStr(const QString& key, QString& out) override
    {
        // Looked up with find, since operator[] would add an empty entry for a missing key and
        // make it look stored.
        const auto it = values.find(key);
        if (it == values.end())
            return false;
        out = it->second;
        return true;
    }
    int FindFirstValue(const QString&, const RKwdEntry*, QString&) override { return 0; }
    void WriteStr(const QString& key, const QString& text) override { values[key] = text; }

    std::map<QString, QString> values;
};

class GridImpDwgTest : public ImpSessionTest {
protected:
    // count records of the files "p1.tif" ... in that order.
    CRGuiGRecMgrImpDwg& Rows(int count)
    {
        for (int i = 1; i <= count; ++i)
            m_mgr->AddSource(QStringLiteral("/src/p%1.tif").arg(i), {});
        // A second call destroys the previous row manager, so a reference from an earlier call
        // must not be used again.
        m_rows = std::make_unique<CRGuiGRecMgrImpDwg>(*m_mgr);
        m_rows->Sync();
        return *m_rows;
    }
    // The sequence numbers from the top row down. Sorting and moving rows leave the numbers as
    // they are, so they show where each record went.
    std::vector<int> Seqs() const
    {
        std::vector<int> out;
        for (int i = 0; i < m_rows->GetRecordCount(); ++i)
            out.push_back(m_rows->RecordAt(i)->GetSeq());
        return out;
    }

    std::unique_ptr<CRGuiGRecMgrImpDwg> m_rows;
};

}  // namespace

TEST_F(GridImpDwgTest, SortingUsesRightAlignedNumbersAndTheStoredSortComesBack)
{
    CRGuiGRecMgrImpDwg& rows = Rows(12);
    EXPECT_FALSE(rows.IsSorted());
    rows.SortBy(RImpDwgField::Sequence, false);
    EXPECT_EQ(Seqs(), (std::vector<int>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    rows.SortBy(RImpDwgField::Sequence, true);
    EXPECT_EQ(Seqs().front(), 1);
    EXPECT_EQ(Seqs()[1], 2);  // not "10", as text would sort

    // Complete ascending: the complete pages first, each group in the order it had.
    m_mgr->FindDwgTag(3)->Complete = true;
    m_mgr->FindDwgTag(7)->Complete = true;
    // The sort before left the rows at 1 to 12, which is the order both groups keep here.
    rows.SortBy(RImpDwgField::Complete, true);
    EXPECT_EQ(Seqs(), (std::vector<int>{3, 7, 1, 2, 4, 5, 6, 8, 9, 10, 11, 12}));
    // Field 0 is no column: nothing changes.
    rows.SortBy(0, false);
    EXPECT_EQ(rows.GetSortField(), RImpDwgField::Complete);

    RMemCnfg cnfg;
    rows.ExchangeState(QStringLiteral("ImportDlgDwgListGui/Root/Grid"), cnfg, true);
    // The text is the field, then 1 for ascending: Complete is field 1. The "3;0" planted next
    // reads back as Sequence, descending.
    EXPECT_EQ(cnfg.values[QStringLiteral("ImportDlgDwgListGui/Root/Grid/RecMgr")], QStringLiteral("1;1"));
    cnfg.values[QStringLiteral("ImportDlgDwgListGui/Root/Grid/RecMgr")] = QStringLiteral("3;0");
    // With false the state is read, and the rows are sorted by it at once: 12 is on top with no
    // call of SortBy.
    rows.ExchangeState(QStringLiteral("ImportDlgDwgListGui/Root/Grid"), cnfg, false);
    EXPECT_EQ(rows.GetSortField(), RImpDwgField::Sequence);
    EXPECT_FALSE(rows.IsAscending());
    EXPECT_EQ(Seqs().front(), 12);
}

TEST_F(GridImpDwgTest, MarkedRowsMoveAsABlockInTheirOrder)
{
    // The block lands at the target index less the marked rows above it. Rows 2 and 4 before row
    // 5: index 4 less 2 gives 2. Before the end: 6 less 2 gives 4. Row 3 before itself stays at
    // index 2.
    const struct {
        std::vector<int> marked;  // row numbers from 1
        int before;               // row number from 1; 7: the end
        std::vector<int> order;
        int first;
    } cases[] = {
        {{2, 4}, 5, {1, 3, 2, 4, 5, 6}, 2},
        {{2, 4}, 7, {1, 3, 5, 6, 2, 4}, 4},
        {{5, 6}, 1, {5, 6, 1, 2, 3, 4}, 0},
        {{3}, 3, {1, 2, 3, 4, 5, 6}, 2},
    };
    for (const auto& c : cases) {
        // Without this each pass would add six records to those of the pass before.
        m_mgr->ClearSession();
        CRGuiGRecMgrImpDwg& rows = Rows(6);
        for (int n : c.marked)
            rows.SetMarks(n - 1, n - 1, true);
        EXPECT_EQ(rows.CountMarked(), int(c.marked.size()));
        // MoveMarked counts rows from 0, with the row count itself as the end, and returns the row
        // where the block now starts.
        EXPECT_EQ(rows.MoveMarked(c.before - 1), c.first) << c.before;
        EXPECT_EQ(Seqs(), c.order) << c.before;
        // The marks move with their rows.
        EXPECT_TRUE(rows.IsMarked(c.first));
    }
    CRGuiGRecMgrImpDwg& rows = *m_rows;
    // The range is cut to the rows there are, 0 to 5, and asking for row 6 past the end gives
    // false.
    rows.SetMarks(-3, 99, true);
    EXPECT_EQ(rows.CountMarked(), 6);
    EXPECT_FALSE(rows.IsMarked(6));
    rows.ClearMarks();
    EXPECT_FALSE(rows.AnyMarked());
    // Dropping marked rows leaves the records in the session.
    rows.SetMarks(0, 1, true);
    rows.DeleteMarked();
    EXPECT_EQ(rows.GetRecordCount(), 4);
    EXPECT_EQ(m_mgr->Records().size(), 6u);
}

TEST_F(GridImpDwgTest, CellsShowTheRecordAndRefuseEveryTypedValue)
{
    CRGuiGRecMgrImpDwg& rows = Rows(2);
    // The base is added to the record's own number: record 1 shows 1 + 4 = 5, padded to three
    // characters.
    m_mgr->SetSeqBase(4);
    CVrnoImpDwgTag& first = *m_mgr->FindDwgTag(1);
    first.Page = 0;
    first.Rotation = 90;
    m_mgr->FindDwgTag(2)->Page = 3;
    CRGuiDSrc& source = *rows.m_pDSrc;
    // Page 0 shows as empty text, and field 14, which is no column, gives no text and a length of
    // 0. Of the fields listed, Sequence and SourceFile have a tip.
    const struct {
        int field;
        int record;
        QString text;
        QString tip;
        int maxLength;
    } cells[] = {
        {RImpDwgField::Sequence, 0, QStringLiteral("  5"), QStringLiteral("The sequence in which the files will be renamed"), 4},
        {RImpDwgField::Page, 0, QString(), QString(), 4},
        {RImpDwgField::Page, 1, QStringLiteral("3"), QString(), 4},
        {RImpDwgField::Rotation, 0, QStringLiteral("90"), QString(), 4},
        {RImpDwgField::Complete, 0, QStringLiteral("No"), QString(), 1},
        {RImpDwgField::SourceFile, 1, QStringLiteral("p2.tif"), QStringLiteral("p2.tif"), 255},
        {RImpDwgField::Desc, 0, QString(), QString(), 80},
        {14, 0, QString(), QString(), 0},
    };
    for (const auto& c : cells) {
        CRGuiEditDSrc cell(c.field);
        // The cell names just the column; the row comes from m_nRecord, so it is set before the
        // cell is asked for anything.
        source.m_nRecord = c.record;
        // Starting from "stale" proves that an empty cell clears the text instead of leaving it
        // untouched.
        QString text = QStringLiteral("stale");
        source.GetText(&cell, text);
        EXPECT_EQ(text, c.text) << c.field;
        QString tip = QStringLiteral("stale");
        // The result says whether there is a tip, and without one the string must still be
        // cleared.
        EXPECT_EQ(source.GetToolTipText(&cell, 0, 0, tip), !c.tip.isEmpty()) << c.field;
        EXPECT_EQ(tip, c.tip) << c.field;
        EXPECT_EQ(source.GetMaxLength(&cell), c.maxLength) << c.field;
        QString message;
        QString stored = QStringLiteral("x");
        EXPECT_FALSE(source.PutText(&cell, QStringLiteral("x"), message, stored));
        EXPECT_EQ(message, QStringLiteral("Read Only"));
    }
    // No record: nothing to show.
    CRGuiEditDSrc cell(RImpDwgField::SourceFile);
    source.m_nRecord = -1;
    QString text = QStringLiteral("stale");
    source.GetText(&cell, text);
    EXPECT_TRUE(text.isEmpty());

    // A record that leaves the session loses its row.
    ASSERT_TRUE(m_mgr->RemoveDwgTag(1));
    // The row list follows the session only when synced. The record left keeps its Number 2 though
    // it is now row 0.
    rows.Sync();
    ASSERT_EQ(rows.GetRecordCount(), 1);
    EXPECT_EQ(rows.RecordAt(0)->Number, 2);
}
