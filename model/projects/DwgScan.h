// The search of a project's folder tree for drawing files: the folder walker and the job that
// runs it on a worker thread, so that the user-interface thread shows progress and can stop it.
#pragma once

#include "foundation/PathVisit.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <thread>

class CSbvProj;

class CRPathVisitDwgScan : public CRPathVisitList {
public:
    // Told the counts every few hundred files; false stops the walk (what was found stays).
    using Progress = std::function<bool(int visited, int selected)>;

    // Walks the project folder for files of the ';' list of extensions (case ignored) into the
    // output, sorted ignoring case; an equal path goes before the one already there. Symbolic
    // links to folders are never entered. 0 when stopped or when the list is empty.
    int Scan(const QString& folder, QStringList& output, const QString& extList, Progress progress = {});
    int OnFile(const QString& folder, const RFindData& data) override;

    int Visited() const { return m_visited; }
    int Selected() const { return m_selected; }

private:
    Progress m_progress;
    QStringList* m_paths = nullptr;
    int m_visited = 0;
    int m_selected = 0;
};

// One scan on a thread of its own. The counts may be read at any time; the paths once Done.
class CRDwgScanJob {
public:
    CRDwgScanJob(const QString& folder, const QString& extList);
    // Stops the walk and waits for the thread.
    ~CRDwgScanJob();
    CRDwgScanJob(const CRDwgScanJob&) = delete;
    CRDwgScanJob& operator=(const CRDwgScanJob&) = delete;

    void Start();
    // The walk ends at the next file; the paths found so far stay.
    void Cancel() { m_cancel = true; }
    bool IsCancelled() const { return m_cancel; }
    bool Done() const { return m_done; }
    // Waits for the thread; then the paths are the caller's to take.
    void Wait();
    QStringList TakePaths();
    int Visited() const { return m_visited; }
    int Selected() const { return m_selected; }

private:
    QString m_folder;
    QString m_extList;
    QStringList m_paths;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_done{false};
    std::atomic<int> m_visited{0};
    std::atomic<int> m_selected{0};
    std::thread m_thread;
};
