// The breakdown default properties dialog.
#include "standards/dialogs/DlgBrkdnDfltProp.h"

#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/TextEsc.h"
#include "foundation/widgets/TextLimit.h"
#include "model/records/BrkdnMgr.h"
#include "model/records/StdsFmt.h"
#include "foundation/widgets/WndPlaceKeeper.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

// Edits a copy of one breakdown default: SetDflt fills the fields, accept checks them and writes
// them back into the copy, and the caller reads the result with GetDflt. The default itself is not
// stored here; CSbvBrkdnMgr is asked only about case rules and duplicates. An empty ID marks a new
// default, which decides the field focused first and whether an unchanged value may skip the
// duplicate check.
CDlgBrkdnDfltProp::CDlgBrkdnDfltProp(QWidget* parent)
    : QDialog(parent), m_value(new QLineEdit(this)), m_toolTip(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("WBS Default Properties"));
    m_value->setObjectName(QString::number(IdcValue));
    LimitTextField(m_value, 0, ValueMax);
    m_toolTip->setObjectName(QString::number(IdcToolTip));
    LimitTextField(m_toolTip, 0, ToolTipMax);
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Value :"), m_value);
    form->addRow(QStringLiteral("Description/Tool Tip :"), m_toolTip);
    outer->addLayout(form);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    outer->addWidget(box);
    resize(420, 110);
    new CRWndPlaceKeeper(this, RPref::DlgBrkdnDfltProp_WndPlace);
    connect(box, &QDialogButtonBox::accepted, this, &CDlgBrkdnDfltProp::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CDlgBrkdnDfltProp::reject);
}

CDlgBrkdnDfltProp::~CDlgBrkdnDfltProp() = default;

QWidget* CDlgBrkdnDfltProp::GetCtrl(int id) const { return findChild<QWidget*>(QString::number(id)); }

void CDlgBrkdnDfltProp::SetDflt(const CSbvBrkdnDflt& dflt)
{
    m_dflt = dflt;
    m_new = dflt.DfltID.isEmpty();
    m_value->setText(dflt.Value);
    m_toolTip->setText(dflt.ToolTip);
}

void CDlgBrkdnDfltProp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    (m_new ? m_value : m_toolTip)->setFocus();
}

void CDlgBrkdnDfltProp::accept()
{
    const QString value = TrimEnd(m_value->text());
    if (value.isEmpty()) {
        RMessageBox(QStringLiteral("Default value required"), MB_OK, {}, this);
        m_value->setFocus();
        return;
    }
    const QString toolTip = m_toolTip->text().trimmed();
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    const bool caseSpec = mgr.IsCaseSpec(m_dflt.CatID) != 0;
    // An existing default may keep its value, since the lookup would otherwise find the default
    // itself. If case does not count for the category, changing "abc" to "ABC" is the same value
    // too: no lookup, but the new spelling is still taken over below.
    const bool sameValue =
        !m_new && value.compare(m_dflt.Value, caseSpec ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
    if (!sameValue) {
        CSbvBrkdnDflt probe(m_dflt.CatID, value, m_dflt.ProjID);
        if (mgr.LookupDflt(probe) != CSbvBrkdnMgr::DfltNone) {
            RMessageBox(StdsFmt("A default already exists for the value \"%s\"", value), MB_OK, {}, this);
            m_value->setFocus();
            return;
        }
    }
    // The copy changes only after both checks have passed, so a refused OK followed by Cancel
    // leaves it as SetDflt gave it.
    m_dflt.Value = value;
    m_dflt.ToolTip = toolTip;
    QDialog::accept();
}
