/*
 * Lets the user edit the import name mappings and substitution texts kept in the standards
 * database, through two list dialogs that each open a property dialog for one entry. The property
 * dialogs check and collect what was typed; the lists store it through CSbvStdsDBMgr. A change
 * goes to the database first, then to the array, then to the list widget, so a refused write
 * leaves the last two as they were. The mapping list loads its own array, while the substitution
 * list changes its caller's.
 */
#include "import/widgets/DlgNmMapList.h"

#include "foundation/PrefNames.h"
#include "import/widgets/VrnoDlg.h"

#include "data/DataLayer.h"
#include "foundation/HelpTopic.h"
#include "foundation/MsgBox.h"
#include "import/widgets/FmlaEditNmMap.h"
#include "standards/SbvStdsDBMgr.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The assign code is kept as item data, so callers read currentData() instead of the row. For a
// code the combo lacks, findData returns -1 and std::max turns that into row 0, the AsnNone entry.
void FillAssignCombo(QComboBox* combo, int code)
{
    for (int c = AsnNone; c < AsnCount; ++c)
        combo->addItem(AsnCodeName(c), c);
    combo->setCurrentIndex(std::max(0, int(combo->findData(code))));
}

}  // namespace

// m_map is a copy that changes only at the end of accept(), so Map() still returns the original
// mapping after Cancel. m_maps is a reference, and the array must outlive the dialog.
CVrnoDlgNmMapProp::CVrnoDlgNmMapProp(const CVrnoNmMap& map, bool isNew, const CVrnoNmMapArray& maps, QWidget* parent)
    : QDialog(parent), m_map(map), m_new(isNew), m_maps(maps)
{
    KeepImpPlacement(*this, QString(RPref::ImportDlgMapEdtPos2), 4.0, 2.0);
    setWindowTitle(QStringLiteral("Import Name Mapping Properties"));
    m_nf.SetPreview(true, 1);
    auto* form = new QFormLayout(this);
    m_desc = new QLineEdit(map.Desc, this);
    form->addRow(QStringLiteral("Description :"), m_desc);
    const struct {
        const char* label;
        int control;
        int sample;
    } fmlas[] = {{"FmlaDesc", 1381, 1392}, {"FmlaFolder", 1382, 1393}, {"FmlaName", 1383, 1391}};
    // Same order as the table above and as the FmlaDesc, FmlaFolder and FmlaName constants,
    // because the index i picks label, edit, sample and text together.
    const QString texts[] = {map.FmlaDesc, map.FmlaFolder, map.FmlaName};
    for (int i = 0; i < 3; ++i) {
        m_fmla[i] = new CRFmlaEditNmMap(this);
        m_fmla[i]->setObjectName(QString::number(fmlas[i].control));
        m_fmla[i]->SetFactory(&m_nf);
        m_sample[i] = new QLineEdit(this);
        m_sample[i]->setObjectName(QString::number(fmlas[i].sample));
        m_sample[i]->setReadOnly(true);
        form->addRow(QString::fromLatin1(fmlas[i].label) + QStringLiteral(" :"), m_fmla[i]);
        form->addRow(QString(), m_sample[i]);
        // Queued, so a later change refreshes the sample once control is back in the event loop.
        // The direct ShowSample call below fills it at once for the starting text.
        connect(m_fmla[i], &CRFmlaEditNmMap::TextChanged, this, [this, i] { ShowSample(i); }, Qt::QueuedConnection);
        m_fmla[i]->SetText(texts[i]);
        ShowSample(i);
    }
    m_asnFile = new QComboBox(this);
    m_asnFolder = new QComboBox(this);
    FillAssignCombo(m_asnFile, map.AsnFile);
    FillAssignCombo(m_asnFolder, map.AsnFolder);
    form->addRow(QStringLiteral("Source File/Page Name Assign :"), m_asnFile);
    form->addRow(QStringLiteral("Source Sub-folder Assign :"), m_asnFolder);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Help)->setText(QStringLiteral("Help..."));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CVrnoDlgNmMapProp::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { ShowHelpTopic(CVrnoDlgNmMapProp::kHelpId); });
    // Ctrl+D: the file-name formula becomes the description formula.
    auto* copy = new QShortcut(QKeySequence(QStringLiteral("Ctrl+D")), this);
    copy->setContext(Qt::WindowShortcut);
    connect(copy, &QShortcut::activated, this, &CVrnoDlgNmMapProp::OnCopyDescFormula);
    resize(520, sizeHint().height());
}

