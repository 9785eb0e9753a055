// The drawing list dialog: its manager builds the grid of drawing records, its window the
// buttons above it; marked records are hidden, shown, deleted or moved together.
#include "panels/dialogs/DlgDwgLst.h"

#include "foundation/MsgBox.h"
#include "foundation/Prefs.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ScreenFns.h"
#include "guikit/GuiBmpDSrc.h"
#include "guikit/GuiChkBox.h"
#include "guikit/GuiCnfgPrefs.h"
#include "guikit/GuiEdit.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiMenuItem.h"
#include "guikit/GuiRoot.h"
#include "panels/bar/CPnlHost.h"
#include "panels/dialogs/DwgLstHooks.h"
#include "panels/dialogs/DwgLstRecMgr.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

RDwgLstHooks& GetDwgLstHooks() { return RSlotTableOf<RDwgLstHooks>::Get(); }

namespace {

const QString kGuiKey = QStringLiteral("DlgDwgLst/Gui");

class RWaitCursor {
public:
    RWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~RWaitCursor() { QApplication::restoreOverrideCursor(); }
    RWaitCursor(const RWaitCursor&) = delete;
    RWaitCursor& operator=(const RWaitCursor&) = delete;
};

}  // namespace

CRGuiDlgMgrDwg::CRGuiDlgMgrDwg()
{
    m_strPlaceKey = QStringLiteral("DlgDwgLst/WndPlace");
    m_strCaption = QStringLiteral("Drawing List Window");
    m_pPrefs = GetAppPrefs();
    const SIZE least = InchesToScreenPx(5.0, 2.5);
    m_nMinWidth = least.cx;
    m_nMinHeight = least.cy;
    // Columns 0, 1, 2, 4, 5, 6, 3 with their widths; the page count is not shown at first.
    const QString colDsp = kGuiKey + QStringLiteral("/Root/Grid/ColDsp");
    if (QString text; m_pPrefs && !m_pPrefs->ReadStr(colDsp, text))
        m_pPrefs->WriteStr(colDsp, QStringLiteral("16;0;41;1;50;2;169;4;58;5;54;6;50;3;294"));
}

CRGuiDlgMgrDwg::~CRGuiDlgMgrDwg()
{
    if (CRGuiRoot* root = GetRoot()) {
        CRGuiCnfgPrefs cnfg;
        ExchangeStateTree(cnfg, *root, kGuiKey, true);
    }
}

CRGuiDlg* CRGuiDlgMgrDwg::CreateDlg(int templateId, QWidget* parent)
{
    return new CRGuiDlgDwgLst(this, templateId, parent);
}

void CRGuiDlgMgrDwg::CreateRoot()
{
    CRGuiRoot* root = MakeRoot();
    m_pGrid = root->AddNew<CRGuiGrid>();
    m_pGrid->m_pCnfgStore = m_pPrefs;
    m_pGrid->m_strCnfgKey = QStringLiteral("DlgDwgLst/CCnfg");
    auto records = std::make_unique<CRGuiGRecMgrDwg>();
    m_pRecMgr = records.get();
    m_pGrid->SetRecMgr(std::move(records));

    const auto check = [](int field, bool editable) {
        auto cell = std::make_unique<CRGuiChkBoxDSrc>(field);
        cell->m_bReadOnly = editable ? 0 : 1;
        return cell;
    };
    const auto text = [](int field, int justify) {
        auto cell = std::make_unique<CRGuiEditDSrc>(field);
        cell->m_bReadOnly = 1;
        cell->m_nJustify = justify;
        return cell;
    };
    m_pGrid->AddColumn(QStringLiteral("Sel"), check(RDwgLstField::Sel, true));
    m_pGrid->AddColumn(QStringLiteral("Status"), std::make_unique<CRGuiBmpDSrc>(RDwgLstField::Status));
    m_pGrid->AddColumn(QStringLiteral("Description"), text(RDwgLstField::Desc, JUSTIFY_LEFT));
    m_pGrid->AddColumn(QStringLiteral("Drawing Folder"), text(RDwgLstField::Folder, JUSTIFY_LEFT));
    m_pGrid->AddColumn(QStringLiteral("Takeoff"), check(RDwgLstField::Takeoff, false));
    m_pGrid->AddColumn(QStringLiteral("Hidden"), check(RDwgLstField::Hidden, true));
    m_pGrid->AddColumn(QStringLiteral("Spec"), check(RDwgLstField::Spec, true));
    m_pGrid->AddColumn(QStringLiteral("Pages"), text(RDwgLstField::Pages, JUSTIFY_RIGHT));
    CRGuiCnfgPrefs cnfg;
    ExchangeStateTree(cnfg, *root, kGuiKey, false);
}

