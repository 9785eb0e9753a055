// The standards security setup dialog.
#include "standards/dialogs/DlgStdSecSetup.h"

#include "foundation/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shows a standards lock's settings and writes them back on OK. The constructor reads the flags
// from the CSbvStdSec the caller passes by reference, so that lock must outlive the dialog. Until
// OK the edits stay in the controls, and Cancel leaves the lock's flags and password as they were.
// One table, kBoxes, drives both the building of the check boxes and the reading back in accept(),
// which then updates and saves the lock.
struct RProtectBox {
    CSbvStdSec::Kind kind;
    int id;
    const char* text;
};

// In the order the dialog shows them.
const RProtectBox kBoxes[] = {
    {CSbvStdSec::Traces, 1436, "Protect Traces"},
    {CSbvStdSec::Scales, 1437, "Protect Scales"},
    {CSbvStdSec::Extensions, 1438, "Protect Extensions"},
    {CSbvStdSec::BidCodes, 1439, "Protect Bid Codes"},
    {CSbvStdSec::Layers, 1440, "Protect Layers"},
    {CSbvStdSec::PtSymbols, 1441, "Protect Point Symbols"},
    {CSbvStdSec::Categories, 1442, "Protect Work Breakdown Categories"},
};

}  // namespace

CDlgStdSecSetup::CDlgStdSecSetup(CSbvStdSec& lock, QWidget* parent) : QDialog(parent), m_lock(lock)
{
    setWindowTitle(QStringLiteral("Standards Security Setup Window"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_password = new QLineEdit(this);
    m_password->setObjectName(QString::number(IdcPassword));
    m_password->setEchoMode(QLineEdit::Password);
    auto* label = new QLabel(QStringLiteral("Security Password :"), this);
    label->setBuddy(m_password);
    m_show = new QCheckBox(QStringLiteral("Show"), this);
    m_show->setObjectName(QString::number(IdcShow));
    row->addWidget(label);
    row->addWidget(m_password, 1);
    row->addWidget(m_show);
    layout->addLayout(row);
    for (const RProtectBox& b : kBoxes) {
        auto* box = new QCheckBox(QString::fromLatin1(b.text), this);
        box->setObjectName(QString::number(b.id));
        box->setChecked(m_lock.GetFlag(b.kind));
        // Stored by kind, not by row, because accept() and GetProtect() look the box up by kind
        // whatever order kBoxes shows them in.
        m_protect[b.kind] = box;
        layout->addWidget(box);
    }
    m_temp = new QPushButton(QStringLiteral("Generate Temp Password"), this);
    m_temp->setObjectName(QString::number(IdcTempPassword));
    // Keeps Enter from pressing this button while the user is typing in the password edit.
    m_temp->setAutoDefault(false);
    layout->addWidget(m_temp);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(new QLabel(QStringLiteral("Press F1 for Help"), this));
    layout->addWidget(buttons);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    // The lock keeps only the password's hash, so the edit starts empty; left empty, the
    // password stays as it is.
    if (m_lock.HasPassword())
        m_password->setPlaceholderText(QStringLiteral("(unchanged)"));
    connect(m_show, &QCheckBox::toggled, this, &CDlgStdSecSetup::OnShowPassword);
    connect(m_temp, &QPushButton::clicked, this, &CDlgStdSecSetup::OnGenerateTempPassword);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgStdSecSetup::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgStdSecSetup::reject);
    m_ok->setFocus();
}

CDlgStdSecSetup::~CDlgStdSecSetup() = default;

void CDlgStdSecSetup::OnShowPassword()
{
    m_password->setEchoMode(m_show->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
    m_password->update();
}

void CDlgStdSecSetup::OnGenerateTempPassword()
{
    // The temporary password is made from the text in the edit, not from a stored password, which
    // the lock has only as a hash. An empty result ends the command without a message.
    const QString temp = m_lock.MakeTempPassword(m_password->text());
    if (temp.isEmpty())
        return;
    const QString text = QString::asprintf("The temporary password is \"%s\"\nDo you want to copy it to the clipboard?",
                                           temp.toUtf8().constData());
    if (RMessageBox(text, MB_YESNO, QString(), this) == IDYES)
        QApplication::clipboard()->setText(temp);
}

void CDlgStdSecSetup::accept()
{
    const QString password = m_password->text();
    // An empty edit has two meanings. With a password already set it means "keep it"; with none
    // set it means "no protection", which the user has to confirm. Any answer but Yes leaves the
    // dialog open with nothing written to the lock.
    const bool keep = password.isEmpty() && m_lock.HasPassword();
    if (password.isEmpty() && !keep
        && RMessageBox(QStringLiteral("You haven't specified a password.\nThat means NO standards will be protected.\n\n"
                                      "Is that what you intended?"),
                       MB_YESNO, QString(), this)
               != IDYES)
        return;
    // Writing starts here, after the last point where the user can back out.
    for (const RProtectBox& b : kBoxes)
        m_lock.SetFlag(b.kind, m_protect[b.kind]->isChecked());
    // When the old password is kept, SetPassword must be skipped, or the empty text would be
    // handed over in its place.
    if (!keep)
        m_lock.SetPassword(password);
    m_lock.UpdateOpen();
    m_lock.Save(true);
    QDialog::accept();
}
