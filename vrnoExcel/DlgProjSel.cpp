// The project choice of the add-in.
#include "vrnoExcel/DlgProjSel.h"

#include "foundation/SbvPrefs.h"
#include "model/projects/SbvProj.h"
#include "stores/SbvProjDBMgr.h"
#include "vrnoExcel/widgets/DlgAnchor.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QPushButton>

namespace {
// Lays out the project list and its buttons, fills the list from the open project database and
// hands the choice back in public members. Each project row carries its index in m_projs plus one,
// so rows can be sorted freely while OnSelChange still finds the project. Window events save the
// placement, but only after showEvent has restored the stored one.
const QString kPlacement = QStringLiteral("ExcelDlgPos");
}

CDlgProjSel::CDlgProjSel(const QString& projId)
    : m_projId(projId), m_list(new QListWidget(this)), m_anchors(std::make_unique<CRDlgAnchor>(true))
{
    setWindowTitle(QStringLiteral("Select Project"));
    // The resource's places, in dialog units of the dialog's font.
    const QFontMetrics fm(font());
    // Integer arithmetic, rounding down: with an average character width of 8 and a height of 16,
    // du(63, 164, 50, 14) is x 126, y 328, width 100, height 28.
    const auto du = [&](int x, int y, int w, int h) {
        const int bx = fm.averageCharWidth();
        const int by = fm.height();
        return QRect(x * bx / 4, y * by / 8, w * bx / 4, h * by / 8);
    };
    resize(du(0, 0, 186, 182).size());
    m_list->setGeometry(du(2, 2, 181, 158));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(du(63, 164, 50, 14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(du(119, 164, 50, 14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_anchors->Add(m_list, CRDlgAnchor::SizeX | CRDlgAnchor::SizeY);
    m_anchors->Add(cancel, CRDlgAnchor::MoveX | CRDlgAnchor::MoveY);
    m_anchors->Add(ok, CRDlgAnchor::MoveX | CRDlgAnchor::MoveY);
    m_anchors->Attach(this);

    m_list->setSortingEnabled(true);
    if (CSbvProjDBMgr* db = CSbvProjDBMgr::Get(); db && db->IsOpen())
        db->ListProjs(m_projs, false);
    for (size_t i = 0; i < m_projs.size(); ++i) {
        auto* item = new QListWidgetItem(m_projs[i]->Desc, m_list);
        // Starts at 1 because the " (none)" entry has no data and reads back as 0.
        item->setData(Qt::UserRole, qulonglong(i + 1));
        if (m_projs[i]->ProjID.toUtf8() == projId.toUtf8())
            m_list->setCurrentItem(item);
    }
    // The sorted list puts the entry first.
    new QListWidgetItem(QStringLiteral(" (none)"), m_list);
    // Connected after filling, so preselecting an entry does not run OnSelChange.
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CDlgProjSel::OnSelChange);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        // Double-clicking the preselected row changes no selection, so the fields are filled here
        // before accepting.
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

// Defined here because the header only forward declares the types its unique_ptr members delete.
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
    // Moves and resizes before the restore has finished would overwrite the stored placement with
    // the default one.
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
    m_anchors->OnSize();
    KeepPlacement();
    if (m_placementKept)
        m_anchors->Redraw();
}
