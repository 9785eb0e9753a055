// The review dialog: selection by rank, purging, saving the kept matches and reviewing them on
// the drawing.
#include "search/mgr/DlgPSrchRvw.h"

#include "search/mgr/BtnPSrchTrace.h"
#include "search/mgr/PSrchMgr.h"
#include "search/run/PSrchSearch.h"
#include "search/wnd/WndPSrchRvw.h"

#include "drawing/window/WndDwg.h"
#include "editing/tools/MsMgr.h"
#include "editing/tools/WndToolStack.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

CPSrchMgr* Mgr() { return CPSrchMgr::Get(false); }

}  // namespace

CDlgPSrchRvw::CDlgPSrchRvw(CPSrchSearch& search, QWidget* parent) : QDialog(parent), m_search(search)
{
    setObjectName(QStringLiteral("DlgPSrchRvw"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    m_grid = new CWndPSrchRvw(this);
    m_grid->setObjectName(QStringLiteral("ReviewGrid"));
    m_grid->SetMatches(&search.GetDwgSrch().Matches);
    m_grid->SetRankText([this](int i) {
        QString text;
        m_search.FormatRank(i, text);
        return text;
    });
    m_grid->SetOnToggled([this](int) { UpdateTitle(); });
    // The match on the drawing: the review there starts from it.
    m_grid->SetOnReview([this](int index) {
        m_grid->SetCurrent(index);
        UpdateTitle();
        StartOnDrawing();
    });

    const int least = search.GetPattern().PcntRvw;
    int select = 70;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadInt(RPref::PSrchPcntSel, select);
    m_select = new QSpinBox(this);
    m_select->setObjectName(QStringLiteral("SelectMin"));
    m_select->setRange(least, 100);
    m_select->setValue(std::max(select, least));

    auto* onDrawing = new QPushButton(QStringLiteral("Review on Drawing"), this);
    auto* purge = new QPushButton(QStringLiteral("Purge Unselected"), this);
    auto* saveContinue = new QPushButton(QStringLiteral("Save && Continue"), this);
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(onDrawing, &QPushButton::clicked, this, &CDlgPSrchRvw::StartOnDrawing);
    connect(purge, &QPushButton::clicked, this, &CDlgPSrchRvw::PurgeUnselected);
    connect(saveContinue, &QPushButton::clicked, this, &CDlgPSrchRvw::SaveAndContinue);
    connect(m_save, &QPushButton::clicked, this, &CDlgPSrchRvw::accept);
    connect(cancel, &QPushButton::clicked, this, &CDlgPSrchRvw::reject);
    connect(m_select, &QSpinBox::valueChanged, this, [this] { Reselect(); });

    // The trace the kept matches get: the refinement's in view, else the pattern's.
    auto* trace = new CBtnPSrchTrace(this);
    trace->setObjectName(QStringLiteral("Trace"));
    trace->SetSearch(&search);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Select Min %:"), this));
    top->addWidget(m_select);
    top->addWidget(trace, 1);
    top->addWidget(onDrawing);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(purge);
    bottom->addStretch(1);
    bottom->addWidget(saveContinue);
    bottom->addWidget(m_save);
    bottom->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);
    resize(640, 480);

    CPSrchDwgSrch& dwgSrch = search.GetDwgSrch();
    dwgSrch.SortMatches(CPSrchDwgSrch::SortRank);
    search.SelectByRank(m_select->value() * 100, false);
    search.CaptureExpanded(-1);
    m_grid->SetColumns(4);
    UpdateTitle();
}

CDlgPSrchRvw::~CDlgPSrchRvw()
{
    if (!m_ended)
        Finish(false);
}

void CDlgPSrchRvw::UpdateTitle()
{
    const std::vector<CPSrchMch>& matches = m_search.GetDwgSrch().Matches;
    const int kept = int(std::count_if(matches.begin(), matches.end(), [](const CPSrchMch& m) { return m.Kept; }));
    setWindowTitle(QString::asprintf("Pattern Search Review: %d Reviewed, %d Selected, %d NOT Selected", int(matches.size()),
                                     kept, int(matches.size()) - kept));
}

void CDlgPSrchRvw::Reselect()
{
    if (m_search.SelectByRank(m_select->value() * 100, false)) {
        UpdateTitle();
        m_grid->viewport()->update();
    }
}

void CDlgPSrchRvw::PurgeUnselected()
{
    m_grid->SetCurrent(-1);
    m_search.GetDwgSrch().DeleteUnkept();
    m_grid->Refresh();
    UpdateTitle();
}

void CDlgPSrchRvw::StartOnDrawing()
{
    StopOnDrawing();
    CPSrchMgr* mgr = Mgr();
    const int current = m_grid->GetCurrent();
    const std::vector<CPSrchMch>& matches = m_search.GetDwgSrch().Matches;
    const bool kept = current >= 0 && current < int(matches.size()) && matches[size_t(current)].Kept;
    if (!mgr || !mgr->ShowMatches(current, kept, false))
        return;
    CRWndDwg* wnd = PSrchHost().dwgWnd ? PSrchHost().dwgWnd() : nullptr;
    if (!wnd)
        return;
    wnd->SetDlgOpen(true, CPSrchMgr::DlgReview);
    wnd->PushMsMgr(CSbvMsMgr::TypeXPSrchRvw);
    if (auto* stack = dynamic_cast<CSbvWndToolStack*>(wnd->GetToolStack()))
        if (auto* tool = dynamic_cast<CSbvMsMgrXPSrchRvw*>(stack->GetStack().Top()))
            tool->SetReview(this);
    m_onDrawing = true;
    wnd->activateWindow();
    wnd->setFocus();
}

void CDlgPSrchRvw::StopOnDrawing()
{
    if (!m_onDrawing)
        return;
    m_onDrawing = false;
    if (CRWndDwg* wnd = PSrchHost().dwgWnd ? PSrchHost().dwgWnd() : nullptr) {
        if (wnd->GetToolStack() && wnd->GetToolStack()->TopType() == CSbvMsMgr::TypeXPSrchRvw)
            wnd->PopMsMgr();
        wnd->SetDlgOpen(false, CPSrchMgr::DlgReview);
    }
    if (CPSrchMgr* mgr = Mgr())
        mgr->ClearHighlights();
    showNormal();
    m_grid->viewport()->update();
    UpdateTitle();
}

bool CDlgPSrchRvw::ClickOnDrawing(POINT dwg)
{
    CPSrchMgr* mgr = Mgr();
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
    if (!mgr || !mgr->CreateCounts(m_search, true))
        return;
    if (!m_search.GetDwgSrch().Matches.empty()) {
        m_search.SelectByRank(m_select->value() * 100, true);
        m_grid->SetCurrent(-1);
        m_grid->Refresh();
        UpdateTitle();
        return;
    }
    RMessageBox(QStringLiteral("No matches remain.  The pattern search is complete"), MB_OK);
    m_search.MarkReviewed();
    Finish(false);
}

void CDlgPSrchRvw::accept()
{
    StopOnDrawing();
    CPSrchMgr* mgr = Mgr();
    if (!mgr || !mgr->CreateCounts(m_search, false))
        return;
    m_search.MarkReviewed();
    Finish(false);
}

void CDlgPSrchRvw::reject()
{
    StopOnDrawing();
    const int answer = RMessageBox(QStringLiteral("Save the drawing search to review it later?"), MB_YESNOCANCEL);
    if (answer == IDCANCEL)
        return;
    Finish(answer == IDNO);
}

void CDlgPSrchRvw::Finish(bool deleteSearch)
{
    if (m_ended)
        return;
    m_ended = true;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteInt(RPref::PSrchPcntSel, m_select->value());
    // The manager may delete the search: nothing of it is used after this.
    m_grid->SetMatches(nullptr);
    if (CPSrchMgr* mgr = Mgr())
        mgr->EndReview(deleteSearch);
    hide();
    deleteLater();
}
