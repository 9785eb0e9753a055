// The standard extension list: its commands, the search and the usage checks before a delete.
#include "extensions/std/DlgExtStdList.h"

#include "data/DataLayer.h"
#include "extensions/std/DlgExtStdEdit.h"
#include "extensions/std/ExtDlgParts.h"
#include "foundation/MsgBox.h"
#include "foundation/SbvPrefs.h"
#include "foundation/widgets/ProgDlg.h"
#include "model/extensions/ExtStdStore.h"
#include "model/extensions/SbvExtMgr.h"
#include "model/extensions/SbvExtStd.h"
#include "standards/SbvStdsDBMgr.h"
#include "stores/SbvProjDBMgr.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Shows the loaded templates in a sorted list and runs the commands on the selected one. An entry
// carries the address of a template kept by the manager, not a copy, so entries must be replaced
// or removed along with the manager's objects. Add, Clone, Edit and dropped text open the editor,
// and a saved result comes back through TakeSaved, which makes a new entry and selects it. Delete
// runs the usage checks, asks, and only then removes. Changes of selection, search text or the
// attachment box all lead to UpdateButtons, which sets the buttons and the help window.
const QString kPlaceKey = QStringLiteral("DlgExtListWnd");
// The kind menu's first command.
constexpr int kKindCmd = 100;

// The address is stored as an integer in the item's user data. A null item gives null, so callers
// can pass the current item without testing it first.
const CSbvExtStd* EntryStd(const QListWidgetItem* item)
{
    return item ? reinterpret_cast<const CSbvExtStd*>(item->data(Qt::UserRole).value<quintptr>()) : nullptr;
}


}  // namespace

RExtUseChecks RExtUseChecks::FromDatabases()
{
    RExtUseChecks checks;
    checks.trace = [](const QString& id, RProgress* progress, QString& message) {
        return CSbvStdsDBMgr::Get().FindTraceUsingExt(id, progress, message);
    };
    checks.measurement = [](const QString& id, RProgress* progress, QString& message) {
        CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
        // Only a result of exactly 1 counts as a use; any other result, or no project database,
        // reports none.
        return db && db->FindDoxUsingExt(id, progress, message) == 1;
    };
    checks.item = [](const QString& id, RProgress* progress, QString& message) {
        CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
        return db && db->FindExtensionUse(id, progress, message) == 1;
    };
    return checks;
}

CDlgExtStdList::CDlgExtStdList(QWidget* parent, RExtUseChecks checks) : QDialog(parent), m_checks(std::move(checks))
{
    setObjectName(QStringLiteral("DlgExtStdList"));
    setWindowTitle(QStringLiteral("Standard Extension List"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(IdcList));
    // Sorting decides where an entry lands, so a row number is good only until the next insert or
    // removal.
    m_list->setSortingEnabled(true);
    left->addWidget(m_list, 1);
    auto* search = new QHBoxLayout;
    m_search = new QLineEdit(this);
    m_search->setObjectName(QString::number(IdcSearch));
    m_next = ExtDlgButton(this, IdcNext, QString());
    m_next->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_next->setIconSize(QSize(16, 16));
    m_next->setToolTip(QStringLiteral("Next"));
    m_prev = ExtDlgButton(this, IdcPrev, QString());
    m_prev->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    m_prev->setIconSize(QSize(16, 16));
    m_prev->setToolTip(QStringLiteral("Prev"));
    search->addWidget(new QLabel(QStringLiteral("Search : "), this));
    search->addWidget(m_search, 1);
    search->addWidget(m_next);
    search->addWidget(m_prev);
    left->addLayout(search);
    AddHelpLine(left, this);
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    m_add = ExtDlgButton(this, IdcAdd, QStringLiteral("Add"));
    m_clone = ExtDlgButton(this, IdcClone, QStringLiteral("Clone"));
    m_edit = ExtDlgButton(this, IdcEdit, QStringLiteral("Edit"));
    m_delete = ExtDlgButton(this, IdcDelete, QStringLiteral("Delete"));
    for (QPushButton* b : {m_add, m_clone, m_edit, m_delete})
        right->addWidget(b);
    right->addStretch(1);
    m_showAtt = new QCheckBox(QStringLiteral("Show Attachments"), this);
    m_showAtt->setObjectName(QString::number(IdcShowAtt));
    right->addWidget(m_showAtt);
    QPushButton* close = ExtDlgButton(this, IDCANCEL, QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("IDCANCEL"));
    right->addWidget(close);
    layout->addLayout(right);

    connect(m_add, &QPushButton::clicked, this, &CDlgExtStdList::ShowKindMenu);
    connect(m_clone, &QPushButton::clicked, this, &CDlgExtStdList::Clone);
    connect(m_edit, &QPushButton::clicked, this, &CDlgExtStdList::Edit);
    connect(m_delete, &QPushButton::clicked, this, &CDlgExtStdList::Delete);
    connect(m_next, &QPushButton::clicked, this, [this] { Search(1); });
    connect(m_prev, &QPushButton::clicked, this, [this] { Search(-1); });
    connect(close, &QPushButton::clicked, this, &CDlgExtStdList::reject);
    connect(m_list, &QListWidget::currentRowChanged, this, &CDlgExtStdList::UpdateButtons);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CDlgExtStdList::Edit);
    connect(m_search, &QLineEdit::textChanged, this, &CDlgExtStdList::UpdateButtons);
    connect(m_showAtt, &QCheckBox::clicked, this, &CDlgExtStdList::UpdateButtons);

    // This is the starting size; a stored placement, restored by the next call, replaces it.
    resize(420, 360);
    KeepModalPlace(kPlaceKey, this);
    CSbvExtMgr& mgr = CSbvExtMgr::Get();
    mgr.LoadAll();
    for (const auto& std : mgr.GetStds())
        AddEntry(*std);
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    // Selecting row 0 already updates the buttons through the signal, but an empty list selects
    // nothing and needs this call.
    UpdateButtons();
}

