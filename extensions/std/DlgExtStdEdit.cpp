// The standard extension editor: header fields, the variable grid and its buttons, the check
// and the save of the template, and "Save && Test".
#include "extensions/std/DlgExtStdEdit.h"

#include "data/DataLayer.h"
#include "editing/editor/DoxEdExtHooks.h"
#include "extensions/std/ExtGridFmla.h"
#include "extensions/std/ExtStdHooks.h"
#include "extensions/std/FmlaEditExtFmla.h"
#include "extensions/std/DlgExtStdItemProp.h"
#include "extensions/std/ExtDlgParts.h"
#include "foundation/MsgBox.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Units.h"
#include "foundation/widgets/UomCombo.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/extensions/ExtStdStore.h"
#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "model/extensions/SbvExtStd.h"
#include "model/records/Trace.h"
#include "standards/SbvStdSec.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>

namespace {

// Column widths of the grid go under this key. They are read in the constructor and written back
// in accept() after a successful save, so a cancelled edit leaves the stored widths alone.
const QString kColKey = QStringLiteral("DlgExtFmlaCol");
const QString kPlaceKey = QStringLiteral("DlgExtStdFmla");

// UpdateButtons keeps the "Calculate disconnected groups" box disabled for these three kinds. The
// other two that CreateFor admits, "Fmla" and "Riser", leave it usable.
bool IsMovableKind(const QString& base)
{
    return base == QLatin1String("Grid") || base == QLatin1String("Joist") || base == QLatin1String("Roll");
}


}  // namespace

// With no current CSbvStdSec object, editing is allowed; when there is one, it blocks editing if
// it protects Extensions. The dialogs use this to enable their buttons and ask again in accept(),
// so a path that bypasses a disabled button still stops there.
bool MayEditStdExts()
{
    const CSbvStdSec* lock = CSbvStdSec::Current();
    return !lock || !lock->IsProtected(CSbvStdSec::Extensions);
}

// --- the base ---

CDlgExtStdEdit::CDlgExtStdEdit(const CSbvExtStd& source, int mode, QWidget* parent, std::unique_ptr<CRDataRec> record)
    : QDialog(parent), m_mode(mode), m_record(std::move(record)), m_source(&source), m_work(source.Copy())
{
    // A new template begins as a copy of a prototype. Clearing the description means Validate
    // refuses the save until the user has typed one.
    if (mode == ModeNew) {
        m_work->Desc.clear();
        m_work->AddBuiltinVars();
    } else {
        m_work->FixBuiltinVars();
    }
    // A new or copied template must not keep the identity of its source. ModeEdit keeps the ID
    // because SaveStd updates the stored template and then looks it up by that ID.
    if (mode != ModeEdit)
        m_work->ResetIds();
}

// Defined here because the header only forward-declares CRDataRec and CSbvExtStd, and unique_ptr
// needs the complete types to delete them.
CDlgExtStdEdit::~CDlgExtStdEdit() = default;

// Both tests must pass: the base name is one of the five, and the object really is a
// CSbvExtStdFmla, since the editor's Fmla() casts without checking. On a null result the record is
// destroyed with the parameter, so the caller has lost it either way.
std::unique_ptr<CDlgExtStdEdit> CDlgExtStdEdit::CreateFor(const CSbvExtStd& std, int mode, QWidget* parent,
                                                          std::unique_ptr<CRDataRec> record)
{
    static const QStringList kinds = {QStringLiteral("Fmla"), QStringLiteral("Grid"), QStringLiteral("Joist"),
                                      QStringLiteral("Riser"), QStringLiteral("Roll")};
    if (!kinds.contains(std.Base) || !dynamic_cast<const CSbvExtStdFmla*>(&std))
        return nullptr;
    return std::make_unique<CDlgExtStdEditFmla>(std, mode, parent, std::move(record));
}

