// The review dialog: selection by rank, purging, saving the kept matches, reviewing them on the
// drawing, and the refinements of the pattern.
#include "search/mgr/DlgPSrchRvw.h"

#include "search/mgr/BtnPSrchRefine.h"
#include "search/mgr/BtnPSrchTrace.h"
#include "search/mgr/DlgPSrchRef.h"
#include "search/mgr/PSrchMgr.h"
#include "search/mgr/PSrchPatTrace.h"
#include "search/run/PSrchSearch.h"
#include "search/wnd/WndPSrchRvw.h"

#include "drawing/hints/DlgHint.h"
#include "drawing/window/WndDwg.h"
#include "editing/tools/MsMgr.h"
#include "editing/tools/WndToolStack.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ValueList.h"
#include "foundation/widgets/WndPlacement.h"
#include "model/search/PSrchBitmap.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Runs the review of one finished search: the grid, the minimum percentage and the refinement
// buttons change the search's matches, and the title and buttons are then refreshed from them. The
// refinement in view, m_refines with m_current, and m_newRefine together decide which refinement
// actions are open. Reviewing on the drawing is a side mode entered by StartOnDrawing and left by
// StopOnDrawing; saving, refining and closing leave it first. The review ends in Finish, which
// takes the matches from the grid before the manager may delete the search.
CPSrchMgr* Mgr() { return CPSrchMgr::Get(false); }

constexpr int kReviewHint = 401;

// The refinement ranks take a while on many matches.
class RWaitCursor {
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor
    // gives it on early returns too, as when AddRefine fails in NewRefine.
    RWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~RWaitCursor() { QApplication::restoreOverrideCursor(); }
    RWaitCursor(const RWaitCursor&) = delete;
    RWaitCursor& operator=(const RWaitCursor&) = delete;
};

}  // namespace