void CRGuiDlgMgrDwg::OnInitGui()
{
    m_pRecMgr->Load(m_bShowHidden != 0);
    CRGuiRoot* root = GetRoot();
    root->SetFocusElem(nullptr, true);
    root->Relayout();
    root->Reload(0);
}

void CRGuiDlgMgrDwg::LoadContents()
{
    if (auto* dlg = dynamic_cast<CRGuiDlgDwgLst*>(GetDialog()))
        dlg->AddHelpText();
    m_pInitFocus = m_pGrid;
    UpdateButtons();
}

void CRGuiDlgMgrDwg::UpdateButtons()
{
    if (auto* dlg = dynamic_cast<CRGuiDlgDwgLst*>(GetDialog()))
        dlg->UpdateButtons(m_pRecMgr->GetSelState());
}

void CRGuiDlgMgrDwg::Reload()
{
    OnInitGui();
    Refill();
}

void CRGuiDlgMgrDwg::Refill()
{
    m_pGrid->Rebuild(0);
    GetRoot()->update();
    UpdateButtons();
}

void CRGuiDlgMgrDwg::SelectAll(bool marked)
{
    m_pRecMgr->SelectAll(marked);
    Refill();
}

void CRGuiDlgMgrDwg::RunSelectedCmd(int command)
{
    switch (command) {
    case CmdHiddenOn:
    case CmdHiddenOff:
        m_pRecMgr->SetHiddenMarked(command == CmdHiddenOn);
        Refill();
        break;
    case CmdDelete: DeleteRecords(m_pRecMgr->MarkedIndexes()); break;
    case CmdMove: MoveRecords(m_pRecMgr->MarkedIndexes()); break;
    default: break;
    }
}

int CRGuiDlgMgrDwg::OnGuiNotify(int code, std::intptr_t arg)
{
    switch (code) {
    case CRGuiDSrcDwg::NotifyMarks: UpdateButtons(); return 0;
    case CRGuiDSrcDwg::NotifyDelete: DeleteRecords({int(arg)}); return 0;
    case CRGuiDSrcDwg::NotifyMove: MoveRecords({int(arg)}); return 0;
    default: return CRGuiDlgMgr::OnGuiNotify(code, arg);
    }
}

void CRGuiDlgMgrDwg::RestoreFocusRow(int col, int row)
{
    row = std::max(row, 0);
    if (col >= 0 && row < m_pRecMgr->GetRecordCount())
        m_pGrid->SetFocusCell(col, row, -1);
}

void CRGuiDlgMgrDwg::DeleteRecords(const std::vector<int>& indexes)
{
    CSbvDwgTagArray& dwgs = m_pRecMgr->Records();
    std::vector<int> listed;
    for (int index : indexes) {
        if (index >= 0 && index < int(dwgs.size()))
            listed.push_back(index);
    }
    if (listed.empty())
        return;
    const auto withDoxes = std::count_if(listed.begin(), listed.end(), [&](int i) { return dwgs[size_t(i)]->Marked; });
    QString question = QString::asprintf("Are you sure you want to delete %d drawings?", int(listed.size()));
    if (withDoxes != 0)
        question += QString::asprintf("\n\nWARNING: %d of these drawings have measurements", int(withDoxes));
    if (RMessageBox(question, MB_YESNO | MB_ICONQUESTION, {}, GetDialog()) != IDYES)
        return;
    RWaitCursor wait;
    CRGuiGrid::FocusCell focus;
    m_pGrid->GetFocusCell(focus);
    GetRoot()->SetFocusElem(nullptr, true);
    const RDwgLstHooks& hooks = GetDwgLstHooks();
    // From the last to the first: the indexes before each stay valid.
    for (auto it = listed.rbegin(); it != listed.rend(); ++it) {
        const int index = *it;
        if (!hooks.deleteDwg(dwgs[size_t(index)]->DocID))
            continue;
        dwgs.erase(dwgs.begin() + index);
        if (focus.record >= index)
            --focus.record;
    }
    GetRoot()->Relayout();
    Refill();
    RestoreFocusRow(focus.col, focus.record);
}

