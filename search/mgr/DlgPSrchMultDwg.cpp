// The several-drawings area choice.
#include "search/mgr/DlgPSrchMultDwg.h"

#include "search/mgr/PSrchAreaList.h"

#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/widgets/WndPlacement.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Offers the searchable areas of a project's drawings in a checkable list and hands back the
// chosen ones. Run collects the rows, marks those searched before, fills the list and runs the
// dialog. The rows in m_rows hold the choice: each list item carries only its index there under
// this role, as rows left out make list positions differ from row numbers. Ticks are written back
// as they change, and accept keeps just the chosen rows for the caller.
constexpr int kRowRole = Qt::UserRole;

}  // namespace

CDlgPSrchMultDwg::CDlgPSrchMultDwg(const std::vector<CPSrchPatDef*>& patterns, QWidget* parent)
    : QDialog(parent), m_patterns(patterns)
{
    setWindowTitle(QStringLiteral("Select Multiple Drawing Areas"));
    setObjectName(QStringLiteral("DlgPSrchMultDwg"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("Areas"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Drawing"), QStringLiteral("Page"), QStringLiteral("Area")});
    m_list->header()->setStretchLastSection(true);
    connect(m_list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        // The check box is in column 0, so changes to other columns say nothing about the choice.
        if (column != 0)
            return;
        const int row = item->data(0, kRowRole).toInt();
        if (row >= 0 && row < int(m_rows.size()))
            m_rows[size_t(row)].chosen = item->checkState(0) == Qt::Checked;
    });
    int hide = 0;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadBool(RPref::PSrchDlgMultDwgHideAll, hide);
    m_hideAll = new QCheckBox(QStringLiteral("Hide \"Entire Drawing\" option when areas exist"), this);
    // Set before the signal is connected, so the stored value does not trigger a Fill while the
    // dialog is still being built.
    m_hideAll->setChecked(hide != 0);
    connect(m_hideAll, &QCheckBox::toggled, this, [this] { Fill(); });

    QDialogButtonBox* buttons = AddSearchButtons(*this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select one or more search areas"), this), 0, Qt::AlignHCenter);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_hideAll);
    layout->addWidget(buttons);
    resize(560, 360);
    KeepWndPlacement(*this, QString(RPref::PSrchDlgMultDwgPos), 0, 0);
}

int CDlgPSrchMultDwg::Run(CSbvProjDBMgr& db, const QString& projId)
{
    m_rows = CollectAreaRows(db, projId, int(m_patterns.size()));
    if (m_rows.empty()) {
        RMessageBox(QStringLiteral("No searchable areas were found.\n\nDrawings cannot be searched until their scale has been set."),
                    MB_OK);
        // Differs from IDCANCEL, so the caller can tell a project without areas from a user who
        // backed out.
        return IDNO;
    }
    for (size_t k = 0; k < m_patterns.size(); ++k)
        MarkSearchedRows(*m_patterns[k], int(k), m_rows);
    Fill();
    m_list->setFocus();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDlgPSrchMultDwg::Fill()
{
    // Keeps the itemChanged handler out while items are built. The check state is set before the
    // row index, and the handler would read the missing index as 0 and write to the first row.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    const bool hide = m_hideAll->isChecked();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const RPSrchAreaRow& row = m_rows[i];
        // Looks only at the next row, so it relies on a whole-page row standing directly before
        // the areas of its page. With rows A/1/whole, A/1/area and B/1/whole, the first is left
        // out and the last stays.
        if (hide && row.areaId.isEmpty() && i + 1 < m_rows.size() && m_rows[i + 1].dwgId == row.dwgId &&
            m_rows[i + 1].page == row.page)
            continue;
        auto* item = new QTreeWidgetItem(m_list, {row.dwgDesc, row.pageText, row.areaName});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, kRowRole, int(i));
        if (std::find(row.searched.begin(), row.searched.end(), true) != row.searched.end())
            item->setIcon(2, PSrchSearchedIcon());
    }
    for (int c = 0; c < 2; ++c)
        m_list->resizeColumnToContents(c);
}

void CDlgPSrchMultDwg::accept()
{
    if (std::none_of(m_rows.begin(), m_rows.end(), [](const RPSrchAreaRow& r) { return r.chosen; })) {
        RMessageBox(QStringLiteral("You haven't selected any areas to search"), MB_OK);
        return;
    }
    // Renumbers the rows, so the indexes held by the list items no longer match; Run must collect
    // and fill again before another use.
    std::erase_if(m_rows, [](const RPSrchAreaRow& r) { return !r.chosen; });
    // Stored on OK only; Cancel leaves the earlier preference as it was.
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteInt(RPref::PSrchDlgMultDwgHideAll, m_hideAll->isChecked() ? 1 : 0);
    QDialog::accept();
}