CDlgPSrchRvw::CDlgPSrchRvw(CPSrchSearch& search, QWidget* parent) : QDialog(parent), m_search(search)
{
    setObjectName(QStringLiteral("DlgPSrchRvw"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    m_grid = new CWndPSrchRvw(this);
    m_grid->setObjectName(QStringLiteral("ReviewGrid"));
    // The grid gets the address of the search's own list. Finish sets it back to null before the
    // search can go.
    m_grid->SetMatches(&search.GetDwgSrch().Matches);
    m_grid->SetRankText([this](int i) {
        QString text;
        m_search.FormatRank(i, text);
        return text;
    });
    m_grid->SetOnToggled([this](int first, int last) {
        if (CPSrchMgr* mgr = Mgr())
            mgr->RefreshMatches(first, last);
        UpdateTitle();
    });
    // The match on the drawing: the review there starts from it.
    m_grid->SetOnReview([this](int index) {
        // The current match must be set first, since StartOnDrawing reads it from the grid.
        m_grid->SetCurrent(index);
        UpdateTitle();
        StartOnDrawing();
    });
    m_grid->SetOnRefine([this](int index) {
        StopOnDrawing();
        NewRefine(index);
    });
    m_grid->SetCapture([this](int index, int padX, int padY, CPSrchBitmap& out) {
        return m_search.CaptureAround(index, padX, padY, out);
    });
    m_grid->SetOnExpanded([this](int padX, int padY) {
        m_search.ExpandMatches(padX, padY);
        OnExpanded();
    });
    // A match is compared with the pattern turned by that match's own RotDsp.
    m_grid->SetComparePattern([this](const CPSrchMch& m) { return &m_search.GetTurned(m.RotDsp); });

    // "PSrchDlgRvwCnfg": the column count, then the zoom.
    int columns = 4, zoom = 3;
    if (CSbvPrefs* prefs = GetAppPrefs()) {
        QString config;
        if (prefs->ReadStr(RPref::PSrchDlgRvwCnfg, config)) {
            qsizetype pos = 0;
            columns = ReadListInt(config, pos);
            zoom = ReadListInt(config, pos);
        }
    }
    m_grid->SetMode(zoom);
    m_columns = new QComboBox(this);
    m_columns->setObjectName(QStringLiteral("1522"));
    // Item n - 1 stands for n columns, so 4 columns sit at index 3. The code that sets the index
    // from a column count relies on this.
    for (int n = 1; n <= 50; ++n)
        m_columns->addItem(QString::asprintf("%d Columns", n), n);
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("1353"));
    FillPSrchZoomCombo(*m_zoom, m_grid->GetZoom());
    // The activated signal comes from a user's choice and not from setCurrentIndex, so the calls
    // that make the list follow the grid do not come back here.
    connect(m_columns, &QComboBox::activated, this, [this](int index) {
        m_grid->SetColumns(m_columns->itemData(index).toInt());
        m_grid->setFocus();
    });
    connect(m_zoom, &QComboBox::activated, this, [this](int index) {
        const int zoom = m_zoom->itemData(index).toInt();
        m_grid->SetMode(zoom);
        FitColumns();
        m_refineBtn->SetZoom(zoom);
        m_grid->setFocus();
    });

    // The refinements: the pattern's when the review starts, then those made here.
    for (int i = 0; i < int(search.GetPattern().Refines.size()); ++i)
        m_refines.push_back(i);
    m_refineCaption = new QLabel(QStringLiteral("Refine Pattern"), this);
    m_refineCaption->setObjectName(QStringLiteral("1523"));
    m_refineCaption->setAlignment(Qt::AlignCenter);
    m_refineBtn = new CBtnPSrchRefine(this);
    m_refineBtn->setObjectName(QStringLiteral("1433"));
    m_refineBtn->SetZoom(m_grid->GetZoom());
    m_prev = new QPushButton(QStringLiteral("Previous"), this);
    m_next = new QPushButton(QStringLiteral("Next"), this);
    m_refineSearch = new QPushButton(QStringLiteral("Search..."), this);
    m_refineNew = new QPushButton(QStringLiteral("New..."), this);
    // Without this, Enter would press whichever of these buttons has the focus instead of the
    // default button, Save.
    for (QPushButton* b : {m_prev, m_next, m_refineSearch, m_refineNew})
        b->setAutoDefault(false);
    connect(m_prev, &QPushButton::clicked, this, [this] { StepRefine(-1); });
    connect(m_next, &QPushButton::clicked, this, [this] { StepRefine(1); });
    connect(m_refineSearch, &QPushButton::clicked, this, &CDlgPSrchRvw::OnRefineSearch);
    connect(m_refineNew, &QPushButton::clicked, this, &CDlgPSrchRvw::OnRefineNew);

    const int least = search.GetPattern().PcntRvw;
    int select = 70;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadInt(RPref::PSrchPcntSel, select);
    m_select = new QSpinBox(this);
    m_select->setObjectName(QStringLiteral("SelectMin"));
    m_select->setRange(least, 100);
    // The stored percentage may lie below what this pattern's review allows: a stored 70 with a
    // least value of 80 starts at 80, with a least value of 60 it stays 70.
    m_select->setValue(std::max(select, least));

    m_onDrawingBtn = new QPushButton(QStringLiteral("Review on Drawing"), this);
    m_onDrawingBtn->setObjectName(QStringLiteral("1351"));
    m_onDrawingBtn->setAutoDefault(false);
    m_showCompare = new QCheckBox(QStringLiteral("Show Pattern Comparison"), this);
    m_showCompare->setObjectName(QStringLiteral("1436"));
    connect(m_showCompare, &QCheckBox::toggled, this, [this](bool on) { m_grid->SetShowCompare(on); });
    auto* purge = new QPushButton(QStringLiteral("Purge Unselected"), this);
    auto* saveContinue = new QPushButton(QStringLiteral("Save && Continue"), this);
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(m_onDrawingBtn, &QPushButton::clicked, this, &CDlgPSrchRvw::ReviewOnDrawing);
    connect(purge, &QPushButton::clicked, this, &CDlgPSrchRvw::PurgeUnselected);
    connect(saveContinue, &QPushButton::clicked, this, &CDlgPSrchRvw::SaveAndContinue);
    connect(m_save, &QPushButton::clicked, this, &CDlgPSrchRvw::accept);
    connect(cancel, &QPushButton::clicked, this, &CDlgPSrchRvw::reject);
    // Connected after the starting value is set, so Reselect does not run before the matches are
    // sorted and selected further down.
    connect(m_select, &QSpinBox::valueChanged, this, [this] { Reselect(); });

    // The trace the kept matches get: the refinement's in view, else the pattern's.
    m_trace = new CBtnPSrchTrace(this);
    m_trace->setObjectName(QStringLiteral("Trace"));
    m_trace->SetSearch(&search);
    m_editTrace = new QPushButton(QStringLiteral("Edit..."), this);
    m_editTrace->setObjectName(QStringLiteral("1281"));
    m_selectTrace = new QPushButton(QStringLiteral("Select..."), this);
    m_selectTrace->setObjectName(QStringLiteral("1282"));
    for (QPushButton* b : {m_editTrace, m_selectTrace}) {
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, b] { ChangeTrace(b == m_editTrace); });
    }

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Column Count:"), this));
    top->addWidget(m_columns);
    top->addWidget(new QLabel(QStringLiteral("Zoom Factor:"), this));
    top->addWidget(m_zoom);
    top->addWidget(new QLabel(QStringLiteral("Select Min %:"), this));
    top->addWidget(m_select);
    top->addStretch(1);
    auto* traceRow = new QHBoxLayout;
    traceRow->addWidget(new QLabel(QStringLiteral("Trace:"), this));
    traceRow->addWidget(m_trace, 1);
    traceRow->addWidget(m_editTrace);
    traceRow->addWidget(m_selectTrace);
    traceRow->addWidget(m_onDrawingBtn);
    traceRow->addWidget(m_showCompare);
    auto* refine = new QGridLayout;
    refine->addWidget(m_refineCaption, 0, 0, 1, 2);
    refine->addWidget(m_refineBtn, 1, 0, 1, 2);
    refine->addWidget(m_prev, 2, 0);
    refine->addWidget(m_next, 2, 1);
    refine->addWidget(m_refineSearch, 3, 0, 1, 2);
    refine->addWidget(m_refineNew, 4, 0, 1, 2);
    refine->setRowStretch(5, 1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_grid, 1);
    middle->addLayout(refine);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Press F1 for Help"), this));
    bottom->addStretch(1);
    bottom->addWidget(purge);
    bottom->addStretch(1);
    bottom->addWidget(saveContinue);
    bottom->addWidget(m_save);
    bottom->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(traceRow);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);
    resize(800, 520);
    KeepWndPlacement(*this, QString(RPref::PSrchDlgRvwPos), 6.5, 4.0);

    CPSrchDwgSrch& dwgSrch = search.GetDwgSrch();
    dwgSrch.SortMatches(CPSrchDwgSrch::SortRank);
    // SelectByRank takes the minimum in hundredths of a percent: 70 in the spin box becomes 7000.
    search.SelectByRank(m_select->value() * 100, false);
    search.CaptureExpanded(-1);
    m_grid->SetColumns(columns);
    // The count is read back from the grid rather than taken from the preference, so the list
    // shows what the grid really uses.
    m_columns->setCurrentIndex(m_grid->GetColumns() - 1);
    // The grid fits its columns to its width as it is laid out; the list follows.
    m_grid->SetOnColumns([this](int n) { m_columns->setCurrentIndex(n - 1); });
    UpdateTitle();
    UpdateButtons();
}

