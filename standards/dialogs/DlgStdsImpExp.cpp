// The import/export standards dialog and its two commands.
#include "standards/dialogs/DlgStdsImpExp.h"

#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiXTree.h"
#include "foundation/widgets/WndPlaceKeeper.h"
#include "standards/dialogs/SelectStdTrace.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {

// Runs the choice of standards for export and import around one item list, m_xfer. The list is
// filled first, by gathering or by reading a file; the first show then builds the tree from it,
// and OK copies the state of the leaves back into the items' selected flags. A leaf is tied to its
// item by the list index stored under kItemRole, and its state is held in its image number. So the
// list must keep its order while the tree exists. What is written or stored after OK follows from
// the selected flags.
const int kItemRole = Qt::UserRole + 20;
const QString kFilter = QStringLiteral("Standards Export (*.tsx);;All files (*)");

// Folders show the folder icon; leaves show only their check box.
RImageList TreeImages()
{
    RImageList images;
    const QPixmap folder = QApplication::style()->standardIcon(QStyle::SP_DirIcon).pixmap(16, 16);
    // The position in the list is the image number, so images without a picture still get an empty
    // pixmap. Leaving one out would shift the images after it.
    for (int image = 0; image <= CRXTreeSel::Special; ++image) {
        const bool isFolder =
            image == CRXTreeSel::Partly || image == CRXTreeSel::FolderOff || image == CRXTreeSel::FolderOn;
        images << (isFolder ? folder : QPixmap());
    }
    return images;
}

// The folder of the data files, where transfer files start.
QString DataFolder()
{
    CSbvPrefs* prefs = GetAppPrefs();
    QString stds;
    // Without preferences the name stays empty, and so does the folder returned.
    if (prefs)
        prefs->GetLegacyDataFiles(0, &stds, nullptr);
    return stds.isEmpty() ? QString() : QFileInfo(stds).absolutePath();
}

QString AskFile(QWidget* parent, bool save)
{
    QFileDialog files(parent, save ? QStringLiteral("Export standards to...") : QStringLiteral("Import standards from..."),
                      DataFolder(), kFilter);
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Export has to accept a name that does not exist yet; import insists on a file that does.
    files.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Added when the typed name has no suffix: "walls" comes back as "walls.tsx".
    files.setDefaultSuffix(QStringLiteral("tsx"));
    if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty())
        return {};
    return files.selectedFiles().front();
}

}  // namespace

CDlgStdsImpExp::CDlgStdsImpExp(QWidget* parent) : QDialog(parent), m_tree(new CRXTreeSelChk(this))
{
    setWindowTitle(QStringLiteral("Import/Export Standards"));
    m_tree->setObjectName(QString::number(IdcTree));
    m_tree->SetImages(TreeImages());
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_tree, 0, 0, 1, 2);
    auto* help = new QLabel(QStringLiteral("Click the check boxes of the standards to choose them."), this);
    help->setObjectName(QString::number(IdcHelp));
    grid->addWidget(help, 1, 0, Qt::AlignLeft | Qt::AlignBottom);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(box, 1, 1, Qt::AlignRight | Qt::AlignBottom);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    resize(460, 520);
    new CRWndPlaceKeeper(this, RPref::DlgStdImp_Pos);
    connect(box, &QDialogButtonBox::accepted, this, &CDlgStdsImpExp::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CDlgStdsImpExp::reject);
}

CDlgStdsImpExp::~CDlgStdsImpExp() = default;

void CDlgStdsImpExp::showEvent(QShowEvent* event)
{
    // Filled at the first show, not in the constructor, because the mode and the items are set
    // after construction. A later show must not fill again, as that would throw away the user's
    // check marks.
    if (!m_filled) {
        m_filled = true;
        FillTree();
        if (auto* box = findChild<QDialogButtonBox*>())
            box->button(QDialogButtonBox::Ok)->setText(m_mode == ModeExport ? QStringLiteral("Export")
                                                                              : QStringLiteral("Import"));
    }
    QDialog::showEvent(event);
}

