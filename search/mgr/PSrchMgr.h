// The one pattern-search manager: the open project's patterns and their searches, the worker
// limit, the shared pages, and every step the user sees, from picking a pattern on the drawing
// to keeping the matches as count measurements. Interface thread only.
#pragma once

#include "editing/tools/MsMgrRect.h"
#include "model/search/PSrchPatDef.h"
#include "platform/wintypes.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CDlgHint;
class CDlgPSrchProg;
class CDlgPSrchRvw;
class CPSrchDwgPg;
class CPSrchSearch;
class CRTrace;
class CRWndDwg;
class CSorbelDwg;
class QWidget;

// What the program gives the manager: its drawing window and main window, and the pane notices.
struct RPSrchHost {
    std::function<CRWndDwg*()> dwgWnd;
    std::function<QWidget*()> frame;
    // The pattern-search panel: shown when asked (true when it had to be); the panes' notices.
    std::function<bool()> showPanel;
    std::function<void(int kind, CPSrchPatDef* pattern, CPSrchSearch* search)> notifyPanes;
};

// The host the program installed.
RPSrchHost& PSrchHost();

// The mouse tools' rectangles for the program's whole run: each goes to the manager, made when
// there is none (the manager itself comes and goes with ClosePSrchMgr).
RPSrchRects& PSrchRectsOfMgr();

// Where the manager's notices go: the program's pattern-search panels.
void SetPSrchPaneNotify(std::function<void(int kind, CPSrchPatDef* pattern, CPSrchSearch* search)> notify);

// The default trace of new measurements (the current item's when they go to it, else the last
// standard trace chosen, else the reset trace), as the program gives it.
void SetPSrchNewTrace(std::function<void(CRTrace&)> choose);

// The trace kept matches get: the current item's when new measurements go to it, else a count
// trace named after the pattern search; stored in the pattern as stream text.
void InitPatternTrace(CPSrchPatDef& pattern);

class CPSrchMgr : public QObject, public RPSrchRects {
public:
    // The steps of message 1134.
    enum Step : int {
        StepCancelAreaPick = 0, StepAreaPicked = 1, StepEndPatternPick = 2, StepDefinePattern = 3,
        StepSearchCurDwg = 4, StepSearchDwgs = 5, StepReview = 6, StepCanceled = 7, StepDone = 8,
        StepStartWithProgress = 9, StepProgress = 10, StepQueueAndStart = 11, StepStartPatternPick = 12
    };
    // Pane notices.
    enum Notice : int { PatAdded = 0, SearchRemoved = 1, Reloaded = 2, Progress = 4, Empty = 5, PatSearchesAdded = 6, SearchChanged = 7 };
    // Open-dialog bits of the view notifier.
    enum : int { DlgPatternPick = 8, DlgReview = 16 };

    static CPSrchMgr* Get(bool create);
    // Stops every search and deletes the manager (program exit).
    static void Close();
    static void SetHost(RPSrchHost host);

    ~CPSrchMgr() override;

    // RPSrchRects: the mouse tools' rectangles and their notices.
    void SetPatternRect(const RECT& imgRect) override { m_patternRect = imgRect; }
    void SetSearchRect(const RECT& dwgRect) override { m_areaRect = dwgRect; }
    void ShowSearchAreaHint(CSbvMsMgrPSrchVw& tool) override;
    void CloseSearchAreaHint() override;
    void OnRectDone(int code) override { OnPost(code, nullptr); }

    // From any thread: the step runs on the interface thread for the search of that serial
    // number, when it still exists.
    void Post(int code, std::uint64_t serial);
    void OnPost(int code, CPSrchSearch* search);

    void ReadSettings();
    int GetThreadLimit() const { return m_threadLimit; }
    int GetPageLimit() const { return m_pageLimit; }
    bool IsBusy() const { return m_foreground || m_reviewed; }
    int CountSearches(int* waiting, int* running, int* toReview) const;
    const std::vector<std::unique_ptr<CPSrchSearch>>& GetSearches() const { return m_searches; }
    const CPSrchPatDefArray& GetPatDefs() const { return m_patterns; }
    CPSrchSearch* GetForeground() const { return m_foreground; }
    CPSrchSearch* GetReviewed() const { return m_reviewed; }
    const std::vector<std::shared_ptr<CPSrchDwgPg>>& GetPages() const { return m_pages; }

    // Pages: the one of the search's drawing page at the pattern's resolution, one user more.
    std::shared_ptr<CPSrchDwgPg> GetPage(const CPSrchDwgSrch& search, const CPSrchPatDef& pattern, bool create);
    void TrimPages();