CDlgExtStdList::~CDlgExtStdList()
{
    // The help window shows the list's attachment only while the list is open.
    if (m_helpShownOn)
        CSbvExtMgr::Get().ShowHelp(nullptr, true);
}

int CDlgExtStdList::AddEntry(const CSbvExtStd& std)
{
    auto* item = new QListWidgetItem(std.Desc);
    item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(&std)));
    m_list->addItem(item);
    // The row is asked for after the insert, because the description's sort position is not known
    // before.
    return m_list->row(item);
}

const CSbvExtStd* CDlgExtStdList::GetSelected() const { return EntryStd(m_list->currentItem()); }

int CDlgExtStdList::GetSelIndex() const { return m_list->currentItem() ? m_list->currentRow() : -1; }

int CDlgExtStdList::GetCount() const { return m_list->count(); }

void CDlgExtStdList::SelectRow(int row)
{
    // A row outside the list clears the selection, which is how -1 from an emptied list is
    // handled.
    if (row >= 0 && row < m_list->count())
        m_list->setCurrentRow(row);
    else
        m_list->setCurrentItem(nullptr);
    // The list sends no signal when the row is already current, so the buttons are updated here in
    // any case.
    UpdateButtons();
}

// Edit needs only a selection, while Add, Clone and Delete also need the right to edit. Next and
// Prev need search text and a row left in their direction: with 5 entries and row 4 selected, Next
// is off and Prev is on.
void CDlgExtStdList::UpdateButtons()
{
    const bool editable = MayEditStdExts();
    const int sel = GetSelIndex();
    const bool selected = sel >= 0;
    const bool searching = !m_search->text().isEmpty();
    m_add->setEnabled(editable);
    m_clone->setEnabled(selected && editable);
    m_edit->setEnabled(selected);
    m_delete->setEnabled(selected && editable);
    m_next->setEnabled(selected && searching && sel < m_list->count() - 1);
    m_prev->setEnabled(selected && searching && sel > 0);
    const CSbvExtStd* std = GetSelected();
    m_showAtt->setEnabled(std && !std->HelpLink.isEmpty());
    // Only a change of what is to be shown goes to the help window, so an outside link is not
    // opened again on every search keystroke.
    const CSbvExtStd* shown = m_showAtt->isChecked() ? std : nullptr;
    // The flag is compared besides the pointer, because an unchecked box and a checked box without
    // a selection both give a null template.
    const int on = m_showAtt->isChecked() ? 1 : 0;
    if (shown != m_helpShownFor || on != m_helpShownOn) {
        m_helpShownFor = shown;
        m_helpShownOn = on;
        CSbvExtMgr::Get().ShowHelp(shown, true);
    }
}

