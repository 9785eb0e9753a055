// The breakdown defaults list: standard or project defaults of one category, and their paste.
#include "standards/dialogs/DlgBrkdnDfltList.h"

#include "data/DataLayer.h"
#include "foundation/CsvClip.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/TextEsc.h"
#include "drawing/doxdraw/TraceCombos.h"
#include "model/records/BrkdnMgr.h"
#include "model/records/BrkdnStore.h"
#include "model/records/StdsFmt.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/DlgBrkdnDfltProp.h"
#include "standards/dialogs/ListButtons.h"
#include "foundation/widgets/WndPlaceKeeper.h"
#include "stores/SbvProjDBMgr.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Lists the default values of one category, either the global ones from the standards or those of
// the current project, and changes them in place. Category, type and project together decide what
// Reload fetches into m_dflts; each row then holds a plain pointer to its record there, which
// FocusedDflt hands to Edit and Delete. Adding, editing and pasting write to the store first and
// reload afterwards, while Delete only takes its row out. The setters must be called before the
// first show, where the starting category and type are settled.
const int kDfltRole = Qt::UserRole + 1;

}  // namespace

CDlgBrkdnDfltList::CDlgBrkdnDfltList(QWidget* parent)
    : QDialog(parent), m_cats(new QComboBox(this)), m_types(new QButtonGroup(this)), m_list(new QTreeWidget(this))
{
    setWindowTitle(QStringLiteral("Work Breakdown Defaults"));
    m_cats->setObjectName(QString::number(IdcCat));
    m_list->setObjectName(QString::number(IdcList));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Value"), QStringLiteral("Description/Tool Tip")});
    auto* grid = new QGridLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Category :"), this));
    top->addWidget(m_cats, 1);
    for (const auto& [id, text] : {std::pair{int(IdcGlobal), "Global"}, std::pair{int(IdcProject), "Current Project"}}) {
        auto* radio = new QRadioButton(QString::fromLatin1(text), this);
        radio->setObjectName(QString::number(id));
        // The button IDs are the Type values themselves, so the idClicked handler can cast its
        // argument straight back to Type.
        m_types->addButton(radio, id == IdcGlobal ? TypeGlobal : TypeProject);
        top->addWidget(radio);
    }
    grid->addLayout(top, 0, 0, 1, 2);
    grid->addWidget(m_list, 1, 0);
    auto* right = new QVBoxLayout;
    AddListButtons(this, right,
                   {{IdcNew, "New...", [this] { OnNew(); }},
                    {IdcEdit, "Edit...", [this] { OnEdit(); }},
                    {IdcDelete, "Delete", [this] { OnDelete(); }},
                    {IdcPaste, "Paste", [this] { OnPaste(); }}});
    right->addStretch(1);
    grid->addLayout(right, 1, 1);
    AddHelpAndClose(this, grid, 2, QStringLiteral("Paste adds values and tool tips copied from a spreadsheet."));
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(1, 1);
    resize(560, 380);
    m_list->header()->resizeSection(0, 200);
    new CRWndPlaceKeeper(this, RPref::DlgBrkdnDfltList_WndPlace);

    // The activated signal comes only from a choice by the user, so setting the combo in showEvent
    // neither reloads the list nor writes the preference.
    connect(m_cats, &QComboBox::activated, this, &CDlgBrkdnDfltList::OnCatChosen);
    // Like activated, idClicked answers the user only; the setChecked in showEvent doesn't trigger
    // it, which is why Reload is called there.
    connect(m_types, &QButtonGroup::idClicked, this, [this](int id) {
        m_type = Type(id);
        Reload();
    });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });
}

CDlgBrkdnDfltList::~CDlgBrkdnDfltList() = default;

QPushButton* CDlgBrkdnDfltList::GetButton(int id) const { return findChild<QPushButton*>(QString::number(id)); }

QAbstractButton* CDlgBrkdnDfltList::GetTypeRadio(Type type) const { return m_types->button(type); }

void CDlgBrkdnDfltList::SetProject(const QString& projId, const QString& projDesc)
{
    m_projId = projId;
    m_projDesc = projDesc;
}

void CDlgBrkdnDfltList::showEvent(QShowEvent* event)
{
    if (!m_loaded) {
        m_loaded = true;
        CSbvPrefs* prefs = GetAppPrefs();
        // The category given by the caller comes first, then the one remembered from last time.
        if (m_catId.isEmpty() && prefs)
            prefs->ReadStr(QString(RPref::DlgBrkdnDfltList_LastCatID), m_catId);
        const CSbvBrkdnCatPtrArray& cats = CSbvBrkdnMgr::Get().Cats();
        // A remembered category may have been deleted since, so an unknown ID falls back to the
        // first category, or to none when there are no categories.
        if (!CSbvBrkdnMgr::Get().LookupCat(m_catId))
            m_catId = cats.empty() ? QString() : cats.front()->ID;
        if (prefs && !m_catId.isEmpty())
            prefs->WriteStr(QString(RPref::DlgBrkdnDfltList_LastCatID), m_catId);
        FillCatCombo(m_cats);
        SelectCatInCombo(m_cats, m_catId);
        QAbstractButton* project = GetTypeRadio(TypeProject);
        // Without a project the global type is forced, even if the caller asked for project
        // defaults, and the other button can't be chosen.
        if (m_projId.isEmpty()) {
            m_type = TypeGlobal;
            project->setEnabled(false);
        } else {
            project->setText(StdsFmt("Current Project - %s", m_projDesc));
        }
        GetTypeRadio(m_type)->setChecked(true);
        Reload();
    }
    QDialog::showEvent(event);
    m_list->setFocus();
}

