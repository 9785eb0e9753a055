// The layer picker.
#include "standards/dialogs/DlgLayerList.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/LayerCombo.h"
#include "standards/dialogs/TraceStyleCtls.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

// Lets the user pick one standard layer with OK or a double click. The constructor reads the
// layers, the first show fills the list and selects the preset one, and accept keeps the chosen
// layer for GetSelectedId. SetLayerId and SetAtCursor therefore have to be called before the first
// show. The chosen layer is a pointer into m_layers and lives no longer than the dialog.
CDlgLayerList::CDlgLayerList(QWidget* parent) : QDialog(parent), m_list(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Select a Layer"));
    m_list->setObjectName(QString::number(IdcList));
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_list, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Press F1 for Help"), this), 1, 0, Qt::AlignLeft | Qt::AlignBottom);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(buttons, 1, 1);
    grid->setRowStretch(0, 1);
    resize(280, 320);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgLayerList::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgLayerList::reject);
    // A double click chooses as OK does.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CDlgLayerList::accept);
    CSbvStdsDBMgr::Get().ListLayers(m_layers);
}

CDlgLayerList::~CDlgLayerList()
{
    // The entries point at the layers.
    m_list->clear();
}

void CDlgLayerList::SetLayerId(const QString& id) { m_preselect = id; }

void CDlgLayerList::SetAtCursor(bool atCursor)
{
    m_atCursor = atCursor;
    if (atCursor)
        m_cursor = CursorPos();
}

QString CDlgLayerList::GetSelectedId() const { return m_selected ? m_selected->ID : QString(); }

void CDlgLayerList::showEvent(QShowEvent* event)
{
    if (!m_placeReady) {
        FillLayerList(m_layers, m_list);
        SelectListByData(m_list, m_preselect.isEmpty() ? nullptr : FindLayerById(m_layers, m_preselect));
        if (m_atCursor) {
            // The size comes first, because keeping the dialog on the monitor depends on it.
            GetAppPrefs()->ReadWndSize(RPref::LayerList_WndPlace, m_cursor.x, m_cursor.y, this, TRUE);
            PlaceWindowAt(this, m_cursor);
        }
    }
    QDialog::showEvent(event);
    // Set last, so that sizes from the constructor or from the restore above are not written as
    // the user's choice, and so that a later show does not fill the list again.
    m_placeReady = true;
}

void CDlgLayerList::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (m_placeReady)
        GetAppPrefs()->WriteWndSize(RPref::LayerList_WndPlace, this);
}

void CDlgLayerList::accept()
{
    m_selected = GetLayerListSel(m_list);
    // Without a layer OK ends as Cancel does, so an accepted dialog has m_selected set.
    if (m_selected)
        QDialog::accept();
    else
        reject();
}
