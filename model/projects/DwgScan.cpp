// Walking a project folder for drawing files, on a worker thread.
#include "model/projects/DwgScan.h"

#include "foundation/PathFns.h"

#include <QFileInfo>

#include <utility>

namespace {

// Often enough for a smooth count, seldom enough to cost nothing.
constexpr int kProgressEvery = 200;

}  // namespace

int CRPathVisitDwgScan::Scan(const QString& folder, QStringList& output, const QString& extList, Progress progress)
{
    m_progress = std::move(progress);
    m_paths = &output;
    m_visited = 0;
    m_selected = 0;
    return Collect(folder, &output, extList);
}

int CRPathVisitDwgScan::OnFile(const QString& folder, const RFindData& data)
{
    ++m_visited;
    if (m_progress && m_visited % kProgressEvery == 0 && !m_progress(m_visited, m_selected))
        return 0;
    if (data.isLink) {
        QString path = folder;
        AppendPathPart(path, data.name);
        // A link to a folder is no drawing (and is never walked into).
        if (QFileInfo(path).isDir())
            return 1;
    }
    const qsizetype before = m_paths->size();
    const int answer = CRPathVisitList::OnFile(folder, data);
    m_selected += int(m_paths->size() - before);
    return answer;
}

CRDwgScanJob::CRDwgScanJob(const QString& folder, const QString& extList) : m_folder(folder), m_extList(extList) {}

CRDwgScanJob::~CRDwgScanJob()
{
    Cancel();
    Wait();
}

void CRDwgScanJob::Start()
{
    m_thread = std::thread([this] {
        CRPathVisitDwgScan scan;
        scan.Scan(m_folder, m_paths, m_extList, [this](int visited, int selected) {
            m_visited = visited;
            m_selected = selected;
            return !m_cancel.load();
        });
        m_visited = scan.Visited();
        m_selected = scan.Selected();
        m_done = true;
    });
}

void CRDwgScanJob::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

QStringList CRDwgScanJob::TakePaths()
{
    Wait();
    return std::exchange(m_paths, {});
}
