// The copy window of template variables.
#include "extensions/values/DlgExtCopy.h"

#include "extensions/std/DlgExtStdEdit.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/extensions/SbvExtMgr.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

// Fill builds two levels, templates and their variables, and stores a template ID and a variable
// name in each variable's item. VarOf turns these back into a variable when the user picks one,
// and the dialog hands that to the editor. The items hold no pointers into the manager.
CRTreeCopy::CRTreeCopy(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("1227"));
    setHeaderHidden(true);
    setColumnCount(1);
}

void CRTreeCopy::Fill()
{
    clear();
    CSbvExtMgr& mgr = CSbvExtMgr::Get();
    mgr.LoadAll();
    // Plain pointers to the manager's templates, used only within this call. They are sorted by
    // the UTF-8 bytes of the description, so case counts: "Zed" comes before "attic".
    std::vector<const CSbvExtStd*> stds;
    for (const auto& std : mgr.GetStds())
        stds.push_back(std.get());
    // Equal descriptions keep the manager's order.
    std::stable_sort(stds.begin(), stds.end(),
                     [](const CSbvExtStd* a, const CSbvExtStd* b) { return a->Desc.toUtf8() < b->Desc.toUtf8(); });
    for (const CSbvExtStd* std : stds) {
        auto* top = new QTreeWidgetItem(this, QStringList{std->Desc});
        // A template of another class gets its top item but no children, as the cast gives null
        // and ends the loop at once.
        const auto* fmla = dynamic_cast<const CSbvExtStdFmla*>(std);
        for (int i = 0; fmla && i < fmla->GetItemCount(); ++i) {
            const CSbvExtStdItem* var = fmla->GetItem(i);
            if (var->Req)
                continue;
            auto* child = new QTreeWidgetItem(top, QStringList{var->Name});
            // The variable is found again by template and name: templates may change meanwhile.
            child->setData(0, Qt::UserRole, std->ID);
            child->setData(0, Qt::UserRole + 1, var->Name);
        }
    }
}

const CSbvExtStdItem* CRTreeCopy::VarOf(const QTreeWidgetItem* item)
{
    // A template without listed variables has no children either, so the missing parent is what
    // tells it from a variable.
    if (!item || item->childCount() > 0 || !item->parent())
        return nullptr;
    // Null when the template or the variable has gone since the tree was filled. The result
    // belongs to the manager, so use it at once and do not keep it.
    const auto* std = dynamic_cast<const CSbvExtStdFmla*>(CSbvExtMgr::Get().FindStd(item->data(0, Qt::UserRole).toString()));
    return std ? std->FindItem(item->data(0, Qt::UserRole + 1).toString()) : nullptr;
}

CDlgExtCopy::CDlgExtCopy(CDlgExtStdEditFmla& editor) : QDialog(&editor), m_pEditor(&editor)
{
    // Qt deletes the window once it has closed, so it has to be made with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Extension Copy Window"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Double-click variables to add them to the new extension."), this));
    m_pTree = new CRTreeCopy(this);
    layout->addWidget(m_pTree, 1);
    // The clicked item is not passed on: a double click also makes it the current one, which
    // CopySelected reads.
    connect(m_pTree, &QTreeWidget::itemDoubleClicked, this, [this] { CopySelected(); });
    resize(300, 420);
}

void CDlgExtCopy::closeEvent(QCloseEvent* e)
{
    QDialog::closeEvent(e);
    if (m_pEditor)
        m_pEditor->OnCopyWndClosed();
    // Cleared so that the editor is told no more than once, and CopySelected copies nothing
    // afterwards.
    m_pEditor = nullptr;
}

void CDlgExtCopy::Open()
{
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->RestoreWndPlace(RPref::DlgExtCopyWndPos, this, TRUE);
    m_pTree->Fill();
    // Set only after the stored place has been restored; until then SavePlacement does nothing,
    // and the constructor's default size cannot overwrite that place.
    m_bInitialised = 1;
    show();
    m_pTree->setFocus();
}

bool CDlgExtCopy::CopySelected()
{
    const CSbvExtStdItem* var = CRTreeCopy::VarOf(m_pTree->currentItem());
    if (!var || !m_pEditor)
        return false;
    m_pEditor->AddVarCopy(*var);
    return true;
}

void CDlgExtCopy::SavePlacement()
{
    if (m_bInitialised)
        if (CSbvPrefs* prefs = GetAppPrefs())
            prefs->SaveWndPlace(RPref::DlgExtCopyWndPos, this);
}

void CDlgExtCopy::moveEvent(QMoveEvent* e)
{
    QDialog::moveEvent(e);
    // Saved on each move and resize, so the place does not depend on how the window is closed.
    SavePlacement();
}

void CDlgExtCopy::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    SavePlacement();
}