// Works on the first prototype whose Base equals the kind, and returns from inside the loop
// whatever the editor's outcome, so later prototypes of the same kind are not tried. With no match
// the result is empty.
QString CDlgExtStdEdit::MakeNew(const QString& kind, QWidget* parent)
{
    CSbvExtMgr& mgr = CSbvExtMgr::Get();
    for (int i = 0; i < mgr.GetProtoCount(); ++i) {
        const CSbvExtStd* proto = mgr.GetProto(i);
        if (!proto || proto->Base != kind)
            continue;
        std::unique_ptr<CDlgExtStdEdit> editor = CreateFor(*proto, ModeNew, parent);
        // Run() can be true after Cancel if "Save && Test" had already stored the template, so its
        // ID is returned in that case too.
        const CSbvExtStd* saved = editor && editor->Run() ? mgr.GetStd(editor->GetSavedIndex()) : nullptr;
        return saved ? saved->ID : QString();
    }
    return {};
}

bool CDlgExtStdEdit::Run()
{
    exec();
    // The result of exec() is ignored on purpose of the contract: what counts is a save, and
    // m_savedIndex turns non-negative through "Save && Test" as well as through OK.
    return m_savedIndex >= 0;
}

bool CDlgExtStdEdit::SaveStd()
{
    CSbvExtMgr& mgr = CSbvExtMgr::Get();
    // Runs before the store, so that any adjustment it makes to the working copy is part of what
    // gets written.
    if (auto* fmla = dynamic_cast<CSbvExtStdFmla*>(m_work.get()))
        mgr.SyncProjDflts(*fmla);
    QString message;
    // An update is due when the template was opened for editing, came with its record, or was
    // already saved in this dialog. The last case matters for new templates: "Save && Test" adds
    // the template, and a following OK must update it instead of adding it a second time.
    const bool stored = m_mode == ModeEdit || m_record || m_savedIndex >= 0;
    bool saved = false;
    if (stored) {
        saved = mgr.UpdateStd(*m_work, &message, m_record.get());
        // A record serves one update and is then let go. After a success, the end of this method
        // fetches a fresh one for the next save.
        m_record.reset();
    } else {
        saved = mgr.AddStd(*m_work, &message) >= 0;
    }
    // Leaving here does not touch m_savedIndex, so an earlier successful save still counts after a
    // later one is refused.
    if (!saved) {
        RMessageBox(message.isEmpty() ? QStringLiteral("The extension could not be saved") : message, MB_OK, {}, this);
        return false;
    }
    // The position is looked up again by ID after an add and after an update alike, since
    // GetSavedIndex and SaveAndTest use it to reach the stored template.
    int index = -1;
    mgr.FindStd(m_work->ID, &index);
    m_savedIndex = index;
    // Later saves update the row found now, under its lock.
    if (RExtStdStore* store = GetExtStdStore())
        store->GetStdExt(m_work->ID, &m_record);
    return true;
}

// --- the formula editor ---

CDlgExtStdEditFmla::CDlgExtStdEditFmla(const CSbvExtStd& source, int mode, QWidget* parent,
                                       std::unique_ptr<CRDataRec> record)
    : CDlgExtStdEdit(source, mode, parent, std::move(record))
{
    setObjectName(QStringLiteral("DlgExtStdEditFmla"));
    setWindowTitle(QStringLiteral("Edit Standard Formla Extension"));
    // Must come first: it creates m_root, the parent of the grid and the formula edit, and the
    // header fields that LoadControls fills.
    BuildControls();
    // The record manager holds the variables while they are edited. They reach m_work again only
    // in Validate, which replaces the template's items with copies of the manager's.
    auto records = std::make_unique<CRGuiGRecMgrFmla>();
    records->Load(Fmla());
    records->m_openProps = [this](const QString& stdId, CSbvExtStdItem& var, const QStringList& names) {
        return EditVarProps(stdId, var, names, this);
    };
    m_grid = m_root->AddNew<CRGuiGrid>();
    m_fmlaEdit = new CRFmlaEditExtFmla(m_root);
    m_fmlaEdit->Create(m_root, IdcFmlaEdit);
    BuildFmlaGrid(*m_grid, std::move(records), m_work->ID, m_fmlaEdit);
    // The shared row helper gets its callbacks here: how many records there are, how to scroll to
    // one, and what to refresh after a change. FocusRow, DeleteVar and MoveVar depend on it, so it
    // is set before the user can reach any button.
    m_rows = {m_root, m_grid, [this] { return GetRecMgr()->GetVarCount(); },
              [this](int record) { GetRecMgr()->ScrollToShow(record); }, [this] { UpdateButtons(); }};
    // Starting widths for the four columns; they apply unchanged when there is no preferences
    // object.
    QString widths = QStringLiteral("100;100;40;100");
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadStr(kColKey, widths);
    m_grid->SetColumnWidths(widths);
    LoadControls();
    resize(640, 420);
    KeepModalPlace(kPlaceKey, this);
    // An existing template opens in its variables. A new or copied one opens in the description,
    // which ModeNew has just cleared and which must be filled before saving.
    if (mode == ModeEdit)
        m_root->setFocus();
    else
        m_desc->setFocus();
    UpdateButtons();
}

