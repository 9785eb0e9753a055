// The selection of drawings to download.
#include "online/dnlddlg/DlgDnldSel.h"

#include "foundation/DwgDesc.h"
#include "foundation/PrefNames.h"
#include "foundation/widgets/WndPlaceKeeper.h"
#include "online/dnld/DnldDoc.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Lists the offered documents as checkable rows and, on OK, cuts the caller's vector down to the
// checked ones. A row and its document are tied only by index, so the list must keep the vector's
// order and must not be sorted. The vector is held by reference: it has to outlive the dialog, and
// Cancel leaves it as it was.
CDlgDnldSel::CDlgDnldSel(std::vector<std::unique_ptr<CSbvDnldDoc>>& docs, QWidget* parent) : QDialog(parent), m_docs(docs)
{
    setObjectName(QStringLiteral("DlgDnldSel"));
    setWindowTitle(QStringLiteral("Select Drawings to Download"));
    new CRWndPlaceKeeper(this, RPref::DlgDnldSel_WndPlace);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* all = new QPushButton(QStringLiteral("Select All"));
    all->setObjectName(QStringLiteral("selectAll"));
    auto* none = new QPushButton(QStringLiteral("Clear All"));
    none->setObjectName(QStringLiteral("clearAll"));
    row->addWidget(all);
    row->addWidget(none);
    row->addStretch();
    layout->addLayout(row);
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("drawings"));
    for (const auto& doc : m_docs) {
        QString desc = doc->Title;
        QString folder;
        doc->GetRemoteDir(folder);
        MakeDwgDesc(doc->FileName, folder, desc);
        auto* item = new QListWidgetItem(desc, m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Setting a state is also what makes the check box appear; the flag alone shows none. Rows
        // start unchecked, so OK without a choice leaves an empty vector.
        item->setCheckState(Qt::Unchecked);
    }
    layout->addWidget(m_list);
    layout->addWidget(new QLabel(QStringLiteral("Check the drawings to download.")));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(all, &QPushButton::clicked, this, [this] { SetAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { SetAll(false); });
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgDnldSel::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgDnldSel::reject);
    m_list->setFocus();
    resize(420, 320);
}

void CDlgDnldSel::SetAll(bool checked)
{
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void CDlgDnldSel::accept()
{
    std::vector<std::unique_ptr<CSbvDnldDoc>> kept;
    for (int i = 0; i < m_list->count() && size_t(i) < m_docs.size(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            kept.push_back(std::move(m_docs[size_t(i)]));
    // With three documents and rows 0 and 2 checked, kept holds documents 0 and 2 in that order.
    // The assignment then frees document 1, along with the null slots the moves left behind.
    m_docs = std::move(kept);
    QDialog::accept();
}