void CDlgExtStdList::ShowKindMenu()
{
    CSbvExtMgr& mgr = CSbvExtMgr::Get();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("ExtKindMenu"));
    // The command number is 100 plus the prototype index, so choosing the third kind returns 102
    // and calls Add(2). A dismissed menu returns null and adds nothing.
    for (int i = 0; i < mgr.GetProtoCount(); ++i)
        menu.addAction(mgr.GetProto(i)->Base)->setData(kKindCmd + i);
    const QAction* chosen = menu.exec(m_add->mapToGlobal(m_add->rect().center()));
    if (chosen)
        Add(chosen->data().toInt() - kKindCmd);
}

// Puts the template the editor saved into the list and selects it. A replaceRow of -1 means a new
// entry; otherwise that row goes first, while its number still holds, and the new entry may sort
// to another place if the description changed.
void CDlgExtStdList::TakeSaved(int savedIndex, int replaceRow)
{
    const CSbvExtStd* saved = CSbvExtMgr::Get().GetStd(savedIndex);
    if (replaceRow >= 0)
        delete m_list->takeItem(replaceRow);
    if (!saved) {
        UpdateButtons();
        return;
    }
    // The manager keeps one object per template: an entry that shows it already goes.
    for (int row = 0; row < m_list->count(); ++row) {
        // Only addresses are compared here; the templates behind the other entries are not read.
        if (EntryStd(m_list->item(row)) == saved) {
            delete m_list->takeItem(row);
            break;
        }
    }
    SelectRow(AddEntry(*saved));
}

void CDlgExtStdList::Refocus(QPushButton* button)
{
    // After the command's own events, as the focus would come back from the editor.
    QTimer::singleShot(0, this, [this, button] {
        // The command may have left its button disabled, for example when nothing is selected any
        // more, and then the focus stays where it is.
        if (button->isEnabled() && !button->hasFocus())
            button->setFocus();
        update();
    });
}

void CDlgExtStdList::Add(int kindIndex)
{
    const CSbvExtStd* proto = CSbvExtMgr::Get().GetProto(kindIndex);
    // The right is tested again because this method is public and can be called without the
    // button.
    if (!proto || !MayEditStdExts())
        return;
    std::unique_ptr<CDlgExtStdEdit> editor = CDlgExtStdEdit::CreateFor(*proto, CDlgExtStdEdit::ModeNew, this);
    if (editor && editor->Run())
        TakeSaved(editor->GetSavedIndex(), -1);
    Refocus(m_add);
}

void CDlgExtStdList::Clone()
{
    const CSbvExtStd* std = GetSelected();
    if (!std || !MayEditStdExts())
        return;
    // The editor starts from the selected template in copy mode, and the result is added beside
    // the original, so no row is replaced.
    std::unique_ptr<CDlgExtStdEdit> editor = CDlgExtStdEdit::CreateFor(*std, CDlgExtStdEdit::ModeCopy, this);
    if (editor && editor->Run())
        TakeSaved(editor->GetSavedIndex(), -1);
    Refocus(m_clone);
}

void CDlgExtStdList::Edit()
{
    const CSbvExtStd* std = GetSelected();
    if (!std)
        return;
    // The row is noted before the editor runs, so that TakeSaved can take out the old entry
    // afterwards.
    const int row = GetSelIndex();
    std::unique_ptr<CRDataRec> record;
    RExtStdStore* store = GetExtStdStore();
    // The template is read again from the store by its ID, together with its record. The editor
    // works on this object rather than the listed one, and takes over the record.
    std::unique_ptr<CSbvExtStd> fresh = store ? store->GetStdExt(std->ID, &record) : nullptr;
    if (!fresh) {
        RMessageBox(QStringLiteral("The extension has been deleted by another user"), MB_OK, {}, this);
        return;
    }
    std::unique_ptr<CDlgExtStdEdit> editor =
        CDlgExtStdEdit::CreateFor(*fresh, CDlgExtStdEdit::ModeEdit, this, std::move(record));
    if (editor && editor->Run())
        TakeSaved(editor->GetSavedIndex(), row);
    Refocus(m_edit);
}

