// The negative-area warning dialog.
#include "editing/editor/DlgNegWarn.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

// Builds a warning with one OK button and a check box that starts ticked. The dialog neither reads
// nor saves the setting: its user sets the box through SetShowAgain and asks GetShowAgain for the
// choice.
CDlgNegWarn::CDlgNegWarn(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Negative Area Warning"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("The area of this measurement is negative: its points were digitized "
                                                "counter-clockwise."),
                                 this));
    m_showAgain = new QCheckBox(QStringLiteral("Display this warning for negative areas"), this);
    m_showAgain->setChecked(true);
    layout->addWidget(m_showAgain);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // The box keeps its state after the dialog closes, so it can be read once the dialog has
    // returned.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

void CDlgNegWarn::SetShowAgain(bool flag) { m_showAgain->setChecked(flag); }

bool CDlgNegWarn::GetShowAgain() const { return m_showAgain->isChecked(); }
