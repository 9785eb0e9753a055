// The layer visibility list: the settings of every layer, and adding, editing and deleting
// layers through the standards database.
#include "standards/dialogs/DlgLayerMntList.h"

#include "data/DataLayer.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/records/StdsFmt.h"
#include "standards/SbvLayerLists.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/DlgLayerMnt.h"
#include "standards/dialogs/LayerCombo.h"
#include "standards/dialogs/ListBoxLayer.h"
#include "standards/dialogs/ListButtons.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using M = CDlgLayerMnt;

// Lists the standard layers beside radios that show and change the settings of the selected one.
// Visibility changes stay in m_layers until accept saves them, and Cancel drops them; adding,
// deleting and renaming go to the standards database at once and survive Cancel. m_layers owns the
// layers while the rows hold plain pointers to them, so a row has to go before its layer. Changes
// set m_changed, without which accept saves nothing.
bool CtrlHeld() { return QGuiApplication::keyboardModifiers() & Qt::ControlModifier; }

}  // namespace

CDlgLayerMntList::CDlgLayerMntList(QWidget* parent) : QDialog(parent), m_list(new CListBoxLayer(this))
{
    setWindowTitle(QStringLiteral("Edit Layer Visibility"));
    m_list->setObjectName(QString::number(IdcList));
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_list, 0, 0);
    auto* right = new QVBoxLayout;
    m_user = AddLayerSettingRadios(this, right, false);
    m_dwg = AddLayerSettingRadios(this, right, true);
    auto* hint =
        new QLabel(QStringLiteral("Hold down the CTRL key when pressing any button above to change ALL layers."), this);
    hint->setWordWrap(true);
    right->addWidget(hint);
    right->addStretch(1);
    grid->addLayout(right, 0, 1);

    auto* edits = new QHBoxLayout;
    AddListButtons(this, edits,
                   {{IdcAdd, "Add", [this] { OnAdd(); }},
                    {IdcEdit, "Edit", [this] { OnEdit(); }},
                    {IdcDelete, "Delete", [this] { OnDelete(); }}});
    edits->addStretch(1);
    grid->addLayout(edits, 1, 0);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(box, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(0, 1);
    resize(520, 380);

    connect(box, &QDialogButtonBox::accepted, this, &CDlgLayerMntList::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CDlgLayerMntList::reject);
    // idClicked comes from clicks and not from setChecked, so LoadRadios can set the radios
    // without writing the settings back through ApplySetting.
    connect(m_user, &QButtonGroup::idClicked, this, &CDlgLayerMntList::OnUserRadio);
    connect(m_dwg, &QButtonGroup::idClicked, this, &CDlgLayerMntList::OnDwgRadio);
    connect(m_list, &CListBoxLayer::StateClicked, this, &CDlgLayerMntList::OnStateClicked);
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        LoadRadios();
        UpdateButtons();
    });
}

CDlgLayerMntList::~CDlgLayerMntList()
{
    // The rows point at the layers.
    m_list->clear();
}

void CDlgLayerMntList::SetTitle(const QString& title)
{
    if (!title.isEmpty())
        setWindowTitle(title);
}

QPushButton* CDlgLayerMntList::GetButton(int id) const { return findChild<QPushButton*>(QString::number(id)); }

QRadioButton* CDlgLayerMntList::GetRadio(int id) const { return findChild<QRadioButton*>(QString::number(id)); }

void CDlgLayerMntList::showEvent(QShowEvent* event)
{
    if (!m_loaded) {
        // Loading happens on the first show only; a second run would add the rows again.
        m_loaded = true;
        Load();
        GetAppPrefs()->RestoreWndPlace(RPref::DlgLayer_WndPlace, this, TRUE);
    }
    QDialog::showEvent(event);
    // From here on moves and resizes are the user's and are saved.
    m_placeReady = true;
}

