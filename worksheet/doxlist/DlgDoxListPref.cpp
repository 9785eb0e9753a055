// The measurement list's preferences dialog.
#include "worksheet/doxlist/DlgDoxListPref.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialogButtonBox>

// Holds two flags purely as check-box states: SetFlags puts them in, HeadingRow and TotalText read
// them back, and nothing here loads or stores them. Ok and Cancel just end the dialog with the
// matching result, so a caller has to test that result before taking the flags over. The widgets
// are children of the dialog and are deleted with it.
CDlgDoxListPref::CDlgDoxListPref(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Measurement List Preferences"));
    auto* layout = new QVBoxLayout(this);
    m_heading = new QCheckBox(QStringLiteral("Include heading row in drag and copy"), this);
    m_heading->setObjectName(QStringLiteral("1436"));
    m_total = new QCheckBox(QStringLiteral("Include \"Total\" in total descriptions"), this);
    m_total->setObjectName(QStringLiteral("1437"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_heading);
    layout->addWidget(m_total);
    layout->addWidget(buttons);
}

void CDlgDoxListPref::SetFlags(bool headingRow, bool totalText)
{
    // Without this call both boxes start unchecked.
    m_heading->setChecked(headingRow);
    m_total->setChecked(totalText);
}

bool CDlgDoxListPref::HeadingRow() const { return m_heading->isChecked(); }
bool CDlgDoxListPref::TotalText() const { return m_total->isChecked(); }