CDlgExtStdEditFmla::~CDlgExtStdEditFmla()
{
    // The copy window is not owned, but it refers back to this editor and must not outlive it. The
    // child widgets still exist while this body runs, so a call of OnCopyWndClosed during the
    // closing can still update the buttons.
    if (m_copyWindow)
        m_copyWindow->close();
    // The cells detach the edit as they go; the edit goes with the root after them.
    if (m_fmlaEdit)
        m_fmlaEdit->Attach(nullptr);
}

// The unchecked cast relies on CreateFor having admitted only CSbvExtStdFmla templates. Code that
// uses the public constructor directly has to keep the same rule.
CSbvExtStdFmla& CDlgExtStdEditFmla::Fmla() const { return static_cast<CSbvExtStdFmla&>(*m_work); }

// Null until the constructor has made the grid. The cast holds because BuildFmlaGrid is given a
// CRGuiGRecMgrFmla for this grid.
CRGuiGRecMgrFmla* CDlgExtStdEditFmla::GetRecMgr() const
{
    return m_grid ? static_cast<CRGuiGRecMgrFmla*>(m_grid->GetRecMgr()) : nullptr;
}

// Lays out the header fields and grid root on the left and the buttons on the right, then connects
// the signals. The fields carry their control id in decimal as object name, for example "1080" for
// the description, while OK and Cancel get symbolic names.
void CDlgExtStdEditFmla::BuildControls()
{
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* header = new QGridLayout;
    m_desc = new QLineEdit(this);
    m_desc->setObjectName(QString::number(IdcDesc));
    // QLineEdit applies this limit to text set by code as well as to typing, so it also holds for
    // what LoadControls puts in.
    m_desc->setMaxLength(80);
    header->addWidget(new QLabel(QStringLiteral("Description : "), this), 0, 0);
    header->addWidget(m_desc, 0, 1, 1, 3);
    m_uom = new QComboBox(this);
    m_uom->setObjectName(QString::number(IdcUom));
    header->addWidget(new QLabel(QStringLiteral("Length Units : "), this), 1, 0);
    header->addWidget(m_uom, 1, 1);
    m_calcByGrp = new QCheckBox(QStringLiteral("Calculate disconnected groups individually then total them"), this);
    m_calcByGrp->setObjectName(QString::number(IdcCalcByGrp));
    header->addWidget(m_calcByGrp, 1, 2, 1, 2);
    m_helpLink = new QLineEdit(this);
    m_helpLink->setObjectName(QString::number(IdcHelpLink));
    header->addWidget(new QLabel(QStringLiteral("Help Attachment Link : "), this), 2, 0);
    header->addWidget(m_helpLink, 2, 1, 1, 3);
    m_helpExt = new QCheckBox(QStringLiteral("Open attachment outside Corvada, not in embedded browser window"), this);
    m_helpExt->setObjectName(QString::number(IdcHelpExt));
    header->addWidget(m_helpExt, 3, 1, 1, 3);
    header->setColumnStretch(3, 1);
    left->addLayout(header);
    m_root = new CRGuiRoot(this);
    m_root->setObjectName(QString::number(IdcGrid));
    m_root->setMinimumSize(400, 180);
    left->addWidget(m_root, 1);
    AddHelpLine(left, this);
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    m_add = ExtDlgButton(this, IdcAdd, QStringLiteral("Add..."));
    m_insert = ExtDlgButton(this, IdcInsert, QStringLiteral("Insert..."));
    m_delete = ExtDlgButton(this, IdcDelete, QStringLiteral("Delete"));
    m_copyWnd = ExtDlgButton(this, IdcCopyWnd, QStringLiteral("Copy Window"));
    m_saveTest = ExtDlgButton(this, IdcSaveTest, QStringLiteral("Save && Test"));
    m_moveUp = ExtDlgButton(this, IdcMoveUp, QStringLiteral("Move Up"));
    m_moveDown = ExtDlgButton(this, IdcMoveDown, QStringLiteral("Move Down"));
    m_ok = ExtDlgButton(this, IDOK, QStringLiteral("OK"));
    m_ok->setObjectName(QStringLiteral("IDOK"));
    m_ok->setDefault(true);
    QPushButton* cancel = ExtDlgButton(this, IDCANCEL, QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    for (QPushButton* b : {m_add, m_insert, m_delete, m_copyWnd, m_saveTest, m_moveUp, m_moveDown})
        right->addWidget(b);
    right->addStretch(1);
    right->addWidget(m_ok);
    right->addWidget(cancel);
    layout->addLayout(right);

    connect(m_add, &QPushButton::clicked, this, [this] { ShowTypeMenu(m_add, false); });
    connect(m_insert, &QPushButton::clicked, this, [this] { ShowTypeMenu(m_insert, true); });
    connect(m_delete, &QPushButton::clicked, this, &CDlgExtStdEditFmla::DeleteVar);
    connect(m_moveUp, &QPushButton::clicked, this, [this] { MoveVar(-1); });
    connect(m_moveDown, &QPushButton::clicked, this, [this] { MoveVar(1); });
    connect(m_saveTest, &QPushButton::clicked, this, &CDlgExtStdEditFmla::SaveAndTest);
    connect(m_copyWnd, &QPushButton::clicked, this, [this] {
        // One copy window at a time: a second click does nothing while m_copyWindow is set. The
        // hook may be unset, in which case UpdateButtons leaves the button disabled.
        RExtStdHooks& hooks = GetExtStdHooks();
        if (!m_copyWindow && hooks.openCopyWnd)
            m_copyWindow = hooks.openCopyWnd(*this);
        UpdateButtons();
    });
    connect(m_ok, &QPushButton::clicked, this, &CDlgExtStdEditFmla::accept);
    connect(cancel, &QPushButton::clicked, this, &CDlgExtStdEditFmla::reject);
    // The activated signal comes from a user's choice and not from setCurrentIndex, so filling the
    // list in LoadControls does not write back to the template.
    connect(m_uom, &QComboBox::activated, this, [this](int i) { Fmla().UomLn = m_uom->itemData(i).toInt(); });
}

void CDlgExtStdEditFmla::LoadControls()
{
    const CSbvExtStdFmla& std = Fmla();
    m_desc->setText(std.Desc);
    // The list has to be filled before the template's unit can be selected in it.
    FillUomCombo(m_uom, UomLength, false);
    SelectUomInCombo(m_uom, std.UomLn);
    m_calcByGrp->setChecked(std.CalcByGrp != 0);
    m_helpLink->setText(std.HelpLink);
    m_helpExt->setChecked(std.HelpExt != 0);
}

// With no unit selected the template keeps its present UomLn instead of receiving an invalid
// value.
void CDlgExtStdEditFmla::ReadControls()
{
    // Only the template's header; the variables are taken by Validate.
    if (m_uom->currentIndex() >= 0)
        Fmla().UomLn = m_uom->currentData().toInt();
}

// A negative result means no focused row, and the callers test for it before asking the record
// manager for a variable.
int CDlgExtStdEditFmla::FocusRecord() const
{
    return m_grid ? m_rows.FocusRecord() : -1;
}

void CDlgExtStdEditFmla::FocusRow(int record, int col)
{
    m_rows.FocusRow(record, col);
}

// Works out the whole button state afresh from the protection, the focused row and the copy
// window. It therefore has to run after a change to any of these: focus notifications, row changes
// and the opening or closing of the copy window all lead here.
void CDlgExtStdEditFmla::UpdateButtons()
{
    const bool editable = MayEditStdExts();
    const int record = FocusRecord();
    const CSbvExtStdItem* var = record >= 0 ? GetRecMgr()->GetVarAt(record) : nullptr;
    const int count = GetRecMgr() ? GetRecMgr()->GetVarCount() : 0;
    m_add->setEnabled(editable);
    m_ok->setEnabled(editable);
    m_saveTest->setEnabled(editable);
    m_copyWnd->setEnabled(editable && !m_copyWindow && GetExtStdHooks().openCopyWnd);
    m_insert->setEnabled(editable && var);
    // Required variables cannot be deleted. DeleteVar repeats this test because it is public and
    // can be called without the button.
    m_delete->setEnabled(editable && var && !var->Req);
    m_moveUp->setEnabled(editable && var && record > 0);
    // The last row cannot move down and the first cannot move up: with three variables, record 0
    // can only go down, record 2 only up, and record 1 both ways.
    m_moveDown->setEnabled(editable && var && record < count - 1);
    if (IsMovableKind(m_work->Base))
        m_calcByGrp->setEnabled(false);
}

void CDlgExtStdEditFmla::ShowTypeMenu(QPushButton* at, bool insert)
{
    // The grid must agree to be left before the menu opens; otherwise the user would pick a type
    // for a variable that cannot be added yet.
    if (!m_root->CanLeave())
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("ExtVarTypeMenu"));
    for (const auto& [id, text] : {std::pair{int(MenuChk), "CheckBox"}, std::pair{int(MenuCmb), "Drop-down List"},
                                   std::pair{int(MenuFmla), "Formula"}, std::pair{int(MenuNum), "Numeric Input"},
                                   std::pair{int(MenuTxt), "Text Input"}})
        menu.addAction(QString::fromLatin1(text))->setData(id);
    // The menu returns null when it is dismissed, and then nothing is added. Otherwise the id
    // travels in the action's data to AddVar.
    const QAction* chosen = menu.exec(at->mapToGlobal(at->rect().center()));
    if (chosen)
        AddVar(chosen->data().toInt(), insert);
}