void CVrnoDlgNmMapProp::ShowSample(int which) { m_sample[which]->setText(EvalNmMapFmla(m_fmla[which]->GetText(), m_nf)); }

// Overwrites the file name formula without asking. The caret goes behind the last character so
// that typing continues there, and the sample is refreshed without waiting for the queued signal.
void CVrnoDlgNmMapProp::OnCopyDescFormula()
{
    CRFmlaEditNmMap* name = m_fmla[FmlaName];
    const QString text = m_fmla[FmlaDesc]->GetText();
    name->SetText(text);
    name->SetCaretPosition(int(text.size()));
    ShowSample(FmlaName);
}

void CVrnoDlgNmMapProp::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // An open prompt list follows its edit.
    for (CRFmlaEditNmMap* f : m_fmla) {
        if (f->IsPromptShown())
            f->UpdatePrompt();
    }
}

// Stops at the first check that fails and leaves the dialog open with the focus on the field
// concerned. m_map is written only when all checks have passed.
void CVrnoDlgNmMapProp::accept()
{
    auto refuse = [this](const QString& text, QWidget* focus) {
        RMessageBox(text, MB_OK | MB_ICONEXCLAMATION, {}, this);
        focus->setFocus();
    };
    const QString desc = m_desc->text();
    if (desc.isEmpty())
        return refuse(QStringLiteral("You must specify a description."), m_desc);
    const struct {
        const char* name;
        bool required;
    } checks[] = {{"File Description Formula", false}, {"File Folder Formula", false}, {"File Name Formula", true}};
    for (int i = 0; i < 3; ++i) {
        if (!m_fmla[i]->Validate(QString::fromLatin1(checks[i].name), checks[i].required, i == FmlaName)) {
            m_fmla[i]->setFocus();
            return;
        }
    }
    // The comparison is exact, so "Plans" and "plans" differ. An edited mapping passes over its
    // own entry by ID and may keep its description. With m_new set there is no such exception: a
    // clone of "Plans" is refused until it is renamed.
    for (const auto& other : m_maps) {
        if (other->Desc == desc && (m_new || other->NmMapID != m_map.NmMapID))
            return refuse(QString::asprintf("Description \"%s\" is already used by another name mapping",
                                            desc.toUtf8().constData()),
                          m_desc);
    }
    // The formulas are evaluated only for the nouns they mark in usage; the text is dropped. The
    // array is cleared once for all three, so a noun used in any of them is enough.
    RImpNounUsage usage;
    ClearNounUsage(usage);
    for (CRFmlaEditNmMap* f : m_fmla)
        EvalNmMapFmla(f->GetText(), m_nf, &usage);
    // An assign target that no formula reads would have no effect on the names. AsnNone needs no
    // noun and passes; otherwise the combo concerned gets the focus.
    for (QComboBox* combo : {m_asnFile, m_asnFolder}) {
        const int code = combo->currentData().toInt();
        if (code != AsnNone && !usage[size_t(AsnCodeNoun(code))])
            return refuse(QString::asprintf("You have auto-assigned to \"%s\".\nBut that field isn't used in any of your formulas",
                                            AsnCodeName(code).toUtf8().constData()),
                          combo);
    }
    // Nothing is refused from here on. NmMapID is left alone, so an edited mapping keeps the ID it
    // came with.
    m_map.AsnFile = m_asnFile->currentData().toInt();
    m_map.AsnFolder = m_asnFolder->currentData().toInt();
    m_map.Desc = desc;
    m_map.FmlaDesc = m_fmla[FmlaDesc]->GetText();
    m_map.FmlaFolder = m_fmla[FmlaFolder]->GetText();
    m_map.FmlaName = m_fmla[FmlaName]->GetText();
    QDialog::accept();
}