CDlgPSrchRvw::~CDlgPSrchRvw()
{
    // Reached when the dialog is destroyed without having been ended, for example along with its
    // parent. The search is then kept, not deleted.
    if (!m_ended)
        Finish(false);
    if (CSbvPrefs* prefs = GetAppPrefs()) {
        // The grid can still be asked here: Qt deletes child widgets in the base class destructor,
        // which runs after this body.
        QString config;
        AppendListInt(config, m_grid->GetColumns());
        AppendListInt(config, m_grid->GetZoom());
        prefs->WriteStr(RPref::PSrchDlgRvwCnfg, config);
    }
}

void CDlgPSrchRvw::UpdateTitle()
{
    const std::vector<CPSrchMch>& matches = m_search.GetDwgSrch().Matches;
    // With 12 matches of which 5 are kept, the title reads 12 Reviewed, 5 Selected, 7 NOT
    // Selected.
    const int kept = int(std::count_if(matches.begin(), matches.end(), [](const CPSrchMch& m) { return m.Kept; }));
    setWindowTitle(QString::asprintf("Pattern Search Review: %d Reviewed, %d Selected, %d NOT Selected", int(matches.size()),
                                     kept, int(matches.size()) - kept));
}

void CDlgPSrchRvw::Reselect()
{
    // Title and grid are redrawn only when the new minimum changed something.
    if (m_search.SelectByRank(m_select->value() * 100, false)) {
        UpdateTitle();
        m_grid->viewport()->update();
    }
}

