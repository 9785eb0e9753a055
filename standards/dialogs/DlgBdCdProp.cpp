// The bid-code properties dialog and the adding of a new standard bid code.
#include "standards/dialogs/DlgBdCdProp.h"

#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/widgets/BidCodeList.h"
#include "foundation/widgets/TextLimit.h"
#include "model/records/StdsFmt.h"
#include "standards/SbvStdSec.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/DlgLayerMnt.h"
#include "foundation/widgets/WndPlaceKeeper.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

// Edits one bid code and, for a new one, sees to its way into the standards. The dialog itself
// stores nothing: accept checks the fields and leaves the result in m_code and m_desc, and the
// caller does the writing. AddNewStdBidCode is such a caller: it runs the dialog, writes the code
// to the database, then hands it to the array and shows it in the list. SetRecord decides between
// a new code and an existing one, of which only the description can change.
bool MayEditStdBidCodes()
{
    const CSbvStdSec* lock = CSbvStdSec::Current();
    // Without a lock object, editing is allowed.
    return !lock || !lock->IsProtected(CSbvStdSec::BidCodes);
}

CDlgBdCdProp::CDlgBdCdProp(QWidget* parent) : QDialog(parent), m_codeEdit(new QLineEdit(this)), m_descEdit(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Bid Code Properties"));
    m_codeEdit->setObjectName(QString::number(IdcCode));
    m_descEdit->setObjectName(QString::number(IdcDesc));
    CSbvStdsDBMgr& stds = CSbvStdsDBMgr::Get();
    LimitTextField(m_codeEdit, stds.ColumnSize(CSbvStdsDBMgr::StdBidCodes, QStringLiteral("BidCode")), CodeMax);
    LimitTextField(m_descEdit, stds.ColumnSize(CSbvStdsDBMgr::StdBidCodes, QStringLiteral("Desc")), DescMax);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Bid Code :"), this), 0, 0);
    grid->addWidget(m_codeEdit, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Description :"), this), 1, 0);
    grid->addWidget(m_descEdit, 1, 1, 1, 2);
    auto* help = new QLabel(QStringLiteral("Codes are checked against the bid-code preferences."), this);
    grid->addWidget(help, 2, 0, 1, 2, Qt::AlignLeft | Qt::AlignBottom);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(box, 2, 2, Qt::AlignRight | Qt::AlignBottom);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    resize(460, 140);
    new CRWndPlaceKeeper(this, RPref::DlgBdCdProp_WndPlace);
    connect(box, &QDialogButtonBox::accepted, this, &CDlgBdCdProp::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CDlgBdCdProp::reject);
    // On a protected computer the dialog still opens for viewing but can only be cancelled.
    box->button(QDialogButtonBox::Ok)->setEnabled(MayEditStdBidCodes());
    // Starts as a new code; a caller that edits an existing one calls SetRecord again before exec.
    SetRecord(nullptr);
}

CDlgBdCdProp::~CDlgBdCdProp() = default;

QWidget* CDlgBdCdProp::GetCtrl(int id) const { return findChild<QWidget*>(QString::number(id)); }

void CDlgBdCdProp::SetRecord(const CRBidCode* code)
{
    m_new = code == nullptr;
    m_code = code ? code->Code : QString();
    m_desc = code ? code->Desc : QString();
    m_codeEdit->setText(m_code);
    m_descEdit->setText(m_desc);
    m_codeEdit->setEnabled(m_new);
    (m_new ? m_codeEdit : m_descEdit)->setFocus();
}

void CDlgBdCdProp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    (m_new ? m_codeEdit : m_descEdit)->setFocus();
}

void CDlgBdCdProp::accept()
{
    // Cut to DescMax first and trimmed afterwards, so no blanks are left at the end where the cut
    // fell.
    const QString desc = m_descEdit->text().left(DescMax).trimmed();
    // The code field is disabled for an existing record, so neither its format nor its uniqueness
    // is checked again.
    if (!m_new) {
        m_desc = desc;
        QDialog::accept();
        return;
    }
    const QString typed = m_codeEdit->text().left(CodeMax);
    QString code;
    QString message;
    if (!ValidateBidCode(typed, code, message)) {
        RMessageBox(message, MB_OK | MB_ICONWARNING, {}, this);
        m_codeEdit->setFocus();
        return;
    }
    CRBidCode stored;
    // The lookup uses the code that ValidateBidCode gave back, not the typed text, so another
    // spelling of a stored code is found as well.
    if (CSbvStdsDBMgr::Get().GetBidCode(code, stored)) {
        RMessageBox(QString::asprintf("Bid code \"%s\" already used with description:\n    %s", qUtf8Printable(code),
                                      qUtf8Printable(stored.Desc)),
                    MB_OK | MB_ICONWARNING, {}, this);
        m_codeEdit->setFocus();
        return;
    }
    m_code = code;
    m_codeEdit->setText(code);
    m_desc = desc;
    QDialog::accept();
}


CRBidCode* AddNewStdBidCode(QWidget* parent, CRBidCodeArray& codes, QListWidget* list)
{
    CDlgBdCdProp dlg(parent);
    if (dlg.exec() != QDialog::Accepted)
        return nullptr;
    auto code = std::make_unique<CRBidCode>(dlg.GetCode(), dlg.GetDesc());
    QString message;
    // The check in accept can be out of date by now, so the add may still fail; then neither the
    // array nor the list is changed.
    if (!CSbvStdsDBMgr::Get().AddBidCode(*code, &message)) {
        // A duplicate made meanwhile by another user, or a server failure, comes without a text.
        ShowStdsMessage(message.isEmpty() ? StdsFmt("Unable to add bid code \"%s\"", code->Code) : message, parent);
        return nullptr;
    }
    // Taken before the move empties the unique_ptr. The array owns the object from then on, and
    // the returned pointer is good only while the array keeps it.
    CRBidCode* added = code.get();
    codes.push_back(std::move(code));
    // The list may sort itself, as the one in the lookup does, so the row comes from the insertion
    // and need not be the last.
    const int row = AddBidCodeToList(*added, list);
    list->setCurrentRow(row);
    list->scrollToItem(list->item(row));
    return added;
}
