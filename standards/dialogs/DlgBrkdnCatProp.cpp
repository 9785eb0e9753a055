
// The breakdown category properties dialog.
#include "standards/dialogs/DlgBrkdnCatProp.h"

#include "foundation/MsgBox.h"
#include "foundation/widgets/TextLimit.h"
#include "standards/SbvStdSec.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Edits a private copy of one category, tying each check box to a flag through a table of control
// ID, label and pointer to member. The constructor builds the boxes from that table, SetCat fills
// them and accept reads them back, so the three always cover the same flags. Nothing is stored
// here: after OK the caller takes the category from GetCat and passes it to the manager. Controls
// are found by their object name, which is the ID as text.
struct RFlagBox {
    int id;
    const char* label;
    int CSbvBrkdnCat::*flag;
};

// The order here is the order of the rows in the form. SetCat and accept cast the control of each
// ID to QCheckBox, so an ID must not be shared with another kind of control.
const RFlagBox kFlags[] = {{CDlgBrkdnCatProp::IdcCaseSpec, "Upper/Lower Case Matters :", &CSbvBrkdnCat::CaseSpec},
                           {CDlgBrkdnCatProp::IdcLocked, "Lock Globally :", &CSbvBrkdnCat::Locked},
                           {CDlgBrkdnCatProp::IdcProjLock, "Lock for Current Project :", &CSbvBrkdnCat::ProjLock},
                           {CDlgBrkdnCatProp::IdcNewProj, "Use for NEW Projects :", &CSbvBrkdnCat::NewProj},
                           {CDlgBrkdnCatProp::IdcProjUsed, "Use for Current Project :", &CSbvBrkdnCat::ProjUsed}};

}  // namespace

bool MayEditBrkdnCats()
{
    const CSbvStdSec* lock = CSbvStdSec::Current();
    // Without a lock object, editing is allowed.
    return !lock || !lock->IsProtected(CSbvStdSec::Categories);
}

CDlgBrkdnCatProp::CDlgBrkdnCatProp(QWidget* parent)
    : QDialog(parent), m_desc(new QLineEdit(this)), m_maxLen(new QSpinBox(this)), m_minPrompt(new QSpinBox(this))
{
    setWindowTitle(QStringLiteral("Work Breakdown Category Properties"));
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_desc->setObjectName(QString::number(IdcDesc));
    LimitTextField(m_desc, 0, DescMax);
    form->addRow(QStringLiteral("Description :"), m_desc);
    m_maxLen->setObjectName(QString::number(IdcMaxLen));
    // A spin box pulls values into its range: a stored length of 0 would show as 1 and one of 100
    // as 80, and OK would then keep the shown value.
    m_maxLen->setRange(1, 80);
    form->addRow(QStringLiteral("Maximum Length  :"), m_maxLen);
    m_minPrompt->setObjectName(QString::number(IdcMinPrompt));
    m_minPrompt->setRange(1, 10);
    form->addRow(QStringLiteral("Minimum Prompt Characters :"), m_minPrompt);
    for (const RFlagBox& flag : kFlags) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QString::number(flag.id));
        form->addRow(QString::fromLatin1(flag.label), box);
    }
    for (const auto& [id, label] : {std::pair{int(IdcId), "Internal Identifier :"}, std::pair{int(IdcGuid), "GUID Identifier :"}}) {
        auto* shown = new QLineEdit(this);
        shown->setObjectName(QString::number(id));
        shown->setReadOnly(true);
        form->addRow(QString::fromLatin1(label), shown);
    }
    outer->addLayout(form);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    outer->addWidget(box);
    box->button(QDialogButtonBox::Ok)->setEnabled(MayEditBrkdnCats());
    connect(box, &QDialogButtonBox::accepted, this, &CDlgBrkdnCatProp::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CDlgBrkdnCatProp::reject);
    // Shows the default-made category. It has to come after the loops above, because SetCat finds
    // the boxes and the read-only fields by name and uses them without a null check.
    SetCat(m_cat);
    m_desc->setFocus();
}

CDlgBrkdnCatProp::~CDlgBrkdnCatProp() = default;

QWidget* CDlgBrkdnCatProp::GetCtrl(int id) const { return findChild<QWidget*>(QString::number(id)); }

void CDlgBrkdnCatProp::SetCat(const CSbvBrkdnCat& cat)
{
    // The whole record is kept, so the ID and the GUID, which accept never touches, come back
    // unchanged from GetCat.
    m_cat = cat;
    m_desc->setText(cat.Desc);
    m_maxLen->setValue(cat.MLen);
    m_minPrompt->setValue(cat.PLen);
    for (const RFlagBox& flag : kFlags)
        static_cast<QCheckBox*>(GetCtrl(flag.id))->setChecked(cat.*flag.flag != 0);
    static_cast<QLineEdit*>(GetCtrl(IdcId))->setText(cat.ID);
    static_cast<QLineEdit*>(GetCtrl(IdcGuid))->setText(cat.Guid);
}

void CDlgBrkdnCatProp::accept()
{
    const QString desc = m_desc->text().trimmed();
    // Blanks alone count as no description; m_cat is still unchanged when the dialog stays open
    // here.
    if (desc.isEmpty()) {
        RMessageBox(QStringLiteral("Category description required"), MB_OK, {}, this);
        m_desc->setFocus();
        return;
    }
    m_cat.Desc = desc;
    m_cat.MLen = m_maxLen->value();
    m_cat.PLen = m_minPrompt->value();
    // Flags are written back as exactly 1 or 0, whatever nonzero value was loaded.
    for (const RFlagBox& flag : kFlags)
        m_cat.*flag.flag = static_cast<QCheckBox*>(GetCtrl(flag.id))->isChecked() ? 1 : 0;
    QDialog::accept();
}
