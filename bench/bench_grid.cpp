// Scrolling a grid of 100,000 records and copying its whole range, each against what the same
// work costs in the library underneath: a Qt table view scrolled and painted over the same rows,
// and the comma-separated text built straight from the rows.
#include "foundation/CsvClip.h"
#include "guikit/GuiDSrc.h"
#include "guikit/GuiEdit.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiRoot.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// All four benchmarks draw on the one table held by Rows(), so the grid and its Qt or plain
// counterpart handle identical text. The grid reaches it through RowsMgr and RowsDSrc, the Qt view
// through RowsModel, and the plain text benchmark directly. GridWindow assembles the grid for both
// the scrolling and the copying runs. No ratio is computed here; each pair is compared by its
// reported times.
constexpr int kRecords = 100000;
constexpr int kFields = 4;

std::vector<std::vector<QString>>& Rows()
{
    // Built on the first call and shared afterwards. Record 150, for example, holds "Item 150",
    // "C50" (1050 % 1000), "300" and "note 150".
    static std::vector<std::vector<QString>> rows = [] {
        std::vector<std::vector<QString>> r;
        r.reserve(kRecords);
        for (int i = 0; i < kRecords; ++i)
            r.push_back({QStringLiteral("Item %1").arg(i), QStringLiteral("C%1").arg(i * 7 % 1000),
                         QString::number(i * 2), QStringLiteral("note %1").arg(i)});
        return r;
    }();
    return rows;
}

class RowsDSrc : public CRGuiDSrc {
public:
    void GetText(CRGui* element, QString& text) override
    {
        const int f = element->GetFieldId();
        // The record comes from m_nRecord and the column from the element's field id; either one
        // out of range yields an empty text instead of an invalid index.
        text = m_nRecord >= 0 && m_nRecord < kRecords && f >= 0 && f < kFields ? Rows()[size_t(m_nRecord)][size_t(f)]
                                                                                : QString();
    }
    bool PutText(CRGui*, const QString&, QString&, QString&) override { return false; }
};

class RowsMgr : public CRGuiGRecMgrArr {
public:
    // The base is pointed at this object's own dsrc, so a copied RowsMgr would still refer to the
    // original's member.
    RowsMgr() { m_pDSrc = &dsrc; }
    int GetRecordCount() override { return kRecords; }
    void DeleteRecord(int) override {}
    RowsDSrc dsrc;
};

class RowsModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex&) const override { return kRecords; }
    int columnCount(const QModelIndex&) const override { return kFields; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        // There is no range check here, so rowCount and columnCount must stay in step with the
        // size of Rows().
        return Rows()[size_t(index.row())][size_t(index.column())];
    }
};

struct GridWindow {
    GridWindow()
    {
        // The order is size, columns, record manager, then Relayout, so the layout is worked out
        // once everything is in place. Column f gets an editor made with f, the number RowsDSrc
        // uses to pick the cell.
        root.setGeometry(0, 0, 640, 480);
        grid = root.AddNew<CRGuiGrid>();
        for (int f = 0; f < kFields; ++f)
            grid->AddColumn(QStringLiteral("F%1").arg(f), std::make_unique<CRGuiEditDSrc>(f));
        grid->SetRecMgr(std::make_unique<RowsMgr>());
        root.Relayout();
    }
    CRGuiRoot root;
    CRGuiGrid* grid = nullptr;
};

void BM_GridScrollAndPaint(benchmark::State& state)
{
    GridWindow w;
    QImage image(640, 480, QImage::Format_RGB32);
    // The rows, the fonts and the first layout are built once, outside the measured steps.
    w.root.render(&image);
    int lines = 3;
    for (auto _ : state) {
        // Turns the scrolling round at either end: 3 lines a step from the top, -3 once the last
        // record is within the visible rows, and no change in between. Without it the grid would
        // stop at the end and later steps would paint an unmoved view.
        if (w.grid->GetTopIndex() + w.grid->GetRowCount() >= kRecords || w.grid->GetTopIndex() == 0)
            lines = w.grid->GetTopIndex() == 0 ? 3 : -3;
        w.grid->OnWheel(w.grid->m_rcBody.left + 40, w.grid->m_rcBody.top + 5, lines);
        w.root.render(&image);
    }
}
BENCHMARK(BM_GridScrollAndPaint);

void BM_QtTableScrollAndPaint(benchmark::State& state)
{
    RowsModel model;
    QTableView view;
    view.setModel(&model);
    view.setGeometry(0, 0, 640, 480);
    QImage image(640, 480, QImage::Format_RGB32);
    view.render(&image);
    int step = 3;
    for (auto _ : state) {
        QScrollBar* bar = view.verticalScrollBar();
        // The step is reversed before it would leave the bar's range. At value 1 with step -3 the
        // target would be -2, so the step becomes 3 and the bar moves to 4.
        if (bar->value() + step > bar->maximum() || bar->value() + step < 0)
            step = -step;
        bar->setValue(bar->value() + step);
        view.render(&image);
    }
}
BENCHMARK(BM_QtTableScrollAndPaint);

void BM_GridCopyWholeRange(benchmark::State& state)
{
    GridWindow w;
    const RGridRange all = w.grid->GetAllRange();
    for (auto _ : state) {
        // A new object for each pass, so every pass builds the full text from nothing.
        CRCsvClip csv(true);
        w.grid->CopyRangeToCsv(csv, all);
        benchmark::DoNotOptimize(csv.GetText().size());
    }
}
BENCHMARK(BM_GridCopyWholeRange)->Unit(benchmark::kMillisecond);

void BM_CsvFromRows(benchmark::State& state)
{
    for (auto _ : state) {
        CRCsvClip csv(true);
        for (const auto& row : Rows()) {
            for (const QString& cell : row)
                csv.AddField(cell);
            csv.EndRow();
        }
        benchmark::DoNotOptimize(csv.GetText().size());
    }
}
BENCHMARK(BM_CsvFromRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication is constructed, which is when Qt chooses its platform
    // plugin; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Fills the table now, so that its construction does not fall inside the first benchmark to
    // use it.
    Rows();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