// Runs the usage checks in turn and stops at the first use found or when the user cancels. Nothing
// is removed until all the checks that are set have come back without a use and the user has
// confirmed.
void CDlgExtStdList::Delete()
{
    const CSbvExtStd* std = GetSelected();
    if (!std || !MayEditStdExts())
        return;
    const int row = GetSelIndex();
    // These are copies, so the ID handed to DeleteStd does not live inside the template being
    // removed.
    const QString id = std->ID;
    const QString desc = std->Desc;
    QString message;
    bool found = false;
    bool cancelled = false;
    {
        CRProgDlg progress(ProgTemplate, ProgBar, QStringLiteral("Checking Extension Usage"));
        progress.SetItemText(ProgDesc, desc);
        const std::pair<const char*, const RExtUseChecks::Check*> steps[] = {
            {"Checking Trace Usage", &m_checks.trace},
            {"Checking Measurement Usage", &m_checks.measurement},
            {"Checking Quantity Worksheet Usage", &m_checks.item}};
        for (const auto& [step, check] : steps) {
            progress.SetItemText(ProgStep, QString::fromLatin1(step));
            // A check left empty is skipped and counts as no use.
            if (*check)
                found = (*check)(id, &progress, message);
            cancelled = !progress.IsRunning();
            if (found || cancelled)
                break;
        }
    }
    // Cancelling leaves checks undone, so the delete is given up. A use found before the cancel is
    // still reported.
    if (cancelled && !found)
        return;
    if (found) {
        RMessageBox(message, MB_OK, {}, this);
        return;
    }
    if (RMessageBox(QString::asprintf("Are you sure you want to delete \"%s\"", qUtf8Printable(desc)), MB_YESNO, {},
                    this) != IDYES)
        return;
    QString why;
    if (!CSbvExtMgr::Get().DeleteStd(id, &why)) {
        RMessageBox(why.isEmpty() ? QStringLiteral("The extension could not be deleted") : why, MB_OK, {}, this);
        return;
    }
    // The pointer is only compared, not followed, as its template has just been deleted.
    // Forgetting it keeps UpdateButtons from matching a later template against an old address.
    if (m_helpShownFor == std)
        m_helpShownFor = nullptr;
    delete m_list->takeItem(row);
    // The entry that moved up is selected, or the new last one: deleting row 4 of 5 gives min(4,
    // 3) = 3. Deleting the only entry gives -1, which clears the selection.
    SelectRow(std::min(row, m_list->count() - 1));
}

// Tests the current row first and steps past it only if it was the last match. With matches in
// rows 1 and 3 and row 0 selected, Next stops at 1, and the following Next starts at 2 and stops
// at 3. There is no wrap at the ends, and without a match the selection stays.
void CDlgExtStdList::Search(int direction)
{
    int sel = GetSelIndex();
    if (sel < 0)
        return;
    const QString text = m_search->text();
    // For a new text the current row is a candidate again, so a refined search can stay where it
    // is.
    if (text != m_lastSearch)
        m_lastMatch = -1;
    if (sel == m_lastMatch)
        sel += direction;
    const QString upper = text.toUpper();
    for (int row = sel; row >= 0 && row < m_list->count(); row += direction) {
        const CSbvExtStd* std = EntryStd(m_list->item(row));
        if (std && std->MatchesText(upper)) {
            m_lastMatch = row;
            m_lastSearch = text;
            SelectRow(row);
            return;
        }
    }
}

void CDlgExtStdList::AddDropped(const QByteArray& text)
{
    std::unique_ptr<CSbvExtStd> dropped = CSbvExtMgr::ReadStdFromText(text);
    // Only formula templates are accepted. Unreadable text gives null, the cast of null is null
    // too, and the drop is then ignored without a message.
    auto* fmla = dynamic_cast<CSbvExtStdFmla*>(dropped.get());
    if (!fmla || !MayEditStdExts())
        return;
    fmla->FixVarNames();
    // The template belongs to the local pointer above, which outlives the editor because it is
    // declared first.
    std::unique_ptr<CDlgExtStdEdit> editor = CDlgExtStdEdit::CreateFor(*fmla, CDlgExtStdEdit::ModeCopy, this);
    if (editor && editor->Run())
        TakeSaved(editor->GetSavedIndex(), -1);
}

