// The detail scale list: filling from the drawing, the editor round trip, deleting, and the
// "RScaleDetailClip" drag.
#include "standards/dialogs/DlgScaleDetList.h"

#include "foundation/MsgBox.h"
#include "foundation/Scale.h"
#include "standards/dialogs/ScaleListLayout.h"
#include "standards/dialogs/DlgScaleDetEdit.h"
#include "standards/dialogs/ScaleDwgWnd.h"
#include "standards/dialogs/XListDrag.h"

#include <QMimeData>
#include <QPushButton>

namespace {

// Lists the described detail scales of the page on display and hands adding and editing to a
// separate modeless editor. Create fills and shows the list; OpenEditor hides it, and the editor
// brings it back through OnDetSaved or OnDetCancelled. Rows hold IDs, and GetDetail looks the
// detail up in the drawing's current list at the moment of use, for editing and dragging alike.
// The window is told that the dialog is open in Create and that it is closed in the destructor, so
// it must still exist then.
constexpr int kScaleDlgBit = 32;

// Rows keep the detail scale's ID, never a pointer into the drawing's list: the drawing may
// reload its scales while the list is open.
constexpr int kIdRole = Qt::UserRole;

}  // namespace

CDlgScaleDetList::CDlgScaleDetList(RScaleDwgWnd* wnd, RStdScaleStore* store, QWidget* parent)
    : QDialog(parent ? parent : wnd->GetWidget()), m_wnd(wnd), m_store(store)
{
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Detail Scale List"));
    m_list = new CRXListDrag(this);
    LayOutScaleList(this, m_list, {[this] { OnAdd(); }, [this] { OnEdit(); }, [this] { OnDelete(); }});

    connect(m_list, &QListWidget::itemSelectionChanged, this, &CDlgScaleDetList::UpdateButtons);
    m_list->SetDragData([this](QListWidgetItem* item) -> std::unique_ptr<QMimeData> {
        const CRScaleDet* det = GetDetail(m_list->row(item));
        // The detail may have gone from the drawing since the list was filled; then there is
        // nothing to drag.
        if (!det)
            return nullptr;
        auto data = std::make_unique<QMimeData>();
        PutScaleDetClip(*det, *data);
        return data;
    });
}

CDlgScaleDetList::~CDlgScaleDetList() { m_wnd->SetDlgOpen(false, kScaleDlgBit); }

QPushButton* CDlgScaleDetList::GetButton(int id) const { return GetScaleListButton(this, id); }

void CDlgScaleDetList::Create()
{
    Fill();
    m_wnd->SetDlgOpen(true, kScaleDlgBit);
    show();
}

const CRScaleDet* CDlgScaleDetList::GetDetail(int row) const
{
    const QListWidgetItem* item = m_list->item(row);
    if (!item)
        return nullptr;
    const QString id = item->data(kIdRole).toString();
    // A linear search by ID. The pointer belongs to the drawing's list, so use it at once and
    // don't keep it across a reload.
    for (const auto& det : m_wnd->GetDetScales()) {
        if (det->ID == id)
            return det.get();
    }
    return nullptr;
}

void CDlgScaleDetList::Fill()
{
    // Rebuilds the rows from the drawing and selects the first, so the earlier selection is lost.
    m_list->clear();
    const int page = m_wnd->GetImgPage();
    for (const auto& det : m_wnd->GetDetScales()) {
        // The page scale has no description and is never listed.
        if (det->Page != page || det->Desc.isEmpty())
            continue;
        auto* item = new QListWidgetItem(det->Desc);
        item->setData(kIdRole, det->ID);
        m_list->addItem(item);
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    // Needed even after the signal is connected: with no rows left, no row is selected here, and
    // Edit and Delete must still be disabled.
    UpdateButtons();
}

void CDlgScaleDetList::UpdateButtons()
{
    const bool selected = !m_list->selectedItems().isEmpty();
    GetButton(IdcEdit)->setEnabled(selected);
    GetButton(IdcDelete)->setEnabled(selected);
}

void CDlgScaleDetList::OpenEditor(const CRScaleDet* det)
{
    // The editor gets the list's parent, not the list, as its parent; otherwise deleting the list
    // would delete the editor too. SetDetail copies the detail, so det is not needed after this
    // method.
    auto* editor = new CDlgScaleDetEdit(parentWidget(), this, m_wnd, m_store);
    editor->SetDetail(det);
    editor->Create();
    // Hiding does not go through done, so the list survives until the editor reports back.
    hide();
}

void CDlgScaleDetList::OnAdd() { OpenEditor(nullptr); }

void CDlgScaleDetList::OnEdit()
{
    if (const CRScaleDet* det = GetDetail(m_list->currentRow()))
        OpenEditor(det);
}

void CDlgScaleDetList::OnDelete()
{
    // The drawing answers for a detail scale it no longer holds.
    const QListWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    const QString question =
        QString::asprintf("Are you sure you want to delete detail scale \"%s\"", qUtf8Printable(item->text()));
    if (RMessageBox(question, MB_YESNO | MB_ICONQUESTION, {}, this) != IDYES)
        return;
    QString error;
    // On failure the rows stay as they were; on success the list is refilled and the drawing
    // repainted without the detail.
    if (!m_wnd->DeleteDetScale(item->data(kIdRole).toString(), error)) {
        RMessageBox(error, MB_OK, {}, this);
        return;
    }
    Fill();
    m_wnd->Repaint();
}

void CDlgScaleDetList::OnDetSaved()
{
    Fill();
    show();
    m_wnd->Repaint();
}

// Nothing was stored, so the rows and the selection remain valid and no refill is needed.
void CDlgScaleDetList::OnDetCancelled() { show(); }

void CDlgScaleDetList::done(int result)
{
    QDialog::done(result);
    // Deletion waits for the event loop, since done can run inside a handler of this very dialog.
    deleteLater();
}
