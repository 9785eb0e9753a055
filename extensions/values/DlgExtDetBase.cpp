// The detail windows' list of cells, their buttons and their keys.
#include "extensions/values/DlgExtDetBase.h"

#include "extensions/values/ExtDetList.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiRoot.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

// Shows an instance's rows in a modal dialog whose list, rows and copy action come from the
// derived class. CreateRoot puts the list under the root, and LoadContents then fills it and adds
// the button bar, so it needs CreateRoot to have run. GetRows reads the cells back from the list's
// children, not from the instance.
CDlgExtDetBase::CDlgExtDetBase(const QString& caption, const QString& placeKey, QWidget* parent) : m_pParent(parent)
{
    m_strCaption = caption;
    m_strPlaceKey = placeKey;
    m_pPrefs = GetAppPrefs();
    m_nMinWidth = 260;
    m_nMinHeight = 200;
}

CDlgExtDetBase::~CDlgExtDetBase() = default;

void CDlgExtDetBase::CreateRoot()
{
    CRGuiRoot* root = MakeRoot();
    std::unique_ptr<RExtDetList> list = MakeList();
    // Taken before the move, which leaves the unique_ptr empty.
    m_pList = list.get();
    root->AddChild(std::move(list));
}

int CDlgExtDetBase::Run() { return DoModal(CRGuiDlg::PlaceholderId, m_pParent); }

QList<QStringList> CDlgExtDetBase::GetRows() const
{
    QList<QStringList> rows;
    // Before CreateRoot the list pointer is null and the result is empty.
    for (int i = 0; m_pList && i < m_pList->GetCount(); ++i)
        rows << static_cast<const RExtDetRow*>(m_pList->GetChild(i))->Cells();
    return rows;
}

void CDlgExtDetBase::LoadContents()
{
    // Removing from the end keeps the lower indexes valid: three rows go as 2, 1, 0.
    for (int i = m_pList->GetCount() - 1; i >= 0; --i)
        m_pList->RemoveChild(i);
    for (std::unique_ptr<RExtDetRow>& row : MakeRows())
        m_pList->AddChild(std::move(row));
    CRGuiDlg* dlg = GetDialog();
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 4, 8, 8);
    auto* help = new QLabel(QStringLiteral("Press F1 for Help"), dlg);
    help->setObjectName(QStringLiteral("1462"));
    auto* copy = new QPushButton(QStringLiteral("Copy to Clipboard"), dlg);
    copy->setObjectName(QStringLiteral("1433"));
    // Otherwise Enter could press this button while it has the focus.
    copy->setAutoDefault(false);
    auto* ok = new QPushButton(QStringLiteral("OK"), dlg);
    ok->setObjectName(QStringLiteral("IDOK"));
    bar->addWidget(help);
    bar->addWidget(copy);
    bar->addStretch(1);
    bar->addWidget(ok);
    static_cast<QBoxLayout*>(dlg->layout())->addLayout(bar);
    QObject::connect(copy, &QPushButton::clicked, dlg, [this] { CopyToClipboard(); });
    QObject::connect(ok, &QPushButton::clicked, dlg, &QDialog::accept);
    GetRoot()->Relayout();
    ok->setFocus();
}

int CDlgExtDetBase::OnGuiNotify(int code, std::intptr_t)
{
    // The list is read-only, so there is nothing to discard and both keys end as accepted.
    if (code == RGuiCode::Escape || code == RGuiCode::Enter)
        if (CRGuiDlg* dlg = GetDialog())
            dlg->done(QDialog::Accepted);
    return 0;
}
