// The detail windows' list of cells, their buttons and their keys.
#include "extensions/values/DlgExtDetBase.h"

#include "foundation/SbvPrefs.h"
#include "guikit/GuiCont.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// One read-only row of cells.
class RExtDetRow : public CRGuiCont {
public:
    explicit RExtDetRow(QStringList cells) : m_cells(std::move(cells)) {}
    void SetSize(int width, int) override
    {
        m_cx = width;
        m_cy = FieldHeight();
    }
    void Paint(const RECT&) override
    {
        auto* list = dynamic_cast<CRGuiListMC*>(m_pParent);
        if (!m_pRoot || !list)
            return;
        const RECT r = GetRect();
        m_pRoot->FillRect(r, m_pRoot->m_colors[CRGuiRoot::ClrBackground]);
        for (int i = 0; i < m_cells.size() && i < list->GetColumnCount(); ++i)
            list->DrawCell(i, r, m_cells[i]);
    }

    QStringList m_cells;
};

}  // namespace

CDlgExtDetBase::CDlgExtDetBase(const QString& caption, const QString& placeKey, const QStringList& headings,
                               const std::vector<double>& shares, QWidget* parent)
    : m_headings(headings), m_shares(shares), m_pParent(parent)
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
    m_pList = root->AddNew<CRGuiListMC>(int(m_headings.size()));
    for (int i = 0; i < m_headings.size(); ++i)
        m_pList->SetColumn(i, i == 0 ? JUSTIFY_LEFT : JUSTIFY_RIGHT, i < int(m_shares.size()) ? m_shares[size_t(i)] : 0.0,
                           m_headings[i], i > 0);
}

int CDlgExtDetBase::Run() { return DoModal(CRGuiDlg::PlaceholderId, m_pParent); }

QList<QStringList> CDlgExtDetBase::GetRows() const
{
    QList<QStringList> rows;
    for (int i = 0; m_pList && i < m_pList->GetCount(); ++i)
        rows << static_cast<const RExtDetRow*>(m_pList->GetChild(i))->m_cells;
    return rows;
}

void CDlgExtDetBase::LoadContents()
{
    for (int i = m_pList->GetCount() - 1; i >= 0; --i)
        m_pList->RemoveChild(i);
    for (const QStringList& cells : MakeRows())
        m_pList->AddChild(std::make_unique<RExtDetRow>(cells));
    CRGuiDlg* dlg = GetDialog();
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 4, 8, 8);
    auto* help = new QLabel(QStringLiteral("Press F1 for Help"), dlg);
    help->setObjectName(QStringLiteral("1462"));
    auto* copy = new QPushButton(QStringLiteral("Copy to Clipboard"), dlg);
    copy->setObjectName(QStringLiteral("1433"));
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
    if (code == RGuiCode::Escape || code == RGuiCode::Enter)
        if (CRGuiDlg* dlg = GetDialog())
            dlg->done(QDialog::Accepted);
    return 0;
}
