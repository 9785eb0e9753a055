// The work breakdown values dialogs of traces and of measurements.
#include "panels/meas/BrkdnDlg.h"

#include "foundation/SbvPrefs.h"
#include "guikit/GuiCnfgPrefs.h"
#include "guikit/GuiLRow.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/BrkdnMgr.h"
#include "model/records/Trace.h"
#include "panels/meas/BrkdnDSrc.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

// Shows the breakdown categories as rows of value inputs, all reading from one data source that
// the base class owns. CreateRoot builds the rows, asking HasRow which categories appear;
// LoadContents then adds the buttons and lets LoadValues fill the data source from the copies held
// by the derived class. So the caller adds its traces or measurements before the dialog loads, and
// CreateRoot has to run before LoadContents, which uses the list. After OK the caller passes its
// own objects to the Apply method, which writes the data source's values into them.
CRGuiDlgMgrBrkdnBase::CRGuiDlgMgrBrkdnBase(const QString& caption, const QString& placeKey, const QString& guiKey)
    : m_strGuiKey(guiKey), m_pDSrc(std::make_unique<CSbvBrkdnDSrc>())
{
    m_strCaption = caption;
    m_strPlaceKey = placeKey;
    m_pPrefs = GetAppPrefs();
    m_nMinWidth = 300;
    m_nMinHeight = 200;
}

CRGuiDlgMgrBrkdnBase::~CRGuiDlgMgrBrkdnBase()
{
    // Without a root CreateRoot never built the rows, so there is no state to save.
    if (CRGuiRoot* root = GetRoot()) {
        CRGuiCnfgPrefs cnfg;
        ExchangeStateTree(cnfg, *root, m_strGuiKey, true);
    }
}

void CRGuiDlgMgrBrkdnBase::CreateRoot()
{
    CRGuiRoot* root = MakeRoot();
    m_pList = root->AddNew<CRGuiListInp>();
    m_pList->m_strDescHeading = QStringLiteral("Work Breakdown");
    m_pList->m_strValueHeading = QStringLiteral("Value");
    m_pList->m_dDescShare = 0.5;
    m_pList->m_pDSrc = m_pDSrc.get();
    std::vector<int> order;
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    // The order holds positions in the manager's array, not row numbers: with {2, 0, 1} the first
    // row edits category 2. Each row keeps that position as its link to the category.
    mgr.SortCatIndex(order);
    for (int index : order) {
        if (!HasRow(index))
            continue;
        auto row = std::make_unique<CRGuiLRowInp>(std::make_unique<CRGuiSmartBrkdn>(index, QString(), 0));
        row->m_strDesc = QStringLiteral("%1: ").arg(mgr.Cats()[size_t(index)]->Desc);
        m_pList->AddChild(std::move(row));
    }
    // Loads what the destructor saved under the same key. It comes last so that the list and its
    // rows already exist to receive the state.
    CRGuiCnfgPrefs cnfg;
    ExchangeStateTree(cnfg, *root, m_strGuiKey, false);
}

void CRGuiDlgMgrBrkdnBase::LoadContents()
{
    AddListDlgButtons(GetDialog());
    // The values go into the data source before the list is reloaded, since the rows take their
    // values from there.
    LoadValues();
    CRGuiRoot* root = GetRoot();
    // HasRow can refuse each category, so the list may be empty and then no element gets the first
    // focus.
    m_pInitFocus = m_pList->GetCount() > 0 ? static_cast<CRGuiLRowInp*>(m_pList->GetChild(0))->GetValue() : nullptr;
    root->Relayout();
    m_pList->Reload(0);
}

