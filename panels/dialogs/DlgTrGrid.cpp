// The standard trace grid dialog: its columns, default layout and the cell menu's dialogs.
#include "panels/dialogs/DlgTrGrid.h"

#include "drawing/fields/TraceDSrc.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiCnfgPrefs.h"
#include "guikit/GuiMenuItem.h"
#include "guikit/GuiRoot.h"
#include "model/records/BrkdnMgr.h"
#include "panels/dialogs/TrGridRecMgr.h"
#include "panels/meas/BrkdnDSrc.h"
#include "panels/meas/BrkdnDlg.h"
#include "standards/dialogs/DlgTrace.h"
#include "standards/dialogs/DlgTraceStdTree.h"

#include <QBoxLayout>
#include <QLabel>

#include <set>

namespace {

// Shows the standard traces in a grid with one column per trace field and one per work breakdown
// category, and edits them through two dialogs. The constructor stores a default layout if there
// is none, CreateRoot builds the columns and then reads the layout, OnInitGui loads the traces,
// and the destructor saves the layout again. Commands from the cells arrive in OnGuiNotify with a
// record index; each edit is applied through the record manager, after which the grid is reloaded.
const QString kGuiKey = QStringLiteral("DlgTrGrid/Gui");

}  // namespace

// The menu ID is firstId plus the column's index, and columns that cannot be removed are left out
// without closing the gap: with firstId 500, column 3 is always 503. Category columns are gathered
// apart and hung in as a submenu at the end. The result is null if no column can be removed.
std::unique_ptr<CRGuiMenuItem> CRGuiGridTrGrid::BuildColumnMenu(int firstId)
{
    std::unique_ptr<CRGuiMenuItem> head;
    std::unique_ptr<CRGuiMenuItem> cats;
    for (int c = 0; c < GetColumnCount(); ++c) {
        const CRGuiGridCol& col = GetColumn(c);
        if (col.m_pProto && !col.m_pProto->CanRemoveColumn())
            continue;
        const bool isCat = col.m_pProto && CSbvBrkdnMgr::IsCatField(col.m_pProto->GetFieldId());
        CRGuiMenuItem::AddToList(isCat ? cats : head, firstId + c, col.m_strHeading, 0);
    }
    if (cats)
        CRGuiMenuItem::AddToList(head, 0, QStringLiteral("Work Breakdowns"), 0)->m_pFirstChild = std::move(cats);
    return head;
}

CRGuiDlgMgrTrGrid::CRGuiDlgMgrTrGrid()
{
    m_strCaption = QStringLiteral("Standard Trace Grid Edit");
    m_strPlaceKey = QString(RPref::DlgTrGrid_WndPlace);
    m_pPrefs = GetAppPrefs();
    m_nMinWidth = 400;
    m_nMinHeight = 250;
    if (!m_pPrefs)
        return;
    const QString colDsp = QString::asprintf("%s/Root/Grid/ColDsp", qUtf8Printable(kGuiKey));
    const QString recMgr = QString::asprintf("%s/Root/Grid/RecMgr", qUtf8Printable(kGuiKey));
    QString text;
    // The defaults are written only when no column layout is stored, so a user's layout is never
    // replaced. They have to be in the preferences before CreateRoot reads the state under the
    // same key.
    if (!m_pPrefs->ReadStr(colDsp, text)) {
        m_pPrefs->WriteStr(colDsp, QStringLiteral("40;27;243;0;252;1;80;2;80;3;120;6;80"));
        m_pPrefs->WriteStr(recMgr, QStringLiteral("27;1"));
    }
}

CRGuiDlgMgrTrGrid::~CRGuiDlgMgrTrGrid()
{
    if (CRGuiRoot* root = GetRoot()) {
        CRGuiCnfgPrefs cnfg;
        ExchangeStateTree(cnfg, *root, kGuiKey, true);
    }
}

void CRGuiDlgMgrTrGrid::Install()
{
    // The manager lives only for the call; its destructor saves the layout once the modal dialog
    // is closed.
    CDlgTraceStdTree::GetServices().gridEdit = [](QWidget* parent) {
        CRGuiDlgMgrTrGrid mgr;
        mgr.DoModal(TemplateId, parent);
    };
}

CRGuiGRecMgrTrGrid* CRGuiDlgMgrTrGrid::GetRecMgr() const
{
    // The cast relies on CreateRoot, which gives the grid a record manager of this type.
    return m_pGrid ? static_cast<CRGuiGRecMgrTrGrid*>(m_pGrid->GetRecMgr()) : nullptr;
}

