// The breakdown category list over the category manager.
#include "standards/dialogs/DlgBrkdnCatList.h"

#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "model/records/BrkdnMgr.h"
#include "model/records/StdsFmt.h"
#include "standards/dialogs/DlgBrkdnCatProp.h"
#include "standards/dialogs/DlgBrkdnDfltList.h"
#include "standards/dialogs/ListButtons.h"
#include "foundation/widgets/WndPlaceKeeper.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shows the categories held by the shared CSbvBrkdnMgr, one row each with a check mark for each of
// four flags. A row carries only its category's ID; each action looks the category up again by
// that ID, so no row depends on a pointer into the manager. A click on a flag is written through
// the manager at once and redraws that row, while New, Edit and Delete go through the manager and
// then rebuild the list with Fill. Defaults opens the list of default values for the focused
// category and the project given by SetProject.
const int kIdRole = Qt::UserRole + 1;

// The flag each check column stands for.
int CSbvBrkdnCat::*FlagOf(int column)
{
    switch (column) {
    case CDlgBrkdnCatList::ColLock: return &CSbvBrkdnCat::Locked;
    case CDlgBrkdnCatList::ColNewProj: return &CSbvBrkdnCat::NewProj;
    case CDlgBrkdnCatList::ColProjUsed: return &CSbvBrkdnCat::ProjUsed;
    case CDlgBrkdnCatList::ColProjLock: return &CSbvBrkdnCat::ProjLock;
    default: return nullptr;
    }
}

void ShowFlags(QTreeWidgetItem* item, const CSbvBrkdnCat& cat)
{
    // The result of FlagOf is used unchecked here, so each column from ColLock to ColProjLock
    // needs its own case there.
    for (int column = CDlgBrkdnCatList::ColLock; column <= CDlgBrkdnCatList::ColProjLock; ++column)
        item->setCheckState(column, cat.*FlagOf(column) ? Qt::Checked : Qt::Unchecked);
}

}  // namespace

CDlgBrkdnCatList::CDlgBrkdnCatList(QWidget* parent) : QDialog(parent), m_list(new QTreeWidget(this))
{
    setWindowTitle(QStringLiteral("Work Breakdown Categories"));
    m_list->setObjectName(QString::number(IdcList));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Description"), QStringLiteral("Lock"), QStringLiteral("New Proj"),
                             QStringLiteral("Proj Used"), QStringLiteral("Proj Lock")});
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_list, 0, 0);
    auto* right = new QVBoxLayout;
    AddListButtons(this, right,
                   {{IdcNew, "New...", [this] { OnNew(); }},
                    {IdcEdit, "Edit...", [this] { OnEdit(); }},
                    {IdcDelete, "Delete", [this] { OnDelete(); }},
                    {IdcDefaults, "Defaults...", [this] { OnDefaults(); }}});
    right->addStretch(1);
    grid->addLayout(right, 0, 1);
    AddHelpAndClose(this, grid, 1, QStringLiteral("Click a check box to change the setting."));
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(0, 1);
    resize(600, 360);
    m_list->header()->resizeSection(ColDesc, 180);
    for (int column = ColLock; column <= ColProjLock; ++column)
        m_list->header()->resizeSection(column, 70);
    new CRWndPlaceKeeper(this, RPref::DlgBrkdnCatList_WndPlace);

    connect(m_list, &QTreeWidget::itemClicked, this, &CDlgBrkdnCatList::OnFlagClicked);
    // Only the description column opens the properties; in the check columns a click already
    // changes a flag.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int column) {
        if (column == ColDesc)
            OnEdit();
    });
}

CDlgBrkdnCatList::~CDlgBrkdnCatList() = default;

QPushButton* CDlgBrkdnCatList::GetButton(int id) const { return findChild<QPushButton*>(QString::number(id)); }

void CDlgBrkdnCatList::SetProject(const QString& projId, const QString& projDesc)
{
    m_projId = projId;
    m_projDesc = projDesc;
}

void CDlgBrkdnCatList::showEvent(QShowEvent* event)
{
    // Runs on the first show only, so protection is read once and later shows keep the rows as
    // they are.
    if (!m_loaded) {
        m_loaded = true;
        m_protected = !MayEditBrkdnCats();
        // Edit stays enabled under protection, because the properties dialog then disables its own
        // OK and serves for viewing.
        GetButton(IdcNew)->setEnabled(!m_protected);
        GetButton(IdcDelete)->setEnabled(!m_protected);
        Fill();
    }
    QDialog::showEvent(event);
    m_list->setFocus();
}