void AddListDlgButtons(CRGuiDlg* dlg)
{
    // The OK button's object name marks a dialog that already has its bar, so a repeated call adds
    // nothing.
    if (!dlg || dlg->findChild<QPushButton*>(QStringLiteral("IDOK")))
        return;
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 4, 8, 8);
    auto* help = new QLabel(QStringLiteral("Press F1 for Help"), dlg);
    help->setObjectName(QStringLiteral("1462"));
    auto* ok = new QPushButton(QStringLiteral("OK"), dlg);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral(" Cancel"), dlg);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    QObject::connect(ok, &QPushButton::clicked, dlg, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dlg, &QDialog::reject);
    bar->addWidget(help);
    bar->addStretch(1);
    bar->addWidget(ok);
    bar->addWidget(cancel);
    // The cast is unchecked: the dialog must already have a box layout, which takes ownership of
    // the bar.
    static_cast<QBoxLayout*>(dlg->layout())->addLayout(bar);
}

// --- traces -----------------------------------------------------------------------------------

CRGuiDlgMgrBrkdn::CRGuiDlgMgrBrkdn()
    : CRGuiDlgMgrBrkdnBase(QStringLiteral("Work Breakdown Values"), QStringLiteral("DlgGuiBrkdn/WndPlace"),
                           QStringLiteral("DlgGuiBrkdn/Gui"))
{
}

CRGuiDlgMgrBrkdn::~CRGuiDlgMgrBrkdn() = default;

void CRGuiDlgMgrBrkdn::AddTrace(const CRTrace& trace)
{
    // The dialog keeps its own copy, so the caller's trace may change or go while the dialog is
    // open.
    m_traces.push_back(std::make_unique<CRTrace>(trace));
}

void CRGuiDlgMgrBrkdn::ApplyToTrace(CRTrace& trace) const
{
    GetDSrc().ApplyToTrace(trace);
}

bool CRGuiDlgMgrBrkdn::HasRow(int) const
{
    return true;
}

void CRGuiDlgMgrBrkdn::LoadValues()
{
    // Borrowed pointers to the dialog's copies; the vector itself lives only for this call.
    std::vector<const CRTrace*> traces;
    for (const auto& t : m_traces)
        traces.push_back(t.get());
    GetDSrc().LoadFromTraces(traces);
}

// --- measurements -----------------------------------------------------------------------------

CRGuiDlgMgrBrkdnTko::CRGuiDlgMgrBrkdnTko()
    : CRGuiDlgMgrBrkdnBase(QStringLiteral("Measurement Work Breakdown Values"),
                           QStringLiteral("DlgGuiBrTko/WndPlace"), QStringLiteral("DlgGuiBrTko/Gui"))
{
}

CRGuiDlgMgrBrkdnTko::~CRGuiDlgMgrBrkdnTko() = default;

void CRGuiDlgMgrBrkdnTko::AddTko(const CSbvDoxTko& tko)
{
    // Clone returns the base type, so IsTko has to confirm the kind before the cast. Ownership is
    // released only after that check; a copy that fails it is deleted here and adds nothing.
    std::unique_ptr<CSbvDox> copy = tko.Clone();
    if (copy && copy->IsTko())
        m_tkos.emplace_back(static_cast<CSbvDoxTko*>(copy.release()));
}

void CRGuiDlgMgrBrkdnTko::ApplyToTko(CSbvDoxTko& tko) const
{
    GetDSrc().ApplyToTko(tko);
}

bool CRGuiDlgMgrBrkdnTko::HasRow(int catIndex) const
{
    const CSbvBrkdnCatPtrArray& cats = CSbvBrkdnMgr::Get().Cats();
    // The range test comes first so that the array is never read outside its bounds: with 5
    // categories, -1 and 5 get no row.
    return catIndex >= 0 && catIndex < int(cats.size()) && cats[size_t(catIndex)]->ProjUsed != 0;
}

void CRGuiDlgMgrBrkdnTko::LoadValues()
{
    std::vector<const CSbvDoxTko*> tkos;
    for (const auto& t : m_tkos)
        tkos.push_back(t.get());
    GetDSrc().LoadFromTkos(tkos);
}