void CRGuiDlgMgrDwg::MoveRecords(const std::vector<int>& indexes)
{
    const RDwgLstHooks& hooks = GetDwgLstHooks();
    CSbvDwgTagArray& dwgs = m_pRecMgr->Records();
    if (!hooks.moveDwgs || indexes.empty())
        return;
    const QString question = QString::asprintf(
        "Are you sure you want to move %d drawings?\r\n\r\nNote: you will not be allowed to move the drawings "
        "outside the current project folder",
        int(indexes.size()));
    if (RMessageBox(question, MB_YESNO | MB_ICONQUESTION, {}, GetDialog()) != IDYES)
        return;
    CRGuiGrid::FocusCell focus;
    m_pGrid->GetFocusCell(focus);
    GetRoot()->SetFocusElem(nullptr, true);
    QStringList docIds;
    for (int index : indexes) {
        if (index >= 0 && index < int(dwgs.size())) {
            dwgs[size_t(index)]->Selected = 1;
            docIds << dwgs[size_t(index)]->DocID;
        }
    }
    if (docIds.isEmpty() || !hooks.moveDwgs(GetCPnlHost().GetCurProjId(), docIds))
        return;
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    for (auto& dwg : dwgs) {
        if (!docIds.contains(dwg->DocID))
            continue;
        if (std::unique_ptr<CSbvDwgTag> fresh = db->FetchDwgTag(dwg->DocID)) {
            fresh->Marked = db->HasDoxes(fresh->DocID) ? 1 : 0;
            fresh->Selected = 1;
            dwg = std::move(fresh);
        }
    }
    m_pRecMgr->SortAgain();
    GetRoot()->Relayout();
    Refill();
    RestoreFocusRow(focus.col, focus.record);
}

// --- the window -------------------------------------------------------------------------------

CRGuiDlgDwgLst::CRGuiDlgDwgLst(CRGuiDlgMgrDwg* manager, int templateId, QWidget* parent)
    : CRGuiDlg(manager, templateId, parent), m_pDwgMgr(manager)
{
    // The size of its template; a saved placement replaces it.
    resize(680, 430);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 8, 8, 4);
    const auto button = [this, bar](const char* text, int id) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::number(id));
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    m_pSelectAll = button("Select All", IdSelectAll);
    m_pSelectClear = button("Select Clear", IdSelectClear);
    m_pDoSelected = button("Do Selected...", IdDoSelected);
    bar->addStretch(1);
    m_pShowHidden = new QCheckBox(QStringLiteral("Show Hidden Drawings"), this);
    m_pShowHidden->setObjectName(QString::number(IdShowHidden));
    m_pShowHidden->setChecked(manager->m_bShowHidden != 0);
    bar->addWidget(m_pShowHidden);
    static_cast<QBoxLayout*>(layout())->addLayout(bar);

    connect(m_pSelectAll, &QPushButton::clicked, this, [this] { m_pDwgMgr->SelectAll(true); });
    connect(m_pSelectClear, &QPushButton::clicked, this, [this] { m_pDwgMgr->SelectAll(false); });
    connect(m_pDoSelected, &QPushButton::clicked, this, [this] { OnDoSelected(); });
    connect(m_pShowHidden, &QCheckBox::toggled, this, [this](bool checked) {
        m_pDwgMgr->m_bShowHidden = checked ? 1 : 0;
        m_pDwgMgr->Reload();
    });
}

void CRGuiDlgDwgLst::AddHelpText()
{
    if (findChild<QLabel*>(QStringLiteral("1462")))
        return;
    auto* help = new QLabel(QStringLiteral("Press F1 for Help"), this);
    help->setObjectName(QStringLiteral("1462"));
    help->setContentsMargins(8, 2, 8, 6);
    auto* box = static_cast<QBoxLayout*>(layout());
    box->addWidget(help);
    // The grid takes the height the buttons and the help text leave.
    if (m_pMgr && m_pMgr->GetRoot())
        box->setStretchFactor(m_pMgr->GetRoot(), 1);
}

void CRGuiDlgDwgLst::UpdateButtons(int selState)
{
    m_pSelectAll->setEnabled(selState != 2);
    m_pSelectClear->setEnabled(selState != 0);
    m_pDoSelected->setEnabled(selState != 0);
}

void CRGuiDlgDwgLst::OnDoSelected()
{
    QMenu menu(this);
    const auto add = [&menu](const char* text, int id, bool enabled) {
        QAction* a = menu.addAction(QString::fromLatin1(text));
        a->setData(id);
        a->setEnabled(enabled);
    };
    add("Turn Hidden ON", CRGuiDlgMgrDwg::CmdHiddenOn, true);
    add("Turn Hidden OFF", CRGuiDlgMgrDwg::CmdHiddenOff, true);
    menu.addSeparator();
    add("Delete Selected Drawings...", CRGuiDlgMgrDwg::CmdDelete, true);
    add("Move Selected Drawings...", CRGuiDlgMgrDwg::CmdMove, bool(GetDwgLstHooks().moveDwgs));
    const QSize size = menu.sizeHint();
    const QPoint centre = m_pDoSelected->mapToGlobal(m_pDoSelected->rect().center());
    QAction* chosen = menu.exec(centre - QPoint(size.width() / 2, size.height() / 2));
    if (chosen)
        m_pDwgMgr->RunSelectedCmd(chosen->data().toInt());
}