void CDlgExtStdEditFmla::AddVar(int menuId, bool insert)
{
    static const std::map<int, int> types = {{MenuChk, CSbvExtStdItem::CheckBox}, {MenuCmb, CSbvExtStdItem::Combo},
                                             {MenuFmla, CSbvExtStdItem::Formula}, {MenuNum, CSbvExtStdItem::Number},
                                             {MenuTxt, CSbvExtStdItem::Text}};
    const auto type = types.find(menuId);
    // CanLeave is asked here too, because AddVar is public and may be called without the menu. An
    // id missing from the table is ignored.
    if (type == types.end() || !m_root->CanLeave())
        return;
    // A position of -1 appends, so an insert without a focused row has to stop below; passing its
    // -1 on would add the variable at the end.
    const int at = insert ? FocusRecord() : -1;
    if (insert && at < 0)
        return;
    const int index = GetRecMgr()->InsertVar(CSbvExtStdItem::New(type->second), at);
    FocusRow(index, 0);
}

void CDlgExtStdEditFmla::AddVarCopy(const CSbvExtStdItem& var)
{
    if (!m_root->CanLeave())
        return;
    // The clone leaves the other template's variable with its owner, and the grid gets one of its
    // own.
    const int index = GetRecMgr()->InsertVar(var.Clone(), -1);
    FocusRow(index, 0);
}