QTreeWidgetItem* CDlgStdsImpExp::NewFolder(QTreeWidgetItem* parent, const QString& name)
{
    // Among the folders by name, before the first item that is none.
    int at = 0;
    while (at < parent->childCount()) {
        const QTreeWidgetItem* child = parent->child(at);
        // Leaves carry an index under kItemRole and folders do not, which is how the two are told
        // apart. With the folders "Doors" and "Walls" followed by leaves, "Roof" passes "Doors",
        // stops at "Walls" and goes in at position 1.
        if (child->data(0, kItemRole).isValid() || child->text(0).compare(name, Qt::CaseInsensitive) > 0)
            break;
        ++at;
    }
    auto* folder = new QTreeWidgetItem(QStringList{name});
    folder->setFlags(folder->flags() & ~Qt::ItemIsUserCheckable);
    parent->insertChild(at, folder);
    m_tree->SetItemImage(folder, CRXTreeSel::FolderOff);
    return folder;
}

QTreeWidgetItem* CDlgStdsImpExp::GetTraceFolderItem(QTreeWidgetItem* kindFolder, const QString& path)
{
    QString known = path;
    QStringList parts;
    // Cuts parts off the end until a folder already made is found. For "A|B|C" with only "A"
    // known, the first pass leaves "A|B" and the parts C, the second leaves "A" and the parts B,
    // C. An empty path skips both loops and gives the kind folder itself.
    while (!known.isEmpty() && !m_folders.contains(known)) {
        const qsizetype cut = known.lastIndexOf(QLatin1Char('|'));
        parts.prepend(known.mid(cut + 1));
        known = cut < 0 ? QString() : known.left(cut);
    }
    QTreeWidgetItem* parent = known.isEmpty() ? kindFolder : m_folders.value(known);
    for (const QString& part : parts) {
        // Builds the path up again while making the missing folders, here "A|B" and then "A|B|C".
        // Each is entered in m_folders, so the next trace with the same start of path finds it.
        known = known.isEmpty() ? part : known + QLatin1Char('|') + part;
        parent = NewFolder(parent, part);
        m_folders.insert(known, parent);
    }
    return parent;
}

void CDlgStdsImpExp::FillTree()
{
    m_tree->clear();
    // Clearing the tree deletes its items, so the pointers kept here would dangle.
    m_folders.clear();
    auto* root = new QTreeWidgetItem(m_tree, QStringList{QStringLiteral("Standards Database")});
    root->setFlags(root->flags() & ~Qt::ItemIsUserCheckable);
    m_tree->SetItemImage(root, CRXTreeSel::FolderOff);
    const bool useTree = UseTraceTree();
    QTreeWidgetItem* kindFolders[CSbvStdsXferItem::KindCount] = {};
    QList<QTreeWidgetItem*> expand;
    const CSbvStdsXferItems& items = m_xfer.Items();
    for (int i = 0; i < int(items.size()); ++i) {
        const CSbvStdsXferItem& item = *items[size_t(i)];
        // A reference into the array, so the folder made below is remembered for the next item of
        // that kind. A kind without items gets no folder.
        QTreeWidgetItem*& folder = kindFolders[item.kind];
        if (!folder) {
            folder = new QTreeWidgetItem(root, QStringList{CSbvStdsXferItem::KindLabel(item.kind)});
            folder->setFlags(folder->flags() & ~Qt::ItemIsUserCheckable);
            m_tree->SetItemImage(folder, CRXTreeSel::FolderOff);
        }
        // The order of the tests sets the precedence. Fixed items come first and show Special;
        // items already present show Leaf2Off when they differ and Fixed when they are equal,
        // whatever their selected flag says. That flag decides the image just for items that are
        // neither.
        int image = item.selected ? CRXTreeSel::LeafOn : CRXTreeSel::LeafOff;
        if (item.fixed) {
            image = CRXTreeSel::Special;
            expand << folder;
        } else if (item.present) {
            image = item.differs ? CRXTreeSel::Leaf2Off : CRXTreeSel::Fixed;
        }
        QTreeWidgetItem* parent = folder;
        if (item.kind == CSbvStdsXferItem::Trace && useTree)
            parent = GetTraceFolderItem(folder, item.Get<CRTrace>()->Folder);
        auto* leaf = new QTreeWidgetItem(parent, QStringList{item.name});
        // The tree's own click rules change the state, not the item view's.
        leaf->setFlags(leaf->flags() & ~Qt::ItemIsUserCheckable);
        // The index into m_xfer.Items(), by which CollectCheckedItems and TreeItemOf find their
        // way between leaf and item.
        leaf->setData(0, kItemRole, i);
        m_tree->SetItemImage(leaf, image);
        // Present and equal: nothing to take.
        if (image == CRXTreeSel::Fixed)
            leaf->setDisabled(true);
        else
            m_tree->UpdateParents(parent);
    }
    for (QTreeWidgetItem* folder : expand)
        folder->setExpanded(true);
    root->setExpanded(true);
}

