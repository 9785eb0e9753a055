// The multi-page delete question.
#include "editing/tools/DlgDltMPTko.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Both radio buttons have the dialog as parent, which makes Qt treat them as one exclusive group
// and delete them with the dialog.
CDlgDltMPTko::CDlgDltMPTko(QWidget* parent)
    : QDialog(parent), m_entire(new QRadioButton(QStringLiteral("Delete the entire measurement"), this)),
      m_selected(new QRadioButton(QStringLiteral("Delete the points currently selected"), this))
{
    setWindowTitle(QStringLiteral("Delete Multi-page Measurment"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_entire);
    layout->addWidget(m_selected);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    // The button belongs to the box; the pointer is kept so that the two handlers below can enable
    // it.
    m_ok = buttons->button(QDialogButtonBox::Ok);
    // Nothing is chosen at first: OK waits for a choice.
    m_ok->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The clicked signal comes from a user's click, not from setChecked, so checking a button in
    // code leaves m_choice and OK as they were. A choice made before Cancel stays in m_choice, so
    // a caller has to look at the dialog's result first.
    connect(m_entire, &QRadioButton::clicked, this, [this] {
        m_choice = ChoiceEntire;
        m_ok->setEnabled(true);
    });
    connect(m_selected, &QRadioButton::clicked, this, [this] {
        m_choice = ChoiceSelected;
        m_ok->setEnabled(true);
    });
}
