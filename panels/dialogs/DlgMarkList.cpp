// The shared window of the list dialogs with marked rows.
#include "panels/dialogs/DlgMarkList.h"

#include "foundation/Prefs.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ScreenFns.h"
#include "guikit/GuiChkBox.h"
#include "guikit/GuiCnfgPrefs.h"
#include "guikit/GuiEdit.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiRoot.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

// Gives list dialogs with marked rows a common manager around one grid and a common window with
// buttons above it. The window turns clicks into calls on RMarkListCmds; the manager changes the
// rows or marks, rebuilds the grid and sends the selection state back to the buttons. MakeGrid has
// to run first, because the other grid methods use m_pGrid and the root unchecked. RestoreLayout
// and the destructor exchange the layout under the same key.
CRGuiDlgMgrMarked::CRGuiDlgMgrMarked(const QString& placeKey, const QString& caption, const QString& guiKey,
                                     const QString& colDsp)
    : m_strGuiKey(guiKey)
{
    SetUpGridDlgMgr(*this, placeKey, caption, guiKey, colDsp, 5.0, 2.5);
}

void SetUpGridDlgMgr(CRGuiDlgMgr& mgr, const QString& placeKey, const QString& caption, const QString& guiKey,
                     const QString& colDsp, double minWidth, double minHeight)
{
    mgr.m_strPlaceKey = placeKey;
    mgr.m_strCaption = caption;
    mgr.m_pPrefs = GetAppPrefs();
    // The least size comes in inches and is turned into pixels, so it suits the screen's
    // resolution.
    const SIZE least = InchesToScreenPx(minWidth, minHeight);
    mgr.m_nMinWidth = least.cx;
    mgr.m_nMinHeight = least.cy;
    const QString name = guiKey + QStringLiteral("/Root/Grid/ColDsp");
    // The given columns are a default, written when nothing can be read under the name, so a
    // stored choice is kept.
    if (QString text; mgr.m_pPrefs && !mgr.m_pPrefs->ReadStr(name, text))
        mgr.m_pPrefs->WriteStr(name, colDsp);
}

CRGuiDlgMgrMarked::~CRGuiDlgMgrMarked()
{
    // A manager whose root was not made has no layout to store.
    if (CRGuiRoot* root = GetRoot()) {
        CRGuiCnfgPrefs cnfg;
        ExchangeStateTree(cnfg, *root, m_strGuiKey, true);
    }
}

CRGuiGrid* CRGuiDlgMgrMarked::MakeGrid(const QString& cnfgKey, std::unique_ptr<CRGuiGRecMgr> records)
{
    m_pGrid = MakeRoot()->AddNew<CRGuiGrid>();
    m_pGrid->m_pCnfgStore = m_pPrefs;
    m_pGrid->m_strCnfgKey = cnfgKey;
    m_pGrid->SetRecMgr(std::move(records));
    return m_pGrid;
}

void CRGuiDlgMgrMarked::RestoreLayout()
{
    // False reads the state into the tree, where the destructor passes true to write it, so the
    // root and its grid must exist by now.
    CRGuiCnfgPrefs cnfg;
    ExchangeStateTree(cnfg, *GetRoot(), m_strGuiKey, false);
}

std::unique_ptr<CRGui> CRGuiDlgMgrMarked::CheckCell(int field, bool editable)
{
    auto cell = std::make_unique<CRGuiChkBoxDSrc>(field);
    cell->m_bReadOnly = editable ? 0 : 1;
    return cell;
}

std::unique_ptr<CRGui> CRGuiDlgMgrMarked::TextCell(int field, bool editable, int justify)
{
    auto cell = std::make_unique<CRGuiEditDSrc>(field);
    cell->m_bReadOnly = editable ? 0 : 1;
    cell->m_nJustify = justify;
    return cell;
}

