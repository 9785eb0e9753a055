// The not-to-scale lengths window: its rows from the point groups, OK with the check of invalid
// rows, the hand-over to the editor, and the placement and column state it keeps.
#include "worksheet/nts/DlgNTS.h"

#include "drawing/window/DwgWndHooks.h"
#include "editing/actions/ActTkoProps.h"
#include "editing/editor/DoxEdHooks.h"
#include "editing/editor/SbvDoxEd.h"
#include "foundation/MsgBox.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiCnfgPrefs.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDoxTko.h"
#include "worksheet/nts/GuiListNTS.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Placement and column borders are stored under separate keys. The second is only a prefix: the
// element tree appends its own parts, which gives DlgNTS/Gui/Root/ListNTS/Pcnt for the borders.
const QString kPlaceKey = QStringLiteral("DlgNTS/WndPlace");
const QString kGuiKey = QStringLiteral("DlgNTS/Gui");

void SetDlgOpen(bool set)
{
    // The drawing window may not have installed its hook, as in tests; the call then does nothing.
    if (const auto& hook = GetDwgWndHooks().setDlgOpen)
        hook(set, RDlgMaskBits::DlgNotToScale);
}

}  // namespace

CDlgNTS::CDlgNTS(CSbvDoxEd* editor, const CSbvDoxTko& tko, QWidget* parent)
    : QDialog(parent), m_editor(editor), m_owner(parent), m_tko(&tko)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Enter Not To Scale Lengths"));
    setObjectName(QStringLiteral("DlgNTS"));
    setWindowIcon(QApplication::windowIcon());
    SetDlgOpen(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    m_root = new CRGuiRoot(this);
    m_root->setObjectName(QStringLiteral("1475"));
    m_list = m_root->AddNew<CRGuiListNTS>();
    layout->addWidget(m_root, 1);

    auto* bar = new QHBoxLayout;
    auto* help = new QLabel(QStringLiteral("Press F1 for Help"), this);
    help->setObjectName(QStringLiteral("1462"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    connect(ok, &QPushButton::clicked, this, &CDlgNTS::accept);
    connect(cancel, &QPushButton::clicked, this, &CDlgNTS::reject);
    bar->addWidget(help, 0, Qt::AlignLeft | Qt::AlignBottom);
    bar->addStretch(1);
    bar->addWidget(ok);
    bar->addWidget(cancel);
    layout->addLayout(bar);
    // The size for a first use. It is set before the stored placement is restored, so that the
    // stored one wins.
    resize(474, 160);

    CRGuiCnfgPrefs cnfg;
    // The final false means read. The borders are read before the rows are built, so the rows are
    // laid out once with the right shares.
    ExchangeStateTree(cnfg, *m_root, kGuiKey, false);
    GetAppPrefs()->RestoreWndPlace(kPlaceKey, this, TRUE);
    // Moves and resizes are written to the settings only from here on, so the default size above
    // cannot replace what the user left.
    m_placed = true;
    BuildRows(tko);
}

CDlgNTS::~CDlgNTS()
{
    // The borders are saved here and not in accept, so they are kept after Cancel too. The root is
    // a child widget and still exists at this point, because the base class deletes the children
    // after this body.
    SetDlgOpen(false);
    CRGuiCnfgPrefs cnfg;
    ExchangeStateTree(cnfg, *m_root, kGuiKey, true);
}

void CDlgNTS::Install()
{
    // The present hooks are copied and one slot is changed, so slots that others installed stay in
    // place.
    RDoxEdHooks hooks = GetDoxEdHooks();
    hooks.openNtsDlg = [](CSbvDoxEd& editor, CSbvDoxTko& tko) {
        QWidget* owner = editor.GetOwner();
        // One window per drawing window: a second request replaces the first, which stores nothing.
        if (owner) {
            // findChildren returns its own list, so a window may go away while the loop runs.
            // Without an owner there is nothing to search, and an earlier window stays open.
            for (CDlgNTS* old : owner->findChildren<CDlgNTS*>(QString(), Qt::FindDirectChildrenOnly))
                old->reject();
        }
        auto* dlg = new CDlgNTS(&editor, tko, owner);
        dlg->show();
        dlg->raise();
        dlg->activateWindow();
        dlg->GetRoot()->setFocus();
    };
    SetDoxEdHooks(std::move(hooks));
}

void CDlgNTS::BuildRows(const CSbvDoxTko& tko)
{
    // The root has to let go of the rows before the loop destroys them.
    m_root->ForgetSubtree(m_list);
    while (m_list->GetCount() > 0)
        m_list->RemoveChild(m_list->GetCount() - 1);
    // Points are numbered through all groups: counts of 4, 1 and 3 give 0, 4 and 5 points before,
    // and so the labels 1-4, 5-5 and 6-8.
    int before = 0;
    for (int g = 0; g < tko.GetItemCount(); ++g) {
        const CRTkoItem& group = tko.GetItem(g);
        m_list->AddChild(std::make_unique<CRGuiLRowNTS>(group, before));
        before += group.GetCount();
    }
    m_root->Reload(0);
    m_root->Relayout();
}

std::vector<CRNtsEntry> CDlgNTS::GetLengths() const
{
    std::vector<CRNtsEntry> entries;
    for (int i = 0; i < m_list->GetCount(); ++i) {
        const auto* row = static_cast<const CRGuiLRowNTS*>(m_list->GetChild(i));
        CRNtsEntry entry;
        // A refused row can still hold its previous text, so the flag decides and not the text.
        // The empty entry is added all the same, to keep entry i belonging to group i.
        if (row->m_bValid) {
            entry.Valid = 1;
            entry.Length = row->m_dLength;
            entry.Text = row->m_strText;
        }
        entries.push_back(entry);
    }
    return entries;
}

int CDlgNTS::CountInvalid() const
{
    int invalid = 0;
    for (int i = 0; i < m_list->GetCount(); ++i)
        invalid += static_cast<const CRGuiLRowNTS*>(m_list->GetChild(i))->m_bValid ? 0 : 1;
    return invalid;
}

void CDlgNTS::accept()
{
    // The field being edited has to be finished first, since the count and the lengths below are
    // read from the rows and not from what is on screen.
    if (!m_root->CanLeave())
        return;
    const int invalid = CountInvalid();
    if (invalid > 0) {
        const QString text = QString::asprintf(
            "There are still %d invalid or empty lengths.\n\nDo you still wish to save and exit?", invalid);
        // Any answer other than Yes leaves the window open with its rows unchanged.
        if (RMessageBox(text, MB_YESNO | MB_ICONQUESTION, {}, this) != IDYES)
            return;
    }
    hide();
    // The owner pointer turns null when the drawing window is destroyed, and the editor must not
    // be touched after that. A window opened without an owner closes without handing anything
    // over.
    if (m_editor && m_owner) {
        std::vector<RNtsLen> lengths;
        for (const CRNtsEntry& entry : GetLengths())
            lengths.push_back({entry.Length, entry.Text});
        // The last argument is true only if every row was valid. The measurement is passed as a
        // pointer for the editor to compare and is not read here.
        m_editor->OnNTSDone(m_tko, lengths, invalid == 0);
    }
    // This closes the window, which then deletes itself, so nothing may use its members after the
    // call.
    QDialog::accept();
}

void CDlgNTS::SavePlacement()
{
    // A hidden window may be moved or resized by the toolkit or by this class. Only changes to a
    // visible, fully built window count as the user's.
    if (m_placed && isVisible())
        GetAppPrefs()->SaveWndPlace(kPlaceKey, this);
}

void CDlgNTS::moveEvent(QMoveEvent* e)
{
    QDialog::moveEvent(e);
    SavePlacement();
}

void CDlgNTS::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    SavePlacement();
}
