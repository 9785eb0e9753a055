// The project choice of the add-in.
#include "vrnoExcel/DlgProjSel.h"

#include "foundation/SbvPrefs.h"
#include "model/projects/SbvProj.h"
#include "stores/SbvProjDBMgr.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kPlacement = QStringLiteral("ExcelDlgPos");
}

CDlgProjSel::CDlgProjSel(const QString& projId) : m_projId(projId), m_list(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Select Project"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(m_list, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(280, 300);

    m_list->setSortingEnabled(true);
    if (CSbvProjDBMgr* db = CSbvProjDBMgr::Get(); db && db->IsOpen())
        db->ListProjs(m_projs, false);
    for (size_t i = 0; i < m_projs.size(); ++i) {
        auto* item = new QListWidgetItem(m_projs[i]->Desc, m_list);
        item->setData(Qt::UserRole, qulonglong(i + 1));
        if (m_projs[i]->ProjID.toUtf8() == projId.toUtf8())
            m_list->setCurrentItem(item);
    }
    // The sorted list puts the entry first.
    new QListWidgetItem(QStringLiteral(" (none)"), m_list);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CDlgProjSel::OnSelChange);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        OnSelChange();
        accept();
    });
}

void CDlgProjSel::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Restored once shown, so that the opening keeps its modality.
    if (m_placementKept)
        return;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->RestoreWndPlace(kPlacement, this, TRUE);
    m_placementKept = true;
}

CDlgProjSel::~CDlgProjSel() = default;

void CDlgProjSel::OnSelChange()
{
    const QList<QListWidgetItem*> chosen = m_list->selectedItems();
    if (chosen.isEmpty())
        return;
    const qulonglong index = chosen.first()->data(Qt::UserRole).toULongLong();
    if (index == 0 || index > m_projs.size()) {
        m_desc.clear();
        m_projId.clear();
        m_guid.clear();
        return;
    }
    const CSbvProj& proj = *m_projs[index - 1];
    m_desc = proj.Desc;
    m_projId = proj.ProjID;
    m_guid = proj.Guid;
}

void CDlgProjSel::KeepPlacement()
{
    if (!m_placementKept)
        return;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->SaveWndPlace(kPlacement, this);
}

void CDlgProjSel::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    KeepPlacement();
}

void CDlgProjSel::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    KeepPlacement();
}