void CDlgBrkdnDfltList::Reload()
{
    // Read before the list is cleared; the focus returns to this row number, or to the last row if
    // the list has become shorter.
    const int row = m_list->currentItem() ? m_list->indexOfTopLevelItem(m_list->currentItem()) : 0;
    // Rows go before records, because each row points at an element of m_dflts.
    m_list->clear();
    m_dflts.clear();
    // When the store for the chosen type isn't there, the list just stays empty.
    if (ProjectMode()) {
        if (CSbvBrkdnProjDflts* proj = CSbvBrkdnMgr::GetProjDflts())
            proj->ListProjDflts(m_projId, m_catId, m_dflts);
    } else if (RBrkdnStore* stds = CSbvBrkdnMgr::GetStdsStore()) {
        stds->ListBrkdnDflts(m_catId, m_dflts);
    }
    // The category decides whether case counts. With case ignored, "beam" sorts between "Anchor"
    // and "Column"; with case it comes after both.
    const Qt::CaseSensitivity cs = CSbvBrkdnMgr::Get().IsCaseSpec(m_catId) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    std::stable_sort(m_dflts.begin(), m_dflts.end(),
                     [cs](const auto& a, const auto& b) { return a->Value.compare(b->Value, cs) < 0; });
    for (const auto& dflt : m_dflts) {
        auto* item = new QTreeWidgetItem(m_list, QStringList{dflt->Value, dflt->ToolTip});
        // The pointer is stored as a number and is good only until the next Reload clears m_dflts.
        item->setData(0, kDfltRole, QVariant::fromValue(quintptr(dflt.get())));
    }
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(std::min(row, m_list->topLevelItemCount() - 1)));
}

CSbvBrkdnDflt* CDlgBrkdnDfltList::FocusedDflt() const
{
    const QTreeWidgetItem* item = m_list->currentItem();
    // The record still belongs to m_dflts; a caller must be done with the pointer before it calls
    // Reload.
    return item ? reinterpret_cast<CSbvBrkdnDflt*>(item->data(0, kDfltRole).value<quintptr>()) : nullptr;
}

void CDlgBrkdnDfltList::OnCatChosen()
{
    m_catId = GetSelCatID(m_cats);
    // Remembered at once, so the next dialog opened without a category starts on this one.
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteStr(QString(RPref::DlgBrkdnDfltList_LastCatID), m_catId);
    Reload();
}

bool CDlgBrkdnDfltList::SaveDflt(const CSbvBrkdnDflt& dflt, const QString& value, const QString& toolTip,
                                 QString& message)
{
    // Any failure of the change is reported as a deletion by another user; the message is set only
    // in that case.
    if (ChangeBrkdnDflt(dflt, value, toolTip))
        return true;
    message = QStringLiteral("Breakdown default has been deleted by another user");
    return false;
}

void CDlgBrkdnDfltList::OnNew()
{
    if (m_catId.isEmpty())
        return;
    CDlgBrkdnDfltProp dlg(this);
    // The project ID makes the difference between the two kinds: empty for a global default,
    // filled for one of the current project.
    dlg.SetDflt(CSbvBrkdnDflt(m_catId, QString(), ProjectMode() ? m_projId : QString()));
    if (dlg.exec() != QDialog::Accepted)
        return;
    CSbvBrkdnDflt made = dlg.GetDflt();
    QString message;
    if (!AddBrkdnDflt(made, message)) {
        RMessageBox(message, MB_OK, {}, this);
        return;
    }
    Reload();
    // Reload brings back the old row number, and sorting can put the new value anywhere, so its
    // row is found by its text.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        if (m_list->topLevelItem(i)->text(0) == made.Value)
            m_list->setCurrentItem(m_list->topLevelItem(i));
    }
}

void CDlgBrkdnDfltList::OnEdit()
{
    const CSbvBrkdnDflt* dflt = FocusedDflt();
    if (!dflt) {
        RMessageBox(QStringLiteral("Put the focus on the row you want to edit."), MB_OK, {}, this);
        return;
    }
    CDlgBrkdnDfltProp dlg(this);
    // The dialog gets the values to edit, while the record in m_dflts stays unchanged and tells
    // SaveDflt which default is meant.
    dlg.SetDflt(*dflt);
    if (dlg.exec() != QDialog::Accepted)
        return;
    QString message;
    if (!SaveDflt(*dflt, dlg.GetDflt().Value, dlg.GetDflt().ToolTip, message)) {
        RMessageBox(message, MB_OK, {}, this);
        return;
    }
    Reload();
}

