// Drawing import of a 100-page PDF as the naming dialog drives it: each page opened at the import
// resolution on an opener thread while the session's worker writes the page named before it as
// a TIFF file, against the kit rendering the same pages at the same resolution. Run on two cores
// and on all of them; the longest wait of the interface thread during the import is reported.
#include "bench/BenchCores.h"
#include "bench/BenchRatio.h"
#include "bench/ImagingBenchMain.h"
#include "bench/ThrowawayHome.h"
#include "drawing/imaging/SorbelImg.h"
#include "drawing/imaging/tests/PdfFixture.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ThreadMgr.h"
#include "import/session/ImpItems.h"
#include "import/session/ImpPrefs.h"
#include "import/session/VrnoImpMgr.h"
#include "platform/pdf/PdfKit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kPages = 100;
// Letter pages: 3400 × 4400 pixels at the import's 400 dpi.
constexpr double kPageW = 612;
constexpr double kPageH = 792;

struct RFolders {
    bench::RThrowawayHome home;
    QTemporaryDir files;
    QString pdf = files.path() + QStringLiteral("/set.pdf");
    QString out = files.path() + QStringLiteral("/out");
};

RFolders& Folders()
{
    static RFolders folders;
    return folders;
}

// A drawing-like page: a frame, a title block, a grid of walls and some hatching.
QByteArray PageContent(int page)
{
    QByteArray c = "1 w 0 0 0 RG 18 18 576 756 re S 400 18 194 90 re S ";
    for (int i = 0; i < 24; ++i) {
        const int y = 120 + i * 26 + page % 7;
        c += "3 w 40 " + QByteArray::number(y) + " m 560 " + QByteArray::number(y) + " l S ";
        const int x = 40 + i * 21;
        c += "1 w " + QByteArray::number(x) + " 120 m " + QByteArray::number(x) + " 740 l S ";
    }
    for (int i = 0; i < 60; ++i)
        c += "0.5 w " + QByteArray::number(60 + i * 4) + " 600 m " + QByteArray::number(100 + i * 4) + " 700 l S ";
    return c;
}

const QString& SourcePdf()
{
    static const QString path = [] {
        std::vector<QByteArray> pages;
        for (int i = 0; i < kPages; ++i)
            pages.push_back(PageContent(i));
        QFile file(Folders().pdf);
        if (file.open(QIODevice::WriteOnly))
            file.write(imgtest::PagesPdf(kPageW, kPageH, pages));
        return Folders().pdf;
    }();
    return path;
}

// The kit's own work: every page rendered at the import resolution into a white buffer.
void KitRenderAll()
{
    std::unique_ptr<pdfkit::Document> doc = pdfkit::Document::Open(SourcePdf());
    const float s = float(RImpPrefs::DpiOutput()) / 72.0f;
    for (int i = 0; i < kPages; ++i) {
        std::unique_ptr<pdfkit::Page> page = doc->LoadPage(i);
        QImage canvas(qRound(page->Width() * s), qRound(page->Height() * s), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(0xFFFFFFFFu);
        page->Render({s, 0, 0, s, 0, 0}, canvas.bits(), canvas.width(), canvas.height(), int(canvas.bytesPerLine()));
        benchmark::DoNotOptimize(canvas.constBits());
    }
}

// The windows of a session whose pages are named "P-<n>" as soon as they are open: each opened
// page is queued for writing and the next one is opened meanwhile, as the naming dialog's
// prefetch does.
class RAutoNaming : public RVrnoImpWnds {
public:
    bool RunWizard() override { return true; }
    void CreateMainWnd() override {}
    bool HasMainWnd() const override { return true; }
    void HideMainWnd() override {}
    void DestroyWnds() override { m_opener.reset(); }
    void ShowDwgList() override {}
    void HideDwgList() override {}
    bool IsDwgListVisible() const override { return false; }
    void RecordChanged(int) override {}
    void ShowRename() override {}
    void HideRename() override {}
    bool HasRename() const override { return false; }
    void RefreshRename() override {}
    bool GetOutputFollowsView() const override { return false; }
    void SetOutputFollowsView(bool) override {}
    void OnOpenDone(std::unique_ptr<RVrnoImpReport> report) override
    {
        CVrnoImpDwgTag* record = m_mgr->FindDwgTag(report->Record);
        OpenNext(report->Record);
        record->OutputFolder = m_mgr->GetOutputRoot();
        record->OutputFile = QStringLiteral("P-%1.tif").arg(record->Number);
        record->Queued = true;
        m_mgr->AddJob(std::make_unique<CVrnoImpTItemImport>(*record, std::move(report->Image), m_mgr->MakePost()));
    }
    void ViewImage(CSorbelImg*, const QString&) override {}
    void RotateView(int) override {}
    int RunExit(int, const RVrnoImpCounts&, bool& purge) override
    {
        purge = false;
        return 1;
    }
    int AskPurgeSkipped(const QString&, int) override { return 0; }
    void SetWaiting(bool) override {}

    void Start(CVrnoImpMgr& mgr)
    {
        m_mgr = &mgr;
        m_opener = std::make_unique<CRThreadMgr>();
        OpenNext(0);
    }
    void OpenNext(int after)
    {
        if (CVrnoImpDwgTag* next = m_mgr->FindDwgTag(after + 1))
            m_opener->AddJob(std::make_unique<CVrnoImpTItemOpen>(*next, 0, RImpPrefs::DpiOutput(), m_mgr->MakePost()));
    }

private:
    CVrnoImpMgr* m_mgr = nullptr;
    std::unique_ptr<CRThreadMgr> m_opener;
};

// The import of every page; the longest time the interface thread went without running its
// events, in milliseconds.
double ImportAll()
{
    QDir(Folders().out).removeRecursively();
    QDir().mkpath(Folders().out);
    auto wnds = std::make_unique<RAutoNaming>();
    RAutoNaming& naming = *wnds;
    CVrnoImpMgr mgr(std::move(wnds));
    mgr.SetOutputFolder(Folders().out);
    mgr.AddSourceFile(SourcePdf(), {});
    naming.Start(mgr);
    const auto done = [&] {
        return std::all_of(mgr.Records().begin(), mgr.Records().end(), [](const auto& r) { return r->Complete; });
    };
    QElapsedTimer gap;
    gap.start();
    qint64 longest = 0;
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        longest = std::max(longest, gap.restart());
    }
    return double(longest);
}

void BM_ImportPdfPages(benchmark::State& state)
{
    bench::RCores cores(int(state.range(0)));
    GetAppPrefs()->WriteInt(QString(RPref::ImportWriteTiff), 1);
    SourcePdf();
    double longest = 0;
    bench::RunPaired(state, KitRenderAll, "vs_kit", [&] { longest = std::max(longest, ImportAll()); });
    state.counters["ui_gap_ms"] = longest;
    state.SetLabel(state.range(0) > 0 ? "2 cores" : "all cores");
}
BENCHMARK(BM_ImportPdfPages)->Arg(2)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    Folders();
    return RunImagingBenchmarks(argc, argv);
}