    void StartWaiting();
    void StopSearch(CPSrchSearch* search);
    void StopAll();
    void RemoveSearch(CPSrchSearch* search, bool notify);
    void Clear();
    void InsertPatDef(std::unique_ptr<CPSrchPatDef> pattern);
    void DeletePatDef(CPSrchPatDef* pattern);
    // A drawing going from the project: its searches (a review of one closes unsaved) and its
    // pages are dropped.
    void DropDrawing(const QString& drawingId);
    void DropFinished(CPSrchPatDef* pattern);
    void QueueNew();
    void DiscardNew();
    void LoadPatDefs(const QString& projId);
    void SetProject(const QString& projId);
    // The project's patterns read again: those stored since they were loaded (by another user
    // or program) join the list with their searches.
    void Refresh();
    const QString& GetProjectId() const { return m_projId; }
    // Whether the project may be left (asks while searches wait, run or need a review).
    bool ConfirmLeaveProject(const QString& newId);
    bool ConfirmClose();

    // A new pattern's searches from the chosen areas; the interface of the set-up dialogs.
    void AddNewDwgSrch(std::unique_ptr<CPSrchDwgSrch> search) { m_newSearches.push_back(std::move(search)); }

    // The open drawing page can be searched: it has its scale.
    bool CanSearchCurrent() const;
    // Searches of the patterns on the open drawing page, in the areas the user chooses.
    void SearchCurrentDrawing(const std::vector<CPSrchPatDef*>& patterns);
    // Searches of the patterns on the areas of the project's drawings the user chooses, each
    // pattern where it has not searched yet.
    void SearchDrawings(const std::vector<CPSrchPatDef*>& patterns);
    // The pattern's mask in the pattern dialog, edit only; stored on Save. True when saved.
    bool EditPattern(CPSrchPatDef& pattern);
    // The pattern's row written again (description, trace or mask changed).
    void SavePattern(CPSrchPatDef& pattern) { SaveRows(pattern, nullptr); }

    // Review.
    // immediate: the search was run at once from the pattern dialog (Cancel then drops it).
    void Review(CPSrchSearch* search, bool immediate = false);
    void EndReview(bool deleteSearch);
    bool IsImmediateReview() const { return m_reviewed && m_reviewImmediate; }
    // Kept matches into count measurements of the search's drawing page, one per detail-scale
    // region; false with a message when the drawing is not open or the page has no scale.
    bool CreateCounts(CPSrchSearch& search, bool deleteKept);
    bool ShowMatches(int current, bool kept, bool centre);
    void ClearHighlights();
    // The highlights of matches first to last on the drawing take their matches' kept colours.
    void RefreshMatches(int first, int last);
    int ToggleMatchAt(POINT dwg);
    bool OnSearchCommand();

private:
    CPSrchMgr();
    CPSrchSearch* FindSearch(std::uint64_t serial) const;
    CSorbelDwg* OpenDwg() const;
    void Notify(int kind, CPSrchPatDef* pattern, CPSrchSearch* search);
    bool ShowPanel();
    void StartPatternPick();
    void EndPatternPick();
    void DefinePattern();
    void CancelAreaPick();
    void OnAreaPicked();
    void PushAreaPick(int minSize);
    // The drawing's editor back on its select tool after the search-area pick.
    void EndAreaTool();
    void StartWithProgress();
    void OnCanceled(CPSrchSearch* search);
    void OnDone(CPSrchSearch* search);
    void OnProgress(CPSrchSearch* search);
    void QueueAndStart();
    void ExcludePrevious(CPSrchSearch& search);
    void SaveRows(CPSrchPatDef& pattern, CPSrchDwgSrch* search);
    // Into the list, with a search for each drawing search not complete; the searches added.
    int AdoptPatDef(std::unique_ptr<CPSrchPatDef> pattern);

    int m_settingsCount = -1;
    int m_threadLimit = 1;
    int m_pageLimit = 2;
    int m_foregroundFgrd = 75;
    bool m_foregroundFlag = false;
    RECT m_areaRect{};
    RECT m_patternRect{};
    QString m_projId;
    QString m_userId;
    QPointer<CDlgHint> m_patHint;
    QPointer<CDlgHint> m_areaHint;
    QPointer<CDlgPSrchProg> m_progress;
    QPointer<CDlgPSrchRvw> m_review;
    CPSrchSearch* m_foreground = nullptr;
    CPSrchSearch* m_reviewed = nullptr;
    bool m_reviewImmediate = false;
    bool m_areaPicking = false;
    std::vector<std::shared_ptr<CPSrchDwgPg>> m_pages;
    std::vector<std::unique_ptr<CPSrchDwgSrch>> m_newSearches;
    CPSrchPatDefArray m_patterns;  // sorted by description
    std::vector<CPSrchPatDef*> m_newPatterns;
    std::vector<std::unique_ptr<CPSrchSearch>> m_searches;
};