void CDlgPSrchRvw::PurgeUnselected()
{
    // Dropped before the deletion, because the index could afterwards point at another match or
    // past the end of the list.
    m_grid->SetCurrent(-1);
    m_search.GetDwgSrch().DeleteUnkept();
    m_grid->Refresh();
    UpdateTitle();
    UpdateButtons();
}

bool CDlgPSrchRvw::StartOnDrawing()
{
    // A review already running is ended first, so that the tool is not pushed twice and the
    // window's dialog flag stays paired.
    StopOnDrawing();
    CPSrchMgr* mgr = Mgr();
    const int current = m_grid->GetCurrent();
    const std::vector<CPSrchMch>& matches = m_search.GetDwgSrch().Matches;
    // With no current match (-1) the range test fails before the list is indexed, and kept is
    // false.
    const bool kept = current >= 0 && current < int(matches.size()) && matches[size_t(current)].Kept;
    if (!mgr || !mgr->ShowMatches(current, kept, false))
        return false;
    // The host's dwgWnd is a callback that may be unset, and it may also return no window.
    CRWndDwg* wnd = PSrchHost().dwgWnd ? PSrchHost().dwgWnd() : nullptr;
    if (!wnd)
        return false;
    // This flag and the tool pushed next are taken back in StopOnDrawing.
    wnd->SetDlgOpen(true, CPSrchMgr::DlgReview);
    wnd->PushMsMgr(CSbvMsMgr::TypeXPSrchRvw);
    // The tool just pushed is on top of the stack. It is given this dialog as its review, the
    // interface that ClickOnDrawing belongs to.
    if (auto* stack = dynamic_cast<CSbvWndToolStack*>(wnd->GetToolStack()))
        if (auto* tool = dynamic_cast<CSbvMsMgrXPSrchRvw*>(stack->GetStack().Top()))
            tool->SetReview(this);
    // Set only after the tool is in place, since StopOnDrawing takes it as the sign that there is
    // something to undo.
    m_onDrawing = true;
    if (CDlgHint::IsOn(RPref::HintUse_PSrchRvw)) {
        // "End Review" ends the review on the drawing (command 32788).
        QPointer<CDlgPSrchRvw> self(this);
        m_hint = ShowHint(
            [self](UINT, UINT command) {
                if (!self || command != CDlgHint::CmdCancel)
                    return;
                // Forgotten here so that StopOnDrawing does not hide and delete the hint as well.
                self->m_hint = nullptr;
                // Queued so that the hint's callback has returned before the review is taken down.
                // The dialog may be gone by then, hence the second test of self.
                QMetaObject::invokeMethod(self, [self] { if (self) self->StopOnDrawing(); }, Qt::QueuedConnection);
            },
            kReviewHint, RPref::HintUse_PSrchRvw, wnd, CDlgHint::MsgCommand, CDlgHint::CmdCancel, CDlgHint::CmdButton, true);
    }
    wnd->activateWindow();
    wnd->setFocus();
    return true;
}

CDlgHint* CDlgPSrchRvw::GetHint() const { return m_hint; }

void CDlgPSrchRvw::ReviewOnDrawing()
{
    if (!StartOnDrawing())
        return;
    // Set after StartOnDrawing, whose call to StopOnDrawing clears it, and before showMinimized,
    // so that changeEvent knows this minimising when the restore comes.
    m_minimisedForDrawing = true;
    showMinimized();
}

void CDlgPSrchRvw::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Only a restore that follows ReviewOnDrawing counts. Minimising by hand leaves the flag
    // false, so restoring then does not end a review.
    if (event->type() != QEvent::WindowStateChange || isMinimized() || !m_minimisedForDrawing)
        return;
    // Cleared at once, so that further state changes do not queue a second stop.
    m_minimisedForDrawing = false;
    // Command 33251: the review on the drawing ends once the restore is done.
    QMetaObject::invokeMethod(this, [this] { StopOnDrawing(); }, Qt::QueuedConnection);
}