void CDlgBrkdnDfltList::OnDelete()
{
    const CSbvBrkdnDflt* dflt = FocusedDflt();
    if (!dflt) {
        RMessageBox(QStringLiteral("Put the focus on the row you want to delete."), MB_OK, {}, this);
        return;
    }
    QString message;
    bool deleted = false;
    // The record's own project ID, not the chosen radio button, decides which database it is
    // deleted from.
    if (!dflt->ProjID.isEmpty()) {
        CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
        // With no project database open, deleted stays false and the message empty, so no box
        // appears.
        deleted = db && db->DeleteProjDflt(*dflt, message) == DataOk;
    } else {
        deleted = CSbvStdsDBMgr::Get().DeleteBrkdnDflt(*dflt, message);
    }
    if (!deleted && !message.isEmpty())
        RMessageBox(message, MB_OK, {}, this);
    // The row goes either way; the focus stays at its number.
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    // Taking the item hands it over to this code, which must delete it. Its record stays in
    // m_dflts until the next Reload, so the pointers of the other rows remain good.
    delete m_list->takeTopLevelItem(row);
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(std::min(row, m_list->topLevelItemCount() - 1)));
}

void CDlgBrkdnDfltList::OnPaste()
{
    if (m_catId.isEmpty())
        return;
    CRCsvClip clip;
    if (!clip.ReadClipboard()) {
        RMessageBox(QStringLiteral("Clipboard doesn't contain any CSV data"), MB_OK, {}, this);
        return;
    }
    int smallest = 0;
    int largest = 0;
    // Counts all rows before anything is imported and gives the smallest and largest number of
    // fields, so one row of the wrong width refuses the whole paste.
    const int rows = clip.CountRows(&smallest, &largest);
    if (rows == 0) {
        RMessageBox(QStringLiteral("Clipboard data doesn't have any rows"), MB_OK, {}, this);
        return;
    }
    if (smallest < 1 || largest > 2) {
        RMessageBox(QStringLiteral("Clipboard data must have either 1 or 2 columns"), MB_OK, {}, this);
        return;
    }
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    // Taken once for all rows; empty means that the paste goes to the global defaults.
    const QString projId = ProjectMode() ? m_projId : QString();
    int added = 0;
    int updated = 0;
    int skipped = 0;
    // The reading position runs on from field to field and row to row, so each pass must read
    // exactly the fields of its own row.
    qsizetype pos = 0;
    for (int i = 0; i < rows; ++i) {
        QString value;
        QString toolTip;
        // The second field is read only if the row has one; otherwise the read would take the
        // value of the next row. A row with a value alone gets an empty tool tip.
        if (clip.ReadField(pos, value) == CRCsvClip::MoreFields)
            clip.ReadField(pos, toolTip);
        // Asked with the first row as it was read, before any trimming and before anything is
        // stored, so a No leaves the defaults unchanged.
        if (i == 0) {
            const QString question = QString::asprintf(
                "Clipboard contains %d breakdown defaults.\nThe first default is:\n     Value: %s\n  Tool Tip: %s\nImport the "
                "breakdown defaults?",
                rows, qUtf8Printable(value), qUtf8Printable(toolTip));
            if (RMessageBox(question, MB_YESNO | MB_ICONQUESTION, {}, this) != IDYES)
                return;
        }
        // Only the end of the value is trimmed, whereas the tool tip loses blanks on both sides.
        value = TrimEnd(value);
        toolTip = toolTip.trimmed();
        // Rows without a value enter none of the three counts: ten rows with one such row add up
        // to nine. Both fields have been read by now, so the position is right for the next row.
        if (value.isEmpty())
            continue;
        CSbvBrkdnDflt dflt(m_catId, value, projId);
        dflt.ToolTip = toolTip;
        QString foundId;
        // Tells whether the value is unknown, a standard default or a project default, and gives
        // the ID of the one found.
        const int found = mgr.LookupDflt(dflt, &foundId);
        QString message;
        // An unknown value is added, and a refused add counts as skipped without a box of its own,
        // so a long paste isn't interrupted.
        if (found == CSbvBrkdnMgr::DfltNone) {
            (AddBrkdnDflt(dflt, message) ? added : skipped) += 1;
        } else if (!projId.isEmpty() && found == CSbvBrkdnMgr::DfltStds) {
            // When pasting into a project, a value that is already a standard default is neither
            // copied to the project nor changed in the standards.
            ++skipped;
        } else {
            // Stands for the stored default: it gets the project ID only if it was found in the
            // project, and the ID found by the lookup, so that the update reaches that record.
            CSbvBrkdnDflt stored(m_catId, value, found == CSbvBrkdnMgr::DfltProj ? projId : QString());
            stored.DfltID = foundId;
            (SaveDflt(stored, value, toolTip, message) ? updated : skipped) += 1;
        }
    }
    // One reload after the loop shows all the changes; the rows and m_dflts aren't touched while
    // the paste runs.
    Reload();
    RMessageBox(QString::asprintf("%d breakdown defaults added\n%d defaults updated\n%d defaults skipped", added, updated,
                                  skipped),
                MB_OK, {}, this);
}