CVrnoDlgNmMapList::CVrnoDlgNmMapList(QWidget* parent) : QDialog(parent)
{
    KeepImpPlacement(*this, QString(RPref::ImportDlgMapLstPos), 3.0, 2.0);
    setWindowTitle(QStringLiteral("Import Name Mapping List"));
    auto* layout = new QHBoxLayout(this);
    m_list = new QListWidget(this);
    // Sorting is on before entries are added, so each lands in its sorted place. Rows therefore
    // need not match positions in m_maps, and entries are found by the ID in Qt::UserRole.
    m_list->setSortingEnabled(true);
    layout->addWidget(m_list, 1);
    auto* column = new QVBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Add"), this);
    auto* clone = new QPushButton(QStringLiteral("Clone"), this);
    m_edit = new QPushButton(QStringLiteral("Edit"), this);
    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    for (QPushButton* b : {add, clone, m_edit, m_delete})
        column->addWidget(b);
    column->addStretch(1);
    column->addWidget(close);
    layout->addLayout(column);
    connect(add, &QPushButton::clicked, this, [this] { OnAdd(false); });
    connect(clone, &QPushButton::clicked, this, [this] { OnAdd(true); });
    connect(m_edit, &QPushButton::clicked, this, &CVrnoDlgNmMapList::OnEdit);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CVrnoDlgNmMapList::OnEdit);
    connect(m_delete, &QPushButton::clicked, this, &CVrnoDlgNmMapList::OnDelete);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_list, &QListWidget::currentRowChanged, this, &CVrnoDlgNmMapList::UpdateButtons);
    CSbvStdsDBMgr::Get().ListNmMaps(m_maps);
    for (const auto& m : m_maps)
        AddEntry(*m, false);
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    // An empty list gets no current row and sends no signal, so the buttons are set once directly.
    UpdateButtons();
    resize(420, 300);
}