void CDlgPSrchRvw::ChangeTrace(bool edit)
{
    // A negative index means that no refinement is in view, and the pattern's own trace is meant.
    const int inView = m_search.GetCurRefine();
    // The review's pick is not the one new patterns start from: "TraceLastPSrch" stays.
    if (edit ? EditPatternTrace(m_search.GetPattern(), false, this, inView)
             : SelectPatternTrace(m_search.GetPattern(), false, this, inView, false))
        m_trace->update();
}

void CDlgPSrchRvw::StopOnDrawing()
{
    // Returns when no review runs on the drawing, so callers need not ask first.
    if (!m_onDrawing)
        return;
    // Cleared before anything is undone, so that a call coming back in during the steps below
    // returns at once.
    m_onDrawing = false;
    if (CDlgHint* hint = m_hint) {
        // The hint is cut loose before it is hidden, and its deletion is left to the event loop.
        m_hint = nullptr;
        hint->SetOwner({});
        hint->hide();
        hint->deleteLater();
    }
    if (CRWndDwg* wnd = PSrchHost().dwgWnd ? PSrchHost().dwgWnd() : nullptr) {
        // The tool is popped only while it is on top; otherwise this would remove some other tool.
        if (wnd->GetToolStack() && wnd->GetToolStack()->TopType() == CSbvMsMgr::TypeXPSrchRvw)
            wnd->PopMsMgr();
        wnd->SetDlgOpen(false, CPSrchMgr::DlgReview);
    }
    if (CPSrchMgr* mgr = Mgr())
        mgr->ClearHighlights();
    // Must be cleared before showNormal: the change of window state reaches changeEvent, which
    // would otherwise queue another stop.
    m_minimisedForDrawing = false;
    showNormal();
    m_grid->viewport()->update();
    UpdateTitle();
}

bool CDlgPSrchRvw::ClickOnDrawing(POINT dwg)
{
    CPSrchMgr* mgr = Mgr();
    // A negative result means that the click changed no match, and the caller is told so.
    if (!mgr || mgr->ToggleMatchAt(dwg) < 0)
        return false;
    UpdateTitle();
    m_grid->viewport()->update();
    return true;
}

void CDlgPSrchRvw::SaveAndContinue()
{
    StopOnDrawing();
    CPSrchMgr* mgr = Mgr();
    // When the counts are not created the dialog stays open with its refinement state unchanged.
    if (!mgr || !mgr->CreateCounts(m_search, true))
        return;
    if (!m_search.GetDwgSrch().Matches.empty()) {
        // The refinement in view has done its work: it leaves the view and this dialog's list
        // (the pattern keeps it).
        if (const int inView = m_search.GetCurRefine(); inView >= 0) {
            m_search.ClearRefineSel(true);
            // A refinement made with "New..." counts as kept from here on, so it can no longer be
            // cancelled.
            m_newRefine = false;
            // m_current is a place in m_refines, whose entries index the pattern's list. Taking
            // place 1 out of {0, 1, 2} leaves {0, 2} with m_current still 1, now meaning
            // refinement 2. Taking out the sole entry gives -1.
            if (m_current >= 0 && m_refines[size_t(m_current)] == inView) {
                m_refines.erase(m_refines.begin() + m_current);
                m_current = std::min(m_current, int(m_refines.size()) - 1);
            }
            ShowRefine(false);
        }
        // The matches that remain are selected afresh by the minimum now in the spin box.
        m_search.SelectByRank(m_select->value() * 100, true);
        m_grid->ResetView();
        UpdateTitle();
        UpdateButtons();
        return;
    }
    RMessageBox(QStringLiteral("No matches remain.  The pattern search is complete"), MB_OK);
    m_search.MarkReviewed();
    Finish(false);
}

void CDlgPSrchRvw::SetSelectQuietly(int percent)
{
    // The signal is held back because the caller selects by rank itself right afterwards. The spin
    // box limits the value to its range, so the caller reads it back instead of using the
    // percentage it passed.
    const QSignalBlocker quiet(m_select);
    m_select->setValue(percent);
}