void CDlgExtStdEditFmla::OnCopyWndClosed()
{
    // Clearing the pointer lets the button open a new window and keeps the destructor from closing
    // one that is already gone.
    m_copyWindow = nullptr;
    UpdateButtons();
}

void CDlgExtStdEditFmla::DeleteVar()
{
    const int record = FocusRecord();
    const CSbvExtStdItem* var = record >= 0 ? GetRecMgr()->GetVarAt(record) : nullptr;
    if (var && !var->Req)
        m_rows.DeleteFocused();
}

void CDlgExtStdEditFmla::MoveVar(int step)
{
    // The row helper works out the two positions and calls back with them; the lambda only carries
    // out the move in the record manager.
    m_rows.MoveFocused(step, [this](int from, int to) { GetRecMgr()->MoveVar(from, to); });
}

// Works in two phases. First the description and the variables are checked, stopping at the first
// problem; only then are the header texts, flags and items written to m_work. A failed check
// therefore leaves the template's previous items in place.
bool CDlgExtStdEditFmla::Validate()
{
    CSbvExtStdFmla& std = Fmla();
    if (m_desc->text().trimmed().isEmpty()) {
        RMessageBox(QStringLiteral("An extension description must be specified"), MB_OK, {}, this);
        m_desc->setFocus();
        return false;
    }
    CRGuiGRecMgrFmla* records = GetRecMgr();
    const CSbvExtItemList vars = records->ItemList();
    // Names of the variables above the current one. Each is entered after its own CheckHideVar
    // call, so a variable sees neither itself nor later ones: with A, B and C in the grid, the
    // check of B finds only A.
    std::map<QString, int> earlier;
    std::map<QString, int> upper;
    for (int i = 0; i < int(vars.size()); ++i) {
        CSbvExtStdItem* var = records->GetVarAt(i);
        QString message;
        int field = 0;
        bool ok = var->Validate(vars, records->Extra(), i, message, field);
        if (ok) {
            var->CheckHideVar(earlier);
            earlier[var->Name] = i;
            // The map lives across the loop, so names can be compared over the whole grid. Setting
            // field to 0 next sends the focus to the name column when the name is a duplicate.
            ok = var->CheckNameUnique(upper, message);
            field = 0;
        }
        // An empty message suppresses the box but not the failure: the focus still moves to the
        // variable and Validate returns false.
        if (!ok) {
            if (!message.isEmpty())
                RMessageBox(message, MB_OK, {}, this);
            // The grid's column of the failing field: name, description, or the value.
            const int col = field == 0 ? 0 : field == 1 ? 1 : 3;
            FocusRow(i, col);
            return false;
        }
    }
    std.Desc = m_desc->text().trimmed();
    ReadControls();
    std.CalcByGrp = m_calcByGrp->isChecked() ? 1 : 0;
    std.HelpLink = m_helpLink->text().trimmed();
    std.HelpExt = m_helpExt->isChecked() ? 1 : 0;
    // The old items go first, otherwise the copies would be added behind them. Copies are used so
    // the grid keeps its own variables and editing can continue after "Save && Test".
    std.DeleteItems();
    for (int i = 0; i < records->GetVarCount(); ++i)
        std.AddItemCopy(*records->GetVarAt(i));
    return true;
}