QPushButton* CVrnoDlgNmMapList::Button(const QString& text) const
{
    for (QPushButton* b : findChildren<QPushButton*>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

void CVrnoDlgNmMapList::AddEntry(const CVrnoNmMap& map, bool select)
{
    auto* item = new QListWidgetItem(map.Desc, m_list);
    item->setData(Qt::UserRole, map.NmMapID);
    if (select)
        m_list->setCurrentItem(item);
}

// Goes from row to ID to array entry. The pointer refers to an object owned by m_maps: it stays
// good when the array grows, but dangles once that entry is erased. Null means no current row or
// an unknown ID.
CVrnoNmMap* CVrnoDlgNmMapList::Selected() const
{
    const QListWidgetItem* item = m_list->currentItem();
    const int index = item ? FindNmMapById(m_maps, item->data(Qt::UserRole).toString()) : -1;
    return index >= 0 ? m_maps[size_t(index)].get() : nullptr;
}

void CVrnoDlgNmMapList::UpdateButtons()
{
    const bool any = Selected() != nullptr;
    m_edit->setEnabled(any);
    m_delete->setEnabled(any);
}

void CVrnoDlgNmMapList::OnAdd(bool clone)
{
    const CVrnoNmMap* from = clone ? Selected() : nullptr;
    CVrnoDlgNmMapProp dlg(from ? *from : CVrnoNmMap(), true, m_maps, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    auto map = std::make_unique<CVrnoNmMap>(dlg.Map());
    // A clone still carries the ID of its source, which would make two entries answer to one ID.
    map->NmMapID.clear();
    QString message;
    if (!CSbvStdsDBMgr::Get().AddNmMap(*map, &message)) {
        RMessageBox(message, MB_OK | MB_ICONERROR, {}, this);
        return;
    }
    // Comes before the push_back, which moves map away. The selection signal thus runs while the
    // new ID is not yet in m_maps and turns Edit and Delete off; the UpdateButtons call below
    // turns them on again.
    AddEntry(*map, true);
    m_maps.push_back(std::move(map));
    UpdateButtons();
}

void CVrnoDlgNmMapList::OnEdit()
{
    CVrnoNmMap* selected = Selected();
    if (!selected)
        return;
    CVrnoDlgNmMapProp dlg(*selected, false, m_maps, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    std::unique_ptr<CRDataRec> row;
    CVrnoNmMap before;
    CSbvStdsDBMgr& db = CSbvStdsDBMgr::Get();
    QString message;
    CVrnoNmMap changed = dlg.Map();
    changed.NmMapID = selected->NmMapID;
    // The stored row is fetched first because UpdateNmMap takes it along with the changed mapping.
    // If the fetch fails, the update is not tried and message is still empty, hence the general
    // text.
    if (!db.GetNmMap(selected->NmMapID, before, &row) || !db.UpdateNmMap(changed, row.get(), message)) {
        RMessageBox(message.isEmpty() ? QStringLiteral("The name mapping could not be stored") : message,
                    MB_OK | MB_ICONERROR, {}, this);
        return;
    }
    *selected = changed;
    // Taken out and put in again, so that the sorted list places it anew.
    delete m_list->takeItem(m_list->currentRow());
    AddEntry(*selected, true);
}

void CVrnoDlgNmMapList::OnDelete()
{
    CVrnoNmMap* selected = Selected();
    if (!selected)
        return;
    if (RMessageBox(QString::asprintf("Are you sure you want to delete name mapping \"%s\"?",
                                      selected->Desc.toUtf8().constData()),
                    MB_YESNO | MB_ICONQUESTION, {}, this) != IDYES)
        return;
    QString message;
    if (!CSbvStdsDBMgr::Get().DeleteNmMap(selected->NmMapID, message)) {
        // What is still stored stays listed.
        RMessageBox(message, MB_OK | MB_ICONERROR, {}, this);
        return;
    }
    // Both positions are taken before anything is removed, since takeItem can change the current
    // row. takeItem also hands the item over to the caller, hence the delete.
    const int row = m_list->currentRow();
    const int index = FindNmMapById(m_maps, selected->NmMapID);
    delete m_list->takeItem(row);
    m_maps.erase(m_maps.begin() + index);
    // Selects the entry that moved up into the gap, or the last one if the gap was at the end.
    // Deleting row 2 of three leaves two entries, and min(2, 1) selects row 1.
    if (m_list->count() > 0)
        m_list->setCurrentRow(std::min(row, m_list->count() - 1));
    UpdateButtons();
}

// The caller's array is changed in place and must outlive the dialog. Fill runs last because it
// uses m_list and m_delete.
CVrnoDlgSubstList::CVrnoDlgSubstList(CVrnoImpSubstArray& substs, QWidget* parent) : QDialog(parent), m_substs(substs)
{
    KeepImpPlacement(*this, QString(RPref::ImportDlgSubLstPos), 3.0, 2.0);
    setWindowTitle(QStringLiteral("Import Text Substitution List"));
    auto* layout = new QHBoxLayout(this);
    m_list = new QListWidget(this);
    layout->addWidget(m_list, 1);
    auto* column = new QVBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Add..."), this);
    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    column->addWidget(add);
    column->addWidget(m_delete);
    column->addStretch(1);
    column->addWidget(close);
    layout->addLayout(column);
    connect(add, &QPushButton::clicked, this, &CVrnoDlgSubstList::OnAdd);
    connect(m_delete, &QPushButton::clicked, this, &CVrnoDlgSubstList::OnDelete);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { m_delete->setEnabled(m_list->currentRow() >= 0); });
    Fill(m_substs.empty() ? QString() : m_substs.front().ID);
    resize(360, 300);
}

// Rebuilds the whole list and makes the entry with selectId current. If no ID matches, no row is
// current, and the last line turns Delete off whether or not a signal came.
void CVrnoDlgSubstList::Fill(const QString& selectId)
{
    // The session's list is kept sorted; the list shows it in that order.
    m_list->clear();
    for (const CVrnoImpSubst& s : m_substs) {
        auto* item = new QListWidgetItem(s.Text, m_list);
        item->setData(Qt::UserRole, s.ID);
        if (s.ID == selectId)
            m_list->setCurrentItem(item);
    }
    m_delete->setEnabled(m_list->currentRow() >= 0);
}

void CVrnoDlgSubstList::OnAdd()
{
    CVrnoDlgSubstProp dlg(m_substs, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    CVrnoImpSubst subst;
    subst.Text = dlg.Text();
    QString message;
    // subst is passed itself, not a copy made here, and its ID is read afterwards to select the
    // new entry.
    if (!CSbvStdsDBMgr::Get().AddSubst(subst, &message)) {
        RMessageBox(message, MB_OK | MB_ICONERROR, {}, this);
        return;
    }
    InsertSubstSorted(m_substs, subst);
    Fill(subst.ID);
}

void CVrnoDlgSubstList::OnDelete()
{
    const QListWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    // Copied out now, because Fill clears the list and destroys the item.
    const QString id = item->data(Qt::UserRole).toString();
    if (!(QApplication::keyboardModifiers() & Qt::ShiftModifier) &&
        RMessageBox(QString::asprintf("Are you sure you want to delete prompt \"%s\"?", item->text().toUtf8().constData()),
                    MB_YESNO | MB_ICONQUESTION, {}, this) != IDYES)
        return;
    QString message;
    if (!CSbvStdsDBMgr::Get().DeleteSubst(id, message)) {
        RMessageBox(message, MB_OK | MB_ICONERROR, {}, this);
        return;
    }
    const int row = m_list->currentRow();
    const int index = FindSubstById(m_substs, id);
    if (index >= 0)
        m_substs.erase(m_substs.begin() + index);
    Fill({});
    if (m_list->count() > 0)
        m_list->setCurrentRow(std::min(row, m_list->count() - 1));
}

CVrnoDlgSubstProp::CVrnoDlgSubstProp(const CVrnoImpSubstArray& substs, QWidget* parent)
    : QDialog(parent), m_substs(substs)
{
    KeepImpPlacement(*this, QString(RPref::ImportDlgSubEdtPos), 0, 0);
    setWindowTitle(QStringLiteral("Substitution Text"));
    auto* form = new QFormLayout(this);
    m_text = new QLineEdit(this);
    form->addRow(QStringLiteral("Prompt Text :"), m_text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CVrnoDlgSubstProp::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_text->setFocus();
}

QString CVrnoDlgSubstProp::Text() const { return m_text->text(); }

// Only the first problem is reported: once problem is set, the loop compares no further. The match
// is exact and nothing is trimmed, so "North" with a trailing blank is a different prompt from
// "North".
void CVrnoDlgSubstProp::accept()
{
    const QString text = m_text->text();
    QString problem;
    if (text.isEmpty())
        problem = QStringLiteral("You must enter prompt text.");
    for (const CVrnoImpSubst& s : m_substs) {
        if (problem.isEmpty() && s.Text == text)
            problem = QString::asprintf("Text \"%s\" is already a prompt", text.toUtf8().constData());
    }
    if (!problem.isEmpty()) {
        RMessageBox(problem, MB_OK | MB_ICONEXCLAMATION, {}, this);
        m_text->setFocus();
        return;
    }
    QDialog::accept();
}