void CRGuiDlgMgrMarked::OnInitGui()
{
    // Reload calls this again, so it must bear repetition. The focus is cleared because its cell
    // may belong to a row that is gone after loading.
    LoadRows();
    CRGuiRoot* root = GetRoot();
    root->SetFocusElem(nullptr, true);
    root->Relayout();
    root->Reload(0);
}

void CRGuiDlgMgrMarked::LoadContents()
{
    if (auto* dlg = dynamic_cast<CRGuiDlgMarkList*>(GetDialog()))
        dlg->AddHelpText();
    m_pInitFocus = m_pGrid;
    UpdateButtons();
}

void CRGuiDlgMgrMarked::UpdateButtons()
{
    if (auto* dlg = dynamic_cast<CRGuiDlgMarkList*>(GetDialog()))
        dlg->UpdateButtons(GetSelState());
}

void CRGuiDlgMgrMarked::Reload()
{
    OnInitGui();
    Refill();
}

void CRGuiDlgMgrMarked::Refill()
{
    // Works from the rows in memory, which is enough when marks change. ShowHidden changes which
    // rows there are and goes through Reload.
    m_pGrid->Rebuild(0);
    GetRoot()->update();
    UpdateButtons();
}

void CRGuiDlgMgrMarked::SelectAll(bool marked)
{
    MarkAll(marked);
    Refill();
}

void CRGuiDlgMgrMarked::ShowHidden(bool shown)
{
    m_bShowHidden = shown ? 1 : 0;
    Reload();
}

void CRGuiDlgMgrMarked::RestoreFocusRow(int col, int row)
{
    // RemoveRows can bring the row down to -1 when the first one goes; it becomes 0. An empty grid
    // or a negative column takes no focus.
    row = std::max(row, 0);
    if (col >= 0 && row < m_pGrid->GetRecordCount())
        m_pGrid->SetFocusCell(col, row, -1);
}

void CRGuiDlgMgrMarked::RemoveRows(const std::vector<int>& indexes, const std::function<bool(int index)>& remove)
{
    RWaitCursor wait;
    CRGuiGrid::FocusCell focus;
    m_pGrid->GetFocusCell(focus);
    // The focus is noted and then taken away before anything is removed, so no cell keeps it on a
    // row that goes.
    GetRoot()->SetFocusElem(nullptr, true);
    // From the last to the first: the indexes before each stay valid; a refusal goes on.
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
        // The indexes must be ascending. With the focus on 6 and rows 2, 5 and 7 removed, 7 leaves
        // it, 5 makes it 5 and 2 makes it 4, where the same record now stands. Refused rows do not
        // count.
        if (remove(*it) && focus.record >= *it)
            --focus.record;
    }
    GetRoot()->Relayout();
    Refill();
    // Comes last, as the row is checked against the record count after the rebuild.
    RestoreFocusRow(focus.col, focus.record);
}

CRGuiDlgMarkList::CRGuiDlgMarkList(CRGuiDlgMgr* manager, RMarkListCmds& cmds, const QString& hiddenText,
                                   bool showHidden, int templateId, QWidget* parent)
    : CRGuiDlg(manager, templateId, parent), m_cmds(cmds), m_pBar(new QHBoxLayout)
{
    m_pBar->setContentsMargins(8, 8, 8, 4);
    AddButton(QStringLiteral("Select All"), IdSelectAll);
    AddButton(QStringLiteral("Select Clear"), IdSelectClear);
    AddButton(QStringLiteral("Do Selected..."), IdDoSelected);
    m_pBar->addStretch(1);
    m_pShowHidden = new QCheckBox(hiddenText, this);
    m_pShowHidden->setObjectName(QString::number(IdShowHidden));
    m_pShowHidden->setChecked(showHidden);
    m_pBar->addWidget(m_pShowHidden);
    // Above the root, which the base puts into the layout when the window opens.
    static_cast<QBoxLayout*>(layout())->addLayout(m_pBar);

    connect(Button(IdSelectAll), &QPushButton::clicked, this, [this] { m_cmds.SelectAll(true); });
    connect(Button(IdSelectClear), &QPushButton::clicked, this, [this] { m_cmds.SelectAll(false); });
    connect(Button(IdDoSelected), &QPushButton::clicked, this, [this] { OnDoSelected(); });
    // Connected after setChecked, so the initial state does not call ShowHidden and reload the
    // rows.
    connect(m_pShowHidden, &QCheckBox::toggled, this, [this](bool checked) { m_cmds.ShowHidden(checked); });
}