void CDlgLayerMntList::Load()
{
    m_protected = !MayEditStdLayers();
    CSbvStdsDBMgr::Get().ListLayers(m_layers, &m_docId);
    for (const auto& layer : m_layers)
        m_list->AddLayer(layer.get());
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    // Called here as well as from the selection signal, because an empty list changes no selection
    // and the buttons would keep their initial state.
    LoadRadios();
    UpdateButtons();
}

void CDlgLayerMntList::LoadRadios()
{
    // With nothing selected the radios keep their last state; UpdateButtons disables them.
    const CRLayer* layer = m_list->GetSelLayer();
    if (!layer)
        return;
    m_user->button(layer->DfltVis ? M::IdcUserShow : M::IdcUserHide)->setChecked(true);
    const int dwg = layer->DwgVis == CRLayer::Shown    ? M::IdcDwgShow
                    : layer->DwgVis == CRLayer::Hidden ? M::IdcDwgHide
                                                       : M::IdcDwgDflt;
    m_dwg->button(dwg)->setChecked(true);
}

// Protection of the standard blocks adding and deleting, but not "Edit" or the user radios, since
// the visibility belongs to the user. The drawing radios also need a drawing, that is a document
// ID.
void CDlgLayerMntList::UpdateButtons()
{
    const bool selected = m_list->GetSelLayer() != nullptr;
    GetButton(IdcAdd)->setEnabled(!m_protected);
    GetButton(IdcEdit)->setEnabled(selected);
    GetButton(IdcDelete)->setEnabled(selected && !m_protected);
    for (QAbstractButton* radio : m_user->buttons())
        radio->setEnabled(selected);
    for (QAbstractButton* radio : m_dwg->buttons())
        radio->setEnabled(selected && !m_docId.isEmpty());
}

void CDlgLayerMntList::OnUserRadio(int id) { ApplySetting(&CRLayer::DfltVis, id == M::IdcUserShow ? 1 : 0); }

void CDlgLayerMntList::OnDwgRadio(int id)
{
    ApplySetting(&CRLayer::DwgVis,
                 id == M::IdcDwgShow ? CRLayer::Shown : id == M::IdcDwgHide ? CRLayer::Hidden : CRLayer::AsDefault);
}

// The member pointer lets one function serve both DfltVis and DwgVis. With CTRL held the value
// goes to every layer: "Hide" under "User Setting" sets DfltVis to 0 throughout m_layers. A layer
// must be selected even then.
void CDlgLayerMntList::ApplySetting(int CRLayer::*setting, int value)
{
    CRLayer* selected = m_list->GetSelLayer();
    if (!selected)
        return;
    if (CtrlHeld()) {
        for (const auto& layer : m_layers)
            (*layer).*setting = value;
    } else {
        (*selected).*setting = value;
    }
    // The layers were changed directly, without the list knowing, so it has to be repainted.
    m_list->viewport()->update();
    m_changed = true;
}

void CDlgLayerMntList::OnStateClicked()
{
    // The click came from the list, so here the radios follow the selected layer, the reverse of
    // ApplySetting.
    LoadRadios();
    UpdateButtons();
    m_changed = true;
}

void CDlgLayerMntList::OnAdd()
{
    CDlgLayerMnt dlg(this, !m_docId.isEmpty());
    if (dlg.exec() != QDialog::Accepted)
        return;
    auto layer = std::make_unique<CRLayer>(dlg.GetLayer());
    QString message;
    if (CSbvStdsDBMgr::Get().AddLayer(*layer, &message)) {
        // The row gets its pointer before the move, which empties the local one. The layer itself
        // does not move in memory, so the row's pointer stays good once m_layers owns it. Its
        // visibility is saved with the others in accept.
        m_list->setCurrentRow(m_list->AddLayer(layer.get()));
        m_layers.push_back(std::move(layer));
    } else {
        ShowStdsMessage(message, this);
    }
    m_changed = true;
    UpdateButtons();
}