void CDlgBrkdnCatList::Fill()
{
    // The focus is kept by row number, not by category. After the last of five rows is deleted,
    // row 4 is cut to min(4, 3) = 3, the new last row.
    const int row = m_list->currentItem() ? m_list->indexOfTopLevelItem(m_list->currentItem()) : 0;
    m_list->clear();
    // Pointers are sorted instead of the manager's own array, whose order stays as it is. They are
    // used only within this method.
    std::vector<const CSbvBrkdnCat*> cats;
    for (const auto& cat : CSbvBrkdnMgr::Get().Cats())
        cats.push_back(cat.get());
    // The comparison goes by character code, so "Zone" comes before "area"; equal descriptions
    // keep the manager's order.
    std::stable_sort(cats.begin(), cats.end(), [](const auto* a, const auto* b) { return a->Desc < b->Desc; });
    for (const CSbvBrkdnCat* cat : cats) {
        auto* item = new QTreeWidgetItem(m_list, QStringList{cat->Desc});
        // The clicks change the flags through the manager, not the view.
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        item->setData(ColDesc, kIdRole, cat->ID);
        for (int column = ColLock; column <= ColProjLock; ++column)
            item->setTextAlignment(column, Qt::AlignCenter);
        ShowFlags(item, *cat);
    }
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(std::min(row, m_list->topLevelItemCount() - 1)));
}

QString CDlgBrkdnCatList::FocusedId() const
{
    const QTreeWidgetItem* item = m_list->currentItem();
    return item ? item->data(ColDesc, kIdRole).toString() : QString();
}

void CDlgBrkdnCatList::OnFlagClicked(QTreeWidgetItem* item, int column)
{
    int CSbvBrkdnCat::*flag = FlagOf(column);
    // Protection blocks the Lock column only; the other three flags can still be clicked.
    if (!flag || (column == ColLock && m_protected))
        return;
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    const CSbvBrkdnCat* own = mgr.LookupCat(item->data(ColDesc, kIdRole).toString());
    if (!own)
        return;
    // The flag is flipped in a copy, so the manager's object changes only if UpdateCat accepts it.
    CSbvBrkdnCat changed(*own);
    // Any value other than 0 counts as set and becomes 0; 0 becomes 1.
    changed.*flag = changed.*flag ? 0 : 1;
    // The manager told the user when the write failed and kept the old values.
    if (const CSbvBrkdnCat* stored = mgr.UpdateCat(changed, nullptr))
        ShowFlags(item, *stored);
}

void CDlgBrkdnCatList::OnNew()
{
    CDlgBrkdnCatProp dlg(this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // After a successful add the focus stays on the old row number, which need not be the new
    // category.
    if (CSbvBrkdnMgr::Get().AddCat(dlg.GetCat()))
        Fill();
}

void CDlgBrkdnCatList::OnEdit()
{
    const CSbvBrkdnCat* own = CSbvBrkdnMgr::Get().LookupCat(FocusedId());
    if (!own) {
        RMessageBox(QStringLiteral("Put the focus on the row you want to edit."), MB_OK, {}, this);
        return;
    }
    CDlgBrkdnCatProp dlg(this);
    // The dialog works on its own copy, so Cancel leaves the category as it was.
    dlg.SetCat(*own);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The result isn't needed: Fill reads the manager again, and after a refused write the row
    // shows whatever the manager holds.
    CSbvBrkdnMgr::Get().UpdateCat(dlg.GetCat(), nullptr);
    Fill();
}

void CDlgBrkdnCatList::OnDelete()
{
    const CSbvBrkdnCat* own = CSbvBrkdnMgr::Get().LookupCat(FocusedId());
    if (!own) {
        RMessageBox(QStringLiteral("Put the focus on the row you want to delete."), MB_OK, {}, this);
        return;
    }
    const QString question = StdsFmt(
        "Are you sure you want to delete category \"%s\"?\n\nDeleting it will delete all work breakdown information in ALL "
        "Projects",
        own->Desc);
    // Any answer but Yes, closing the box included, keeps the category.
    if (RMessageBox(question, MB_YESNO | MB_ICONQUESTION, {}, this) != IDYES)
        return;
    CSbvBrkdnMgr::Get().DeleteCat(own->ID);
    Fill();
}

void CDlgBrkdnCatList::OnDefaults()
{
    const QString id = FocusedId();
    if (id.isEmpty()) {
        RMessageBox(QStringLiteral("Put the focus on the category whose defaults you want to edit."), MB_OK, {}, this);
        return;
    }
    CDlgBrkdnDfltList dlg(this);
    // All three settings must be made before exec, since the defaults dialog reads them when it is
    // first shown. With an empty project ID it offers the global defaults only.
    dlg.SetCatID(id);
    dlg.SetProject(m_projId, m_projDesc);
    dlg.SetType(CDlgBrkdnDfltList::TypeGlobal);
    // The result is ignored because that dialog stores each change itself as it is made, and this
    // list shows none of them.
    dlg.exec();
}
