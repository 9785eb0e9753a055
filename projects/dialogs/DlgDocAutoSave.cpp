// The question whether an unsaved drawing goes into the project.
#include "projects/dialogs/DlgDocAutoSave.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/wintypes.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Asks whether an unsaved drawing goes into the project and ends with the Windows-style codes
// IDYES, IDNO or IDCANCEL as the dialog's result. The constructor sets the check box from the
// preferences, and Answer writes it back before closing.
CDlgDocAutoSave::CDlgDocAutoSave(const QString& desc, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Save Drawing as Part of Project"));
    setObjectName(QString::number(Idd));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Do you want to save this drawing as part of the project?"), this));
    m_desc = new QLineEdit(desc, this);
    m_desc->setObjectName(QString::number(IdcDesc));
    m_desc->setReadOnly(true);
    layout->addWidget(m_desc);
    m_askAll = new QCheckBox(QStringLiteral("Ask this question for all un-saved drawings"), this);
    m_askAll->setObjectName(QString::number(IdcAskAll));
    // Stays 0 when there are no preferences, which leaves the box ticked and the question being
    // asked.
    int skip = 0;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadBool(RPref::AskToSaveSkip, skip);
    m_askAll->setChecked(!skip);
    layout->addWidget(m_askAll);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel, this);
    connect(buttons->button(QDialogButtonBox::Yes), &QPushButton::clicked, this, [this] { Answer(IDYES); });
    connect(buttons->button(QDialogButtonBox::No), &QPushButton::clicked, this, [this] { Answer(IDNO); });
    // reject is virtual, so this runs the override below and not the base version.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

CDlgDocAutoSave::~CDlgDocAutoSave() = default;

void CDlgDocAutoSave::Answer(int answer)
{
    // A code other than Yes or No counts as Cancel and leaves before the preference is written.
    if (answer != IDYES && answer != IDNO) {
        reject();
        return;
    }

    // Without preferences the choice is not kept, but the answer still stands.
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteInt(RPref::AskToSaveSkip, m_askAll->isChecked() ? 0 : 1);
    done(answer);
}

// Ends with IDCANCEL in place of QDialog::Rejected, so callers compare with one set of codes.
void CDlgDocAutoSave::reject() { done(IDCANCEL); }