void CDlgExtStdEditFmla::accept()
{
    // The order matters: the grid must release the cell being edited before Validate reads the
    // variables, and SaveStd stores what Validate has put into m_work. A false anywhere keeps the
    // dialog open.
    if (!MayEditStdExts() || !m_root->CanLeave() || !Validate() || !SaveStd())
        return;
    QString widths;
    m_grid->FormatColumnWidths(widths);
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteStr(kColKey, widths);
    CSbvExtMgr& mgr = CSbvExtMgr::Get();
    // The list column choices are also registered with the manager by variable name, and written
    // once after the loop.
    for (const auto& item : Fmla().Items)
        mgr.SetListCol(item->Name, item->LCol != 0, item->LColTot);
    mgr.SaveListCols();
    QDialog::accept();
}

void CDlgExtStdEditFmla::SaveAndTest()
{
    if (!MayEditStdExts())
        return;
    RExtStdHooks& hooks = GetExtStdHooks();
    // The test copy is made on the first run and kept, so values entered in one test are still
    // there for the next, and the measurement being edited is not changed.
    if (!m_testTko) {
        const CSbvDoxTko* edited = hooks.editedTko ? hooks.editedTko() : nullptr;
        bool hasPoints = false;
        // One item with at least one point is enough, so the loop stops at the first. Without an
        // edited measurement it does not run at all and the message follows.
        for (int g = 0; edited && g < edited->GetItemCount() && !hasPoints; ++g)
            hasPoints = edited->GetItem(g).GetCount() > 0;
        if (!hasPoints) {
            RMessageBox(QStringLiteral("To enable testing, select a measurement\nbefore editing standard extensions"),
                        MB_OK, {}, this);
            return;
        }
        std::unique_ptr<CSbvDox> clone = edited->Clone();
        m_testTko.reset(dynamic_cast<CSbvDoxTko*>(clone.release()));
        if (!m_testTko)
            return;
    }
    // Comes after the measurement is found, so a run that cannot be tested saves nothing.
    if (!m_root->CanLeave() || !Validate() || !SaveStd())
        return;
    CSbvExtMgr& mgr = CSbvExtMgr::Get();
    // The manager's stored version is copied back, so the test uses the template as it was saved.
    // The grid is not reloaded from it.
    if (const CSbvExtStd* saved = mgr.GetStd(m_savedIndex))
        saved->CopyTo(*m_work);
    // The test measurement's own trace is the starting point, so that its other settings are kept
    // and just the extension ID is replaced. Without one, a default trace is used.
    CRTrace trace;
    if (const CRTrace* own = m_testTko->GetTrace())
        trace.Copy(*own);
    trace.SetExtID(m_work->ID);
    m_testTko->SetTrace(trace, nullptr);
    // The recalculation has to follow SetTrace, because the extension instance read next belongs
    // to the newly assigned template.
    m_testTko->Recalc(3);
    const CSbvExtInst* inst = m_testTko->GetExtInst();
    if (!inst)
        return;
    // The values window works on a copy, which goes back to the test measurement only when the
    // user accepts; a cancel leaves the measurement's instance as it was.
    std::unique_ptr<CSbvExtInst> copy = inst->Copy();
    RDoxEdExtHooks& values = GetDoxEdExtHooks();
    QWidget* owner = hooks.mainWindow ? hooks.mainWindow() : nullptr;
    if (!values.editValues) {
        RMessageBox(QStringLiteral("The extension values window is not available"), MB_OK, {}, this);
        return;
    }
    if (values.editValues(*copy, owner ? owner : this))
        m_testTko->SetExtInst(copy.get());
}

bool CDlgExtStdEditFmla::event(QEvent* e)
{
    if (e->type() == CRGuiNotifyEvent::EventType()) {
        // Notifications of this type are consumed here whatever their code, but only a focus
        // change needs the buttons worked out again.
        if (static_cast<CRGuiNotifyEvent*>(e)->m_nCode == RGuiCode::ListFocus)
            UpdateButtons();
        return true;
    }
    return QDialog::event(e);
}

void CDlgExtStdEditFmla::FollowPrompt()
{
    // The null test covers move and resize events that come before the constructor has made the
    // edit.
    if (m_fmlaEdit && m_fmlaEdit->IsPromptShown())
        m_fmlaEdit->UpdatePrompt();
}

void CDlgExtStdEditFmla::moveEvent(QMoveEvent* e)
{
    QDialog::moveEvent(e);
    FollowPrompt();
}

void CDlgExtStdEditFmla::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    FollowPrompt();
}

void CDlgExtStdEditFmla::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The root is laid out and loaded after the base handler, when the dialog is being shown at
    // its final size.
    m_root->Relayout();
    m_root->Reload(0);
}