void CDlgPSrchRvw::ShowRefine(bool inUse)
{
    const auto& refines = m_search.GetPattern().Refines;
    const bool any = m_current >= 0 && m_current < int(m_refines.size());
    // Two steps of indexing: with m_refines {0, 2} and m_current 1 the mask is that of Refines[2].
    // It is an address inside the pattern's vector, so NewRefine and CancelNew call this again
    // after changing that vector.
    m_refineBtn->SetMask(any ? &refines[size_t(m_refines[size_t(m_current)])].Mask : nullptr);
    m_refineBtn->SetInUse(any && inUse);
}

void CDlgPSrchRvw::UpdateButtons()
{
    const int count = int(m_refines.size());
    const bool inView = m_search.GetCurRefine() >= 0;
    // A pattern keeps at most ten refinements: no eleventh is offered.
    const bool roomForMore = int(m_search.GetPattern().Refines.size()) < CPSrchMch::RefineMax;
    // While a refinement is in view, the button that brought it there turns into its cancel
    // button, and the other one is disabled.
    m_refineSearch->setText(inView && !m_newRefine ? QStringLiteral("Cancel Search") : QStringLiteral("Search..."));
    m_refineNew->setText(inView && m_newRefine ? QStringLiteral("Cancel New") : QStringLiteral("New..."));
    // Stepping is closed while a refinement is in view. With m_current -1 and three entries, Next
    // is open and Previous is not.
    m_prev->setEnabled(!inView && m_current > 0);
    m_next->setEnabled(!inView && m_current < count - 1);
    m_refineSearch->setEnabled(inView ? !m_newRefine : m_current >= 0);
    m_refineNew->setEnabled(inView ? m_newRefine : roomForMore);
    m_grid->SetRefineEnabled(!inView && roomForMore);
    // Counted from one: m_current 1 of three shows "Refine 2 of 3", and -1 shows "Refine 0 of 3".
    m_refineCaption->setText(QString::asprintf("Refine %d of %d", m_current + 1, count));
}

void CDlgPSrchRvw::StepRefine(int step)
{
    const int to = m_current + step;
    // The bounds are tested here as well as in the buttons, and the refinement in view must not
    // change under the search.
    if (m_search.GetCurRefine() >= 0 || to < 0 || to >= int(m_refines.size()))
        return;
    m_current = to;
    ShowRefine(false);
    UpdateButtons();
}

void CDlgPSrchRvw::AfterRefineChange()
{
    UpdateTitle();
    m_grid->ResetView();
    FitColumns();
    UpdateButtons();
}

void CDlgPSrchRvw::OnRefineSearch()
{
    StopOnDrawing();
    // The button works as a switch: with a refinement in view it leaves it, otherwise it ranks the
    // matches against the one in hand.
    if (m_search.GetCurRefine() >= 0) {
        // A new refinement is left through CancelNew, which also removes it from the dialog's
        // list.
        if (m_newRefine)
            return;
        m_search.ClearRefineSel(true);
        ShowRefine(false);
    } else {
        if (m_current < 0 || m_current >= int(m_refines.size()) || m_search.GetDwgSrch().Matches.empty())
            return;
        const int index = m_refines[size_t(m_current)];
        {
            RWaitCursor wait;
            m_search.SelectRefine(index);
        }
        // The refinement's own percentage goes into the spin box before the selection, which reads
        // it from there: 80 selects from 8000.
        SetSelectQuietly(m_search.GetPattern().Refines[size_t(index)].SelPcnt);
        m_search.SelectByRank(m_select->value() * 100, true);
        ShowRefine(true);
    }
    AfterRefineChange();
}

void CDlgPSrchRvw::OnRefineNew()
{
    StopOnDrawing();
    if (m_search.GetCurRefine() >= 0) {
        if (m_newRefine)
            CancelNew();
        return;
    }
    // Without a current match the first one is used. NewRefine turns down an empty list.
    NewRefine(std::max(m_grid->GetCurrent(), 0));
}

