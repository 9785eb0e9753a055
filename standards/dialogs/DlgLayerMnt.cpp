// The editor of one standard layer.
#include "standards/dialogs/DlgLayerMnt.h"

#include "foundation/MsgBox.h"
#include "foundation/widgets/TextLimit.h"
#include "standards/SbvLayerLists.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/LayerCombo.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <span>

// Edits a copy of one layer: SetLayer loads it into the controls, accept writes the controls back,
// and GetLayer hands it out. Each radio's control id is also its id in the button group, so
// button(id) and checkedId() translate between settings and radios. AddNewLayer runs the same
// dialog on an empty layer and adds the result through CSbvStdsDBMgr. The radio and message
// helpers serve the layer list dialog as well.
QButtonGroup* AddLayerSettingRadios(QWidget* dlg, QBoxLayout* layout, bool drawing)
{
    using D = CDlgLayerMnt;
    using RRadio = std::pair<int, const char*>;
    const RRadio user[] = {{D::IdcUserShow, "Show"}, {D::IdcUserHide, "Hide"}};
    const RRadio dwg[] = {
        {D::IdcDwgShow, "Show"}, {D::IdcDwgHide, "Hide"}, {D::IdcDwgDflt, "Follow user setting (above)"}};
    auto* box = new QGroupBox(drawing ? QStringLiteral("Drawing Setting") : QStringLiteral("User Setting"), dlg);
    auto* column = new QVBoxLayout(box);
    auto* group = new QButtonGroup(dlg);
    // The arrays have two and three entries and so different types; as spans both branches of the
    // conditional have one type.
    for (const auto& [id, text] : drawing ? std::span<const RRadio>(dwg) : std::span<const RRadio>(user)) {
        auto* radio = new QRadioButton(QString::fromLatin1(text), box);
        radio->setObjectName(QString::number(id));
        group->addButton(radio, id);
        column->addWidget(radio);
    }
    layout->addWidget(box);
    return group;
}

void ShowStdsMessage(const QString& message, QWidget* parent)
{
    if (!message.isEmpty())
        RMessageBox(message, MB_OK, {}, parent);
}

CDlgLayerMnt::CDlgLayerMnt(QWidget* parent, bool withDwgState) : QDialog(parent), m_desc(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Edit Layer Visibility"));
    auto* outer = new QVBoxLayout(this);
    auto* descRow = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Description :"), this);
    label->setBuddy(m_desc);
    m_desc->setObjectName(QString::number(IdcDesc));
    // The limit is the size of the database column, so that the typed text fits the record.
    LimitTextField(m_desc, CSbvStdsDBMgr::Get().ColumnSize(CSbvStdsDBMgr::StdLayers, QStringLiteral("Desc")));
    m_desc->setMinimumWidth(240);
    descRow->addWidget(label);
    descRow->addWidget(m_desc, 1);
    outer->addLayout(descRow);
    m_user = AddLayerSettingRadios(this, outer, false);
    m_dwg = AddLayerSettingRadios(this, outer, true);
    for (QAbstractButton* radio : m_dwg->buttons())
        radio->setEnabled(withDwgState);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    outer->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgLayerMnt::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgLayerMnt::reject);
    // The description is the standard's; the visibility is the user's own.
    m_desc->setEnabled(MayEditStdLayers());
    // Gives each group a checked radio from the start. Without one checkedId() is -1, which accept
    // would read as "Hide" and "Follow user setting". It needs both groups, so it comes after they
    // are made.
    SetLayer(m_layer);
}

CDlgLayerMnt::~CDlgLayerMnt() = default;

QWidget* CDlgLayerMnt::GetCtrl(int id) const { return findChild<QWidget*>(QString::number(id)); }

void CDlgLayerMnt::SetLayer(const CRLayer& layer)
{
    // The whole layer is kept, so that fields without a control, such as the ID, come back
    // unchanged from GetLayer.
    m_layer = layer;
    m_desc->setText(layer.Desc);
    m_user->button(layer.DfltVis ? IdcUserShow : IdcUserHide)->setChecked(true);
    // Any value other than Shown or Hidden selects "Follow user setting", and accept then stores
    // it as AsDefault.
    const int dwg = layer.DwgVis == CRLayer::Shown ? IdcDwgShow : layer.DwgVis == CRLayer::Hidden ? IdcDwgHide : IdcDwgDflt;
    m_dwg->button(dwg)->setChecked(true);
}

void CDlgLayerMnt::accept()
{
    const QString desc = m_desc->text();
    if (desc.isEmpty()) {
        RMessageBox(QStringLiteral("Description required"), MB_OK, {}, this);
        m_desc->setFocus();
        return;
    }
    m_layer.Desc = desc;
    m_layer.DfltVis = m_user->checkedId() == IdcUserShow ? 1 : 0;
    switch (m_dwg->checkedId()) {
    case IdcDwgShow: m_layer.DwgVis = CRLayer::Shown; break;
    case IdcDwgHide: m_layer.DwgVis = CRLayer::Hidden; break;
    default: m_layer.DwgVis = CRLayer::AsDefault; break;
    }
    QDialog::accept();
}

std::unique_ptr<CRLayer> CDlgLayerMnt::AddNewLayer(QWidget* parent)
{
    CDlgLayerMnt dlg(parent, false);
    if (dlg.exec() != QDialog::Accepted)
        return nullptr;
    // A copy on the heap, because the dialog's own layer ends with this function. AddLayer works
    // on this copy, whose ID is used below to find the layer again.
    auto layer = std::make_unique<CRLayer>(dlg.GetLayer());
    CSbvStdsDBMgr& stds = CSbvStdsDBMgr::Get();
    QString message;
    if (!stds.AddLayer(*layer, &message)) {
        ShowStdsMessage(message, parent);
        return nullptr;
    }
    // No list of layers stores the choice later: "Hide" is kept now.
    if (layer->DfltVis == 0) {
        // The defaults are saved as a whole list, so the layers are read again with the new one
        // among them, its entry is set to hidden, and all are written back.
        CRLayerArray all;
        const QString noDwg;
        stds.ListLayers(all, &noDwg);
        if (CRLayer* stored = FindLayerById(all, layer->ID))
            stored->DfltVis = 0;
        SaveDefaultLayers(all);
    }
    return layer;
}