void CRGuiDlgMgrTrGrid::CreateRoot()
{
    m_pGrid = MakeRoot()->AddNew<CRGuiGridTrGrid>();
    m_pGrid->m_pCnfgStore = m_pPrefs;
    m_pGrid->m_strCnfgKey = QString(RPref::DlgTrGrid_CCnfg);
    m_pGrid->SetRecMgr(std::make_unique<CRGuiGRecMgrTrGrid>());
    for (int field = 0; field < CRTraceDSrc::FieldCount; ++field) {
        QString label;
        CRTraceDSrc::GetFieldLabel(field, label);
        m_pGrid->AddColumn(label, CreateTraceFieldElem(field));
    }
    std::vector<int> order;
    CSbvBrkdnMgr& cats = CSbvBrkdnMgr::Get();
    cats.SortCatIndex(order);
    for (int index : order) {
        // An index without a category gets no column. The flag in the field ID marks the column as
        // a category, which BuildColumnMenu tests with IsCatField.
        const CSbvBrkdnCat* cat = BrkdnCatAt(index);
        if (cat)
            m_pGrid->AddColumn(cat->Desc, std::make_unique<CRGuiSmartBrkdn>(index | CSbvBrkdnMgr::CatFieldFlag,
                                                                            QString(), 0));
    }
    CRGuiCnfgPrefs cnfg;
    ExchangeStateTree(cnfg, *GetRoot(), kGuiKey, false);
}

void CRGuiDlgMgrTrGrid::LoadContents()
{
    CRGuiDlg* dlg = GetDialog();
    if (dlg && !dlg->findChild<QLabel*>(QStringLiteral("1462"))) {
        auto* help = new QLabel(QStringLiteral("Press F1 for Help"), dlg);
        help->setObjectName(QStringLiteral("1462"));
        help->setContentsMargins(8, 2, 8, 6);
        if (auto* box = qobject_cast<QBoxLayout*>(dlg->layout())) {
            box->addWidget(help, 0, Qt::AlignLeft | Qt::AlignBottom);
            box->setStretchFactor(GetRoot(), 1);
        }
    }
    m_pInitFocus = m_pGrid;
}

void CRGuiDlgMgrTrGrid::OnInitGui()
{
    GetRecMgr()->LoadTraces();
    CRGuiRoot* root = GetRoot();
    root->SetFocusElem(nullptr, true);
    root->Relayout();
    root->Reload(0);
}

int CRGuiDlgMgrTrGrid::OnGuiNotify(int code, std::intptr_t arg)
{
    switch (code) {
    case CRGuiDSrcTrGrid::CmdEditBrkdn: EditGridBrkdn(int(arg)); return 0;
    case CRGuiDSrcTrGrid::CmdEditTrace: EditGridTrace(int(arg)); return 0;
    default: return CRGuiDlgMgr::OnGuiNotify(code, arg);
    }
}

// A negative record stands for the selected range, or for the focused cell if there is no range. A
// range from 4 to 6 opens one dialog for records 4, 5 and 6, and OK gives all of them the values
// entered there.
void CRGuiDlgMgrTrGrid::EditGridBrkdn(int record)
{
    CRGuiGRecMgrTrGrid* rows = GetRecMgr();
    std::set<int> records;
    RGridRange range;
    if (record < 0 && m_pGrid->GetSelectedRange(range)) {
        for (int r = range.firstRec; r <= range.lastRec; ++r)
            records.insert(r);
    } else if (record < 0) {
        CRGuiGrid::FocusCell focus;
        m_pGrid->GetFocusCell(focus);
        record = focus.record;
    }
    if (record >= 0)
        records.insert(record);
    CRGuiDlgMgrBrkdn values;
    std::vector<int> listed;
    for (int r : records) {
        // Only rows that have a trace are listed, so the loop after the dialog can use At(r)
        // without another test.
        if (const CRTrace* trace = rows->At(r)) {
            values.AddTrace(*trace);
            listed.push_back(r);
        }
    }
    if (listed.empty())
        return;
    if (values.DoModal(CRGuiDlgMgrBrkdn::TemplateId, GetDialog()) == 1) {
        for (int r : listed) {
            CRTraceUpdBrkdn update(rows->At(r)->Desc, values.GetDSrc());
            rows->ApplyToRecord(r, update);
        }
        m_pGrid->Reload(0);
        GetRoot()->update();
    }
    GetRoot()->SetFocusElem(m_pGrid, true);
}

void CRGuiDlgMgrTrGrid::EditGridTrace(int record)
{
    CRGuiGRecMgrTrGrid* rows = GetRecMgr();
    const CRTrace* listed = rows->At(record);
    if (!listed)
        return;
    // The dialog works on a copy, so cancelling leaves the listed trace as it was.
    CRTrace edited;
    edited.Copy(*listed);
    edited.FolderNode = nullptr;
    if (EditTraceModal(CDlgTrace::ModeStd, true, QStringLiteral("Edit Standard Trace"), edited, false, true,
                       GetDialog())) {
        CRTraceUpd update(edited);
        // The description itself may have been edited, so the update is keyed by the one still in
        // the list; with the new one, a renamed trace would not be found under its old name.
        update.Key = listed->Desc;
        if (rows->ApplyToRecord(record, update)) {
            m_pGrid->Reload(0);
            GetRoot()->update();
        } else {
            RMessageBox(update.Message, MB_OK, {}, GetDialog());
        }
    }
    GetRoot()->SetFocusElem(m_pGrid, true);
}
