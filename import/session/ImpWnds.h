// What the import session asks of its windows (the wizard, the main window with its page
// viewer, the drawing list, the naming dialog and the exit questions). The session's logic
// knows them only through this interface; the window layer gives the session its windows.
#pragma once

#include <QString>

#include <memory>

class CSorbelImg;
class CVrnoImpMgr;
struct RVrnoImpReport;

// The session's counts: records, imported (queued or complete), skipped, and source files all
// of whose records are imported or skipped.
struct RVrnoImpCounts {
    int total = 0;
    int processed = 0;
    int skipped = 0;
    int completeFiles = 0;
};

// Answers of the purge question for a skipped page.
enum RVrnoImpPurge : int { PurgeKeep = 0, PurgeKeepAll = 1, PurgeDelete = 2, PurgeDeleteAll = 3 };

class RVrnoImpWnds {
public:
    virtual ~RVrnoImpWnds() = default;

    // The wizard, modal; true when it ended with Finish.
    virtual bool RunWizard() = 0;
    // The main window: its existence means a session is active.
    virtual void CreateMainWnd() = 0;
    virtual bool HasMainWnd() const = 0;
    virtual void HideMainWnd() = 0;
    // Destroys the session's windows (they are forgotten).
    virtual void DestroyWnds() = 0;

    virtual void ShowDwgList() = 0;
    virtual void HideDwgList() = 0;
    virtual bool IsDwgListVisible() const = 0;
    // A record changed (or went): its row and the caption follow.
    virtual void RecordChanged(int record) = 0;

    // Creates the naming dialog on first use, else it goes on with its next page.
    virtual void ShowRename() = 0;
    virtual void HideRename() = 0;
    virtual bool HasRename() const = 0;
    virtual void RefreshRename() = 0;
    virtual bool GetOutputFollowsView() const = 0;
    virtual void SetOutputFollowsView(bool on) = 0;
    // An open item's report, for the naming dialog; dropped without one.
    virtual void OnOpenDone(std::unique_ptr<RVrnoImpReport> report) = 0;

    // The page viewer shows the image (null: none), restoring the view state when not empty.
    virtual void ViewImage(CSorbelImg* image, const QString& viewState) = 0;
    // Turns the viewer's page, keeping its centre.
    virtual void RotateView(int degrees) = 0;

    // The exit window (mode 0 to 3): 0 stay, 1 leave the import, 2 the drawing list, 3 naming,
    // with the purge answer.
    virtual int RunExit(int mode, const RVrnoImpCounts& counts, bool& purge) = 0;
    // The purge question for a skipped page (page 0: a single-page file).
    virtual int AskPurgeSkipped(const QString& path, int page) = 0;
    // A wait cursor while set.
    virtual void SetWaiting(bool on) = 0;
};