void CDlgLayerMntList::OnEdit()
{
    CRLayer* layer = m_list->GetSelLayer();
    if (!layer)
        return;
    CRLayer stored;
    std::unique_ptr<CRDataRec> row;
    m_changed = true;
    // Reads the record afresh, to notice a layer deleted meanwhile and to have the row that
    // UpdateLayer needs.
    if (!CSbvStdsDBMgr::Get().GetLayer(layer->ID, stored, &row)) {
        RMessageBox(QStringLiteral("Layer has been deleted by another user"), MB_OK, {}, this);
        // This destroys the layer, so the pointer must not be used afterwards.
        Remove(layer);
        return;
    }
    CDlgLayerMnt dlg(this, !m_docId.isEmpty());
    // Filled from the listed layer and not from the stored one, because the listed one carries
    // visibility changes that are not saved yet.
    dlg.SetLayer(*layer);
    if (dlg.exec() == QDialog::Accepted) {
        QString message;
        // The row holds the description only: the visibility alone is not written, so that it
        // can be changed under the editing lock too.
        const bool renamed = dlg.GetLayer().Desc != layer->Desc;
        if (!renamed || CSbvStdsDBMgr::Get().UpdateLayer(dlg.GetLayer(), row.get(), message)) {
            *layer = dlg.GetLayer();
            // The description may have moved it in the sorted list.
            delete m_list->takeItem(m_list->FindLayer(layer));
            // The old row is gone by now, so the layer is never listed twice. Only the row is new;
            // m_layers still holds the same object.
            m_list->setCurrentRow(m_list->AddLayer(layer));
        } else {
            ShowStdsMessage(message, this);
        }
    }
    m_list->setFocus();
}

void CDlgLayerMntList::OnDelete()
{
    CRLayer* layer = m_list->GetSelLayer();
    if (!layer)
        return;
    const QString question = StdsFmt("Are you sure you want to delete layer \"%s\"", layer->Desc);
    if (RMessageBox(question, MB_YESNO | MB_ICONQUESTION, {}, this) != IDYES)
        return;
    CSbvStdsDBMgr& stds = CSbvStdsDBMgr::Get();
    QString message;
    // A layer that could not be deleted stays listed, unless it is gone already.
    if (!stds.DeleteLayer(layer->ID, message)) {
        ShowStdsMessage(message, this);
        if (stds.SeekLayer(layer->ID, FALSE))
            return;
    }
    Remove(layer);
}

// Drops the row and then the layer, in that order because the row points at it. The caller's
// pointer is dead afterwards.
void CDlgLayerMntList::Remove(CRLayer* layer)
{
    const int row = m_list->FindLayer(layer);
    if (row >= 0)
        delete m_list->takeItem(row);
    // Selects the row that moved up into the gap, or the new last one. Removing row 4 of five
    // leaves four rows, and min(4, 3) gives row 3; removing row 1 selects the new row 1. A layer
    // without a row gives a negative index, which max turns into 0.
    if (m_list->count() > 0)
        m_list->setCurrentRow(std::min(std::max(row, 0), m_list->count() - 1));
    std::erase_if(m_layers, [layer](const auto& l) { return l.get() == layer; });
    m_changed = true;
    // Needed for the case that the last layer went: no row is selected then, and the buttons must
    // be disabled.
    LoadRadios();
    UpdateButtons();
}

void CDlgLayerMntList::accept()
{
    if (m_changed) {
        // The user's own defaults are saved with or without a drawing; the drawing's settings only
        // when there is a document ID to save them under.
        SaveDefaultLayers(m_layers);
        if (!m_docId.isEmpty())
            SaveDwgLayers(m_layers, m_docId);
    }
    QDialog::accept();
}

void CDlgLayerMntList::SavePlacement()
{
    // Until the first show is over, move and resize events carry the constructor's size or the
    // restored place. Saving them could overwrite the stored placement before showEvent has read
    // it.
    if (m_placeReady)
        GetAppPrefs()->SaveWndPlace(RPref::DlgLayer_WndPlace, this);
}

void CDlgLayerMntList::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    SavePlacement();
}

void CDlgLayerMntList::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    SavePlacement();
}