QTreeWidgetItem* CDlgStdsImpExp::TreeItemOf(int index) const
{
    QList<QTreeWidgetItem*> stack;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        stack << m_tree->topLevelItem(i);
    while (!stack.isEmpty()) {
        QTreeWidgetItem* item = stack.takeLast();
        const QVariant data = item->data(0, kItemRole);
        // The validity test matters for index 0: a folder has no data, and an invalid variant also
        // converts to 0.
        if (data.isValid() && data.toInt() == index)
            return item;
        for (int i = 0; i < item->childCount(); ++i)
            stack << item->child(i);
    }
    return nullptr;
}

void CDlgStdsImpExp::CollectCheckedItems(QTreeWidgetItem* item)
{
    const QVariant data = item->data(0, kItemRole);
    if (data.isValid()) {
        const int image = m_tree->GetItemImage(item);
        // Sets the flag both ways, so it replaces whatever the item held before. A Special leaf
        // counts as chosen; a Fixed one, present and equal, does not.
        m_xfer.Items()[size_t(data.toInt())]->selected = image == CRXTreeSel::LeafOn || image == CRXTreeSel::FolderOn ||
                                                         image == CRXTreeSel::Leaf2On || image == CRXTreeSel::Special;
    }
    for (int i = 0; i < item->childCount(); ++i)
        CollectCheckedItems(item->child(i));
}

void CDlgStdsImpExp::accept()
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        CollectCheckedItems(m_tree->topLevelItem(i));
    // Only an import is refused when nothing is chosen; an export goes on. The flags are collected
    // first because AnySelected reads them from the items, not from the tree.
    if (m_mode == ModeImport && !m_xfer.AnySelected()) {
        RMessageBox(QStringLiteral("You haven't selected any standards to import.\nClick directly on folder icons to select "
                                   "their contents.\nOr open the folders and select individual items."),
                    MB_OK, {}, this);
        return;
    }
    // When the check of the trace references fails, the dialog stays open and the user can change
    // the choice. The next OK collects the flags afresh.
    if (m_xfer.CheckTraceRefs())
        QDialog::accept();
}

void CDlgStdsImpExp::ExportStandards(QWidget* parent)
{
    CDlgStdsImpExp dlg(parent);
    dlg.SetMode(ModeExport);
    // Has to come before exec(), since the first show builds the tree from these items.
    dlg.m_xfer.GatherExportItems();
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The file is asked for after the items are chosen, the reverse of an import. Cancelling here
    // writes nothing.
    const QString path = AskFile(parent, true);
    if (!path.isEmpty())
        dlg.m_xfer.WriteTransferFile(path);
}

bool CDlgStdsImpExp::ImportStandards(QWidget* parent)
{
    const QString path = AskFile(parent, false);
    if (path.isEmpty())
        return false;
    CDlgStdsImpExp dlg(parent);
    return dlg.ImportWithDialog(path);
}

bool CDlgStdsImpExp::ImportWithDialog(const QString& path)
{
    m_mode = ModeImport;
    // A file that cannot be read ends the import before the dialog is shown, because exec() runs
    // only after a successful read.
    if (!m_xfer.ReadTransferFile(path) || exec() != QDialog::Accepted)
        return false;
    m_xfer.AddSelectedItems(true);
    return true;
}
