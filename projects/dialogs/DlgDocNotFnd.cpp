// The missing-drawing-file dialog.
#include "projects/dialogs/DlgDocNotFnd.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

// Shows the details of a drawing whose file is missing and offers four exclusive ways to go on.
// The index of a radio button is its Choice value, which GetChoice returns and SetChoice takes.
// The dialog starts on Locate and only reports the choice; carrying it out is left to the caller.
CDlgDocNotFnd::CDlgDocNotFnd(const QString& file, const QString& desc, const QString& folder, const QString& ext,
                             QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Drawing File Does Not Exist"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("The file of this drawing could not be found:"), this));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Drawing :"), new QLabel(desc, this));
    form->addRow(QStringLiteral("File :"), new QLabel(file, this));
    form->addRow(QStringLiteral("Folder :"), new QLabel(folder, this));
    form->addRow(QStringLiteral("Type :"), new QLabel(ext, this));
    layout->addLayout(form);
    // The order must follow the Choice enum, because the loop index becomes the choice number: the
    // last text, at index 3, is MoveFolder.
    const char* const texts[] = {"Locate the drawing file...", "Delete the drawing from the project",
                                 "Do not open the drawing now", "Move the project folder..."};
    for (int n = 0; n < 4; ++n) {
        m_choices[n] = new QRadioButton(QString::fromLatin1(texts[n]), this);
        m_choices[n]->setObjectName(QStringLiteral("Choice%1").arg(n));
        layout->addWidget(m_choices[n]);
    }
    m_choices[Locate]->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

CDlgDocNotFnd::~CDlgDocNotFnd() = default;

int CDlgDocNotFnd::GetChoice() const
{
    for (int n = 0; n < 4; ++n) {
        if (m_choices[n]->isChecked())
            return n;
    }
    return Locate;
}

void CDlgDocNotFnd::SetChoice(int choice)
{
    // A number outside 0 to 3 is ignored and the selection stays as it was. Checking one button
    // unchecks the others, since radio buttons with the same parent exclude each other.
    if (choice >= 0 && choice < 4)
        m_choices[choice]->setChecked(true);
}
