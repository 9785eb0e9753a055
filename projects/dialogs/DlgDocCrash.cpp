// The crash question of a drawing's opening.
#include "projects/dialogs/DlgDocCrash.h"

#include "foundation/PathFns.h"
#include "projects/dialogs/DwgCrashGuard.h"
#include "model/projects/SbvDwgTag.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Decides whether a drawing whose last opening left a crash marker is opened again. CheckDwgCrash
// is the way in: it shows the dialog only for a marked record and turns the chosen radio button
// into its return value and deleteDwg. A button's position in m_actions is its Action value, which
// links the texts, the default and the answer.
QLineEdit* ReadOnlyText(QWidget* parent, int id, const QString& text)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::number(id));
    edit->setReadOnly(true);
    edit->setMinimumWidth(320);
    return edit;
}

}  // namespace

CDlgDocCrash::CDlgDocCrash(const QString& desc, const QString& fileName, const QString& folder, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Drawing Open Caused Crash"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("The last time this drawing was opened the program did not finish opening it."), this));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Drawing :"), ReadOnlyText(this, IdcDesc, desc));
    form->addRow(QStringLiteral("File :"), ReadOnlyText(this, IdcFileName, fileName));
    form->addRow(QStringLiteral("Folder :"), ReadOnlyText(this, IdcFolder, folder));
    layout->addLayout(form);
    // The order has to follow the Action enum, since GetAction returns the position of the checked
    // button.
    const char* const texts[] = {"DON'T open the file", "Delete the drawing from the project",
                                 "Try to open the drawing again"};
    for (int n = 0; n < 3; ++n) {
        // The buttons share the dialog as parent, so Qt lets only one of them be checked.
        m_actions[size_t(n)] = new QRadioButton(QString::fromLatin1(texts[n]), this);
        m_actions[size_t(n)]->setObjectName(QStringLiteral("Action%1").arg(n));
        layout->addWidget(m_actions[size_t(n)]);
    }
    // Pressing OK without choosing leaves the drawing closed.
    m_actions[DontOpen]->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

CDlgDocCrash::~CDlgDocCrash() = default;

void CDlgDocCrash::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Puts the keyboard on the button for leaving the drawing closed each time the dialog is
    // shown.
    m_actions[DontOpen]->setFocus(Qt::OtherFocusReason);
    QApplication::beep();
}

int CDlgDocCrash::GetAction() const
{
    for (int n = 0; n < 3; ++n) {
        if (m_actions[size_t(n)]->isChecked())
            return n;
    }
    // With no button checked the answer is not to open.
    return DontOpen;
}

QRadioButton* CDlgDocCrash::GetActionButton(int action) const
{
    return action >= 0 && action < 3 ? m_actions[size_t(action)] : nullptr;
}

bool CheckDwgCrash(const CSbvDwgTag& record, bool& deleteDwg, QWidget* parent)
{
    // Cleared first, so that the early returns cannot leave an old value with the caller.
    deleteDwg = false;
    // A record without an id has no marker to look up, so it opens without a question.
    if (record.DocID.isEmpty() || !CSbvDwgCrashGuard::IsMarked(record.DocID))
        return true;
    // A copy, because the path is cut in place and the record must stay as it is.
    QString folder = record.DocFile;
    StripPathName(folder);
    CDlgDocCrash dialog(record.Desc, GetPathFileName(record.DocFile), folder, parent);
    // Cancel neither opens nor deletes the drawing.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    switch (dialog.GetAction()) {
    case CDlgDocCrash::TryAgain: return true;
    // Returns false as well: a drawing that is to be deleted must not be opened first.
    case CDlgDocCrash::DeleteDwg: deleteDwg = true; return false;
    default: return false;
    }
}
