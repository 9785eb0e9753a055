// The PLN file registration dialog.
#include "online/mhcdlg/DlgMHCPln.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/online/PlnFile.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

// Asks whether PLN files should be handled by this program and stores both the answer and whether
// to ask again. ShowPlnFileDlg checks the preferences first and leaves without a dialog when a
// handling is already set or the prompt is switched off. The class only holds the widgets; reading
// and writing preferences is left to the free functions.
CDlgMHCPln::CDlgMHCPln(bool showAgain, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgMHCPln"));
    setWindowTitle(QStringLiteral("PLN File Registration"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Use Corvada to handle PLN files?")));
    m_showAgain = new QCheckBox(QStringLiteral("Display this dialog when opening PLN files"));
    m_showAgain->setObjectName(QStringLiteral("showAgain"));
    m_showAgain->setChecked(showAgain);
    layout->addWidget(m_showAgain);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool CDlgMHCPln::GetShowAgain() const { return m_showAgain->isChecked(); }

bool IsPlnHandled()
{
    CSbvPrefs* prefs = GetAppPrefs();
    return prefs && GetPlnFileHandling(*prefs) != 0;
}

void ShowPlnFileDlg(QWidget* parent)
{
    CSbvPrefs* prefs = GetAppPrefs();
    int show = 1;
    // The stored value suppresses the prompt only when ReadInt returns true and show is 0; a false
    // return lets the dialog appear.
    if (!prefs || GetPlnFileHandling(*prefs) != 0 || (prefs->ReadInt(RPref::PlnFile_ShowDlg, show) && show == 0))
        return;
    CDlgMHCPln dialog(true, parent);
    if (dialog.exec() == QDialog::Accepted)
        SetPlnFileHandling(*prefs, true);
    // Reached after No and Escape as well as Yes, so clearing the box and choosing No ends the
    // prompts while the handling stays unset.
    prefs->WriteInt(RPref::PlnFile_ShowDlg, dialog.GetShowAgain() ? 1 : 0);
}
