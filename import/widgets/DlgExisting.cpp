/*
 * Shows a multi-select list of a project's drawings and hands back the records behind the selected
 * rows. The constructor loads the records, then adds a row only for a drawing whose file exists,
 * keeping row numbers and m_shown in step so that Checked can go from row to record.
 */
#include "import/widgets/DlgExisting.h"

#include "foundation/PrefNames.h"
#include "import/widgets/VrnoDlg.h"

#include "foundation/PathFns.h"
#include "stores/SbvProjDBMgr.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CVrnoDlgExisting::CVrnoDlgExisting(const QString& projId, QWidget* parent) : QDialog(parent)
{
    KeepImpPlacement(*this, QString(RPref::ImportDlgExistPos), 3.0, 3.0);
    setWindowTitle(QStringLiteral("Select Project Drawings to Rename"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    layout->addWidget(m_list, 1);
    m_toggle = new QPushButton(QStringLiteral("Select All"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->addButton(m_toggle, QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_toggle, &QPushButton::clicked, this, [this] {
        if (m_list->count() == 0)
            return;
        // The first row alone decides the direction: with row 0 selected and the rest not, a click
        // clears every row.
        const bool select = !m_list->item(0)->isSelected();
        for (int i = 0; i < m_list->count(); ++i)
            m_list->item(i)->setSelected(select);
        m_toggle->setText(select ? QStringLiteral("De-select All") : QStringLiteral("Select All"));
    });
    if (CSbvProjDBMgr* db = CSbvProjDBMgr::Get())
        db->ListDwgTags(m_dwgs, projId, false, false);
    // m_shown gets one pointer per row added, in the same order, so skipped drawings leave no gap.
    // The pointers lead into m_dwgs, which must stay unchanged while they are in use.
    for (const auto& dwg : m_dwgs) {
        const QString file = dwg->DocFile;
        if (!FileExists(file))
            continue;
        auto* item = new QListWidgetItem(dwg->Desc, m_list);
        item->setToolTip(file);
        m_shown.push_back(dwg.get());
    }
    resize(420, 360);
}

std::vector<const CSbvDwgTag*> CVrnoDlgExisting::Checked() const
{
    std::vector<const CSbvDwgTag*> out;
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->isSelected())
            out.push_back(m_shown[size_t(i)]);
    }
    return out;
}