void CDlgPSrchRvw::NewRefine(int match)
{
    std::vector<CPSrchMch>& matches = m_search.GetDwgSrch().Matches;
    if (m_search.GetCurRefine() >= 0 || match < 0 || match >= int(matches.size()) ||
        int(m_search.GetPattern().Refines.size()) >= CPSrchMch::RefineMax)
        return;
    m_grid->SetCurrent(match);
    // Copies: a purge below may take the match away.
    const CPSrchMch& m = matches[size_t(match)];
    // The larger capture is preferred when there is one; a width of zero falls back to the match's
    // own image.
    const CPSrchBitmap mask = m.Expanded.GetWidth() > 0 ? m.Expanded : m.Image;
    const SIZE expand = m.GetExpandedSize();
    CDlgPSrchRef dlg(mask, this);
    if (dlg.exec() != QDialog::Accepted || !dlg.GetRect())
        return;
    {
        RWaitCursor wait;
        if (dlg.GetPurge()) {
            m_grid->SetCurrent(-1);
            m_search.GetDwgSrch().DeleteUnkept();
        }
        if (!m_search.AddRefine(mask, *dlg.GetRect(), int(expand.cx), int(expand.cy), m_select->value()))
            return;
    }
    m_newRefine = true;
    // The new refinement is the last in the pattern's list. Its index there can differ from its
    // place in m_refines, because SaveAndContinue takes entries out of m_refines alone.
    m_refines.push_back(int(m_search.GetPattern().Refines.size()) - 1);
    m_current = int(m_refines.size()) - 1;
    m_search.SelectByRank(m_select->value() * 100, true);
    ShowRefine(true);
    AfterRefineChange();
}

void CDlgPSrchRvw::CancelNew()
{
    m_newRefine = false;
    // The last entry is the right one: NewRefine appended it, and no other can be added while it
    // is in view.
    m_refines.pop_back();
    // Leaves the view with the matches sorted by rank again.
    m_search.UndoRefine();
    // The last remaining refinement comes in hand, or -1 when none is left.
    m_current = int(m_refines.size()) - 1;
    ShowRefine(false);
    m_search.SelectByRank(m_select->value() * 100, true);
    AfterRefineChange();
}

void CDlgPSrchRvw::FitColumns()
{
    m_grid->FitColumns();
    // The grid decides how many columns fit, and the list follows it.
    m_columns->setCurrentIndex(m_grid->GetColumns() - 1);
}

void CDlgPSrchRvw::OnExpanded()
{
    m_search.KeepExpandSize(m_current >= 0 && m_current < int(m_refines.size()) ? m_refines[size_t(m_current)] : -1);
    FitColumns();
}

void CDlgPSrchRvw::accept()
{
    StopOnDrawing();
    CPSrchMgr* mgr = Mgr();
    // When the counts are not created the dialog stays open and the search is not marked as
    // reviewed.
    if (!mgr || !mgr->CreateCounts(m_search, false))
        return;
    // Marked before Finish, after which the search may no longer exist.
    m_search.MarkReviewed();
    Finish(false);
}

void CDlgPSrchRvw::reject()
{
    StopOnDrawing();
    // A search run at once was never queued for later: Cancel drops it without a question.
    if (CPSrchMgr* mgr = Mgr(); mgr && mgr->IsImmediateReview()) {
        Finish(true);
        return;
    }
    const int answer = RMessageBox(QStringLiteral("Save the drawing search to review it later?"), MB_YESNOCANCEL);
    // The dialog stays open, also when its close button led here, since QDialog ignores a close
    // that leaves it visible.
    if (answer == IDCANCEL)
        return;
    // No deletes the search, Yes keeps it for later.
    Finish(answer == IDNO);
}

void CDlgPSrchRvw::Discard()
{
    StopOnDrawing();
    Finish(true);
}

void CDlgPSrchRvw::Finish(bool deleteSearch)
{
    // The ending is done once, whichever of the buttons, Discard or the destructor comes first.
    if (m_ended)
        return;
    // Must come before EndReview: it refreshes the title from the search's matches.
    StopOnDrawing();
    m_ended = true;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteInt(RPref::PSrchPcntSel, m_select->value());
    // The manager may delete the search: nothing of it is used after this.
    m_grid->SetMatches(nullptr);
    if (CPSrchMgr* mgr = Mgr())
        mgr->EndReview(deleteSearch);
    hide();
    // Deleted from the event loop, since this is reached from the click handlers of the dialog's
    // own buttons.
    deleteLater();
}
