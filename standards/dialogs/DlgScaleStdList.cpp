// The standard scale list: add, edit and delete through the standards database.
#include "standards/dialogs/DlgScaleStdList.h"

#include "data/DataLayer.h"
#include "foundation/MsgBox.h"
#include "foundation/Scale.h"
#include "standards/dialogs/ScaleListLayout.h"
#include "standards/dialogs/DlgScale.h"
#include "standards/dialogs/StdScaleStore.h"

#include <QListWidget>
#include <QPushButton>

// Keeps a list of standard scale descriptions in step with the store while the user adds, edits
// and deletes them. The description is the key throughout: rows hold nothing else, and loading and
// deleting go by it. Add and edit run the modal scale editor, pass its result to the store and
// change the list after the store has accepted it. The list is read once, in the constructor, as
// is the right to edit, which then governs the buttons and the editor.
CDlgScaleStdList::CDlgScaleStdList(RStdScaleStore* store, QWidget* parent) : QDialog(parent), m_store(store)
{
    setWindowTitle(QStringLiteral("Standard Scale List"));
    m_list = new QListWidget(this);
    LayOutScaleList(this, m_list, {[this] { OnAdd(); }, [this] { OnEdit(); }, [this] { OnDelete(); }});

    m_mayEdit = m_store->MayEditStdScales();
    m_list->addItems(m_store->ListStdScaleDescs());
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CDlgScaleStdList::UpdateButtons);
    UpdateButtons();
}

CDlgScaleStdList::~CDlgScaleStdList() = default;

QPushButton* CDlgScaleStdList::GetButton(int id) const { return GetScaleListButton(this, id); }

void CDlgScaleStdList::UpdateButtons()
{
    const bool selected = !m_list->selectedItems().isEmpty();
    GetButton(IdcAdd)->setEnabled(m_mayEdit);
    // Edit stays available without the right to edit, so a scale can still be opened and looked
    // at; SetMayEdit passes the restriction on to the editor.
    GetButton(IdcEdit)->setEnabled(selected);
    GetButton(IdcDelete)->setEnabled(selected && m_mayEdit);
}

void CDlgScaleStdList::AppendSelected(const QString& desc)
{
    m_list->addItem(desc);
    // The new row goes to the end, whatever order the store lists them in: with five rows before,
    // it becomes row 5 and is selected.
    m_list->setCurrentRow(m_list->count() - 1);
    UpdateButtons();
}

void CDlgScaleStdList::OnAdd()
{
    CDlgScale dlg(this, CDlgScale::IddStdScale);
    dlg.SetMayEdit(m_mayEdit);
    dlg.SetScale(nullptr);
    if (dlg.exec() != QDialog::Accepted)
        return;
    QString message;
    // The editor has already closed by now, so after a refusal the user sees the message and the
    // list is unchanged.
    if (!m_store->AddStdScale(dlg.GetScale(), message)) {
        RMessageBox(message, MB_OK, {}, this);
        return;
    }
    AppendSelected(dlg.GetScale().Desc);
}

void CDlgScaleStdList::OnEdit()
{
    QListWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    // Kept from before editing, because the editor may change the description and the comparison
    // below needs the old one.
    const QString desc = item->text();
    CRScale scale;
    std::unique_ptr<CRDataRec> row;
    // Also fetches the database record, which is held while the editor is open and given to the
    // update together with the new values.
    if (!m_store->LoadStdScale(desc, scale, &row)) {
        RMessageBox(QStringLiteral("The scale has been deleted by another user"), MB_OK, {}, this);
        // takeItem hands over ownership of the item, so it must be deleted here.
        delete m_list->takeItem(m_list->row(item));
        UpdateButtons();
        return;
    }
    CDlgScale dlg(this, CDlgScale::IddStdScale);
    dlg.SetMayEdit(m_mayEdit);
    dlg.SetScale(&scale);
    if (dlg.exec() != QDialog::Accepted)
        return;
    QString message;
    if (!m_store->UpdateStdScale(dlg.GetScale(), row.get(), message)) {
        RMessageBox(message, MB_OK, {}, this);
        return;
    }
    // A renamed scale loses its old row and reappears selected at the end. With the same
    // description the row is already right, even if the distances changed.
    if (dlg.GetScale().Desc != desc) {
        delete m_list->takeItem(m_list->row(item));
        AppendSelected(dlg.GetScale().Desc);
    }
}

void CDlgScaleStdList::OnDelete()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    const QString desc = m_list->item(row)->text();
    const QString question =
        QString::asprintf("Are you sure you want to delete standard scale \"%s\"?", qUtf8Printable(desc));
    if (RMessageBox(question, MB_YESNO | MB_ICONQUESTION, {}, this) != IDYES)
        return;
    QString message;
    if (!m_store->DeleteStdScale(desc, message)) {
        RMessageBox(message, MB_OK, {}, this);
        return;
    }
    delete m_list->takeItem(row);
    // Selects the row that moved up into the gap, or the new last one. Deleting row 1 of five
    // leaves row 1 selected; deleting row 4 leaves a count of 4 and selects row 3.
    if (m_list->count() > 0)
        m_list->setCurrentRow(std::min(row, m_list->count() - 1));
    // Also covers the list becoming empty, where Edit and Delete must be disabled.
    UpdateButtons();
}