// Buttons are found by their id as decimal text, the object name AddButton gives them. An id not
// added gives null, which UpdateButtons does not test for.
QPushButton* CRGuiDlgMarkList::Button(int id) const { return findChild<QPushButton*>(QString::number(id)); }

QPushButton* CRGuiDlgMarkList::AddButton(const QString& text, int id)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::number(id));
    // Qt makes buttons in a dialog auto-default, and Enter could then press one of them.
    button->setAutoDefault(false);
    // Before the stretch once there is one.
    const int at = m_pBar->count() > 3 ? m_pBar->count() - 2 : m_pBar->count();
    // The constructor's three buttons are appended. Later, with five items in the bar, the place
    // is 3, just before the stretch and the check box.
    m_pBar->insertWidget(at, button);
    return button;
}

void CRGuiDlgMarkList::AddHelpText() { AddHelpTextBelow(*this); }

bool AddHelpTextBelow(CRGuiDlg& dlg)
{
    // The label's object name shows that it is already there, so a second call adds none.
    if (dlg.findChild<QLabel*>(QStringLiteral("1462")))
        return false;
    auto* help = new QLabel(QStringLiteral("Press F1 for Help"), &dlg);
    help->setObjectName(QStringLiteral("1462"));
    help->setContentsMargins(8, 2, 8, 6);
    auto* box = static_cast<QBoxLayout*>(dlg.layout());
    // Appended at the end, so the root must already be in the layout for the text to stand below
    // it.
    box->addWidget(help);
    // The tree takes the height the bars and the help text leave.
    if (dlg.m_pMgr && dlg.m_pMgr->GetRoot())
        box->setStretchFactor(dlg.m_pMgr->GetRoot(), 1);
    return true;
}

void CRGuiDlgMarkList::UpdateButtons(int selState)
{
    // The state is that of MarkSelState: 0 for none marked, 1 for some, 2 for all.
    Button(IdSelectAll)->setEnabled(selState != 2);
    Button(IdSelectClear)->setEnabled(selState != 0);
    Button(IdDoSelected)->setEnabled(selState != 0);
}

void CRGuiDlgMarkList::OnDoSelected()
{
    QMenu menu(this);
    for (const RMarkListEntry& entry : m_cmds.DoSelectedEntries()) {
        // An entry without text stands for a separator.
        if (entry.text.isEmpty()) {
            menu.addSeparator();
            continue;
        }
        QAction* a = menu.addAction(entry.text);
        a->setData(entry.id);
        a->setEnabled(entry.enabled);
    }
    QPushButton* button = Button(IdDoSelected);
    const QSize size = menu.sizeHint();
    const QPoint centre = button->mapToGlobal(button->rect().center());
    // The menu opens centred on the button. Dismissing it gives null and runs nothing.
    if (QAction* chosen = menu.exec(centre - QPoint(size.width() / 2, size.height() / 2)))
        m_cmds.RunSelectedCmd(chosen->data().toInt());
}

int MarkSelState(std::size_t marked, std::size_t total)
{
    // Tested before the total, so an empty list gives 0 and not 2. Of five rows, three marked give
    // 1 and five give 2.
    if (marked == 0)
        return 0;
    return marked == total ? 2 : 1;
}

// Qt stacks override cursors, so these objects may be nested. The destructor takes back the one
// set here, also on an early return.
RWaitCursor::RWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

RWaitCursor::~RWaitCursor() { QApplication::restoreOverrideCursor(); }
