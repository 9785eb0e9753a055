// The description dialog of a pattern.
#include "search/mgr/DlgPSrchRename.h"

#include "model/search/PSrchPatDef.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Edits one pattern's description in a single text field. The constructor fills in the present
// text and selects it; OK reaches accept(), which writes the field into the pattern held by
// reference and then hands that pattern to the save callback. Cancel leaves the pattern as it was.
// The pattern must outlive the dialog.
CDlgPSrchRename::CDlgPSrchRename(CPSrchPatDef& pattern, std::function<void(CPSrchPatDef&)> save, QWidget* parent)
    : QDialog(parent), m_pattern(pattern), m_save(std::move(save))
{
    setWindowTitle(QStringLiteral("Enter Pattern Description"));
    setObjectName(QStringLiteral("DlgPSrchRename"));
    m_edit = new QLineEdit(pattern.GetDesc(), this);
    m_edit->setObjectName(QStringLiteral("Description"));
    m_edit->selectAll();
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Description :"), this));
    row->addWidget(m_edit, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    resize(360, 0);
    m_edit->setFocus();
}

void CDlgPSrchRename::accept()
{
    // Stored before the callback runs, because the callback gets the pattern and not the text.
    m_pattern.Desc = m_edit->text();
    if (m_save)
        m_save(m_pattern);
    QDialog::accept();
}
