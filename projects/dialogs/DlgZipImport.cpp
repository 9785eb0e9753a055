// The zip import dialog: listing, states, the two views and the unpacking.
#include "projects/dialogs/DlgZipImport.h"

#include "foundation/DwgDesc.h"
#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/widgets/DlgPswd.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiXTree.h"
#include "model/projects/SbvProj.h"
#include "platform/zip/Zip.h"
#include "projects/dialogs/DlgRFolder.h"
#include "projects/dialogs/FolderTreeIcons.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTimer>

#include <sys/stat.h>

namespace {

// Splits an entry's name into its archive folder and file name; false for a name that could
// leave the root: absolute, with a drive, climbing with "..", or naming a folder.
bool SplitEntryName(const QString& entryName, QString& folder, QString& name)
{
    // The name is the last part alone; an entry without one gives no file to write and is refused.
    name = ZipEntryFileName(entryName);
    if (name.isEmpty())
        return false;
    QString path = entryName;
    // Both kinds of separator are accepted, and empty and "." parts are dropped:
    // "./Plans\A//x.tif" gives the folder "Plans/A". A ".." is kept on purpose, so that
    // IsPlainRelPath sees it and can refuse the entry.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts.removeLast();
    parts.removeAll(QStringLiteral("."));
    folder = parts.join(QLatin1Char('/'));
    return folder.isEmpty() || IsPlainRelPath(folder);
}

// Creates the folders of rel below root one by one; an existing part must be a real folder,
// never a link, so that nothing is written outside the root.
bool MakeFoldersBelow(const QString& root, const QString& rel, QString* error)
{
    // The root is the user's own choice and may itself be a link to a folder; the stricter test
    // applies to the parts below it.
    if (!QFileInfo(root).isDir() && !CreateFolderPath(root, error))
        return false;
    QString path = root;
    for (const QString& part : rel.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        AppendPathPart(path, part);
        struct stat st;
        const QByteArray native = QFile::encodeName(path);
        // lstat looks at the link itself where stat would follow it. For "A/B" first root/A and
        // then root/A/B is tested, so a link at either level stops the work before anything is
        // made beyond it.
        if (::lstat(native.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                *error = QStringLiteral("%1 is not a folder").arg(path);
                return false;
            }
            continue;
        }
        // The process's umask reduces these permissions as usual.
        if (::mkdir(native.constData(), 0777) != 0) {
            *error = QStringLiteral("Unable to create the folder %1").arg(path);
            return false;
        }
    }
    return true;
}

// A link counts even if its target is gone, because the name is taken all the same.
bool SomethingAt(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

}  // namespace

// --- entries ------------------------------------------------------------------------------

QString CSbvZipItem::ArchivePath() const
{
    // The path inside the archive, which doesn't depend on the destination: "Plans" and "A1.tif"
    // give "Plans/A1.tif", and an entry at the top gives just its name.
    if (folder.isEmpty())
        return name;
    return folder + QLatin1Char('/') + name;
}

// With root "/jobs/7", folder "Plans" and name "A1.tif" the result is "/jobs/7/Plans/A1.tif" when
// subfolders are used, else "/jobs/7/A1.tif". The state check and the unpacking both use this, so
// they agree on the file meant.
QString CSbvZipItem::Target(const QString& root, bool useSubFolder) const
{
    QString target = root;
    if (useSubFolder && !folder.isEmpty())
        AppendPathPart(target, folder);
    AppendPathPart(target, name);
    return target;
}

// Looks at the disk afresh, so it must run again whenever one of its three arguments changes.
// Blocking clears the selection, and unblocking doesn't bring it back.
void CSbvZipItem::UpdateState(const QString& root, bool useSubFolder, bool overwrite)
{
    blocked = SomethingAt(Target(root, useSubFolder)) && !overwrite;
    if (blocked)
        selected = 0;
}

// A blocked entry can't be selected by any caller; asking for it simply leaves it off.
void CSbvZipItem::SetSelected(bool on) { selected = on && !blocked; }

// The row keeps a reference to the entry and no copy, so the entry has to outlive the row.
CRGuiLRowSelZip::CRGuiLRowSelZip(CSbvZipItem& item) : CRGuiLRowSel(item.name, &item, item.selected), m_item(item)
{
    m_strToolTip = item.ArchivePath();
    m_bLocked = item.blocked;
}

// The entry is the master copy: name, lock and mark are fetched again, so changes made to entries
// elsewhere show up once the list is reloaded.
bool CRGuiLRowSelZip::Reload(int flags)
{
    m_strText = m_item.name;
    m_strToolTip = m_item.ArchivePath();
    m_bLocked = m_item.blocked;
    m_bSelected = m_item.selected;
    UpdateBox();
    return CRGuiLRowSel::Reload(flags);
}

// The entry decides first and the row then shows what it accepted, so a click on a blocked row
// leaves the mark off.
void CRGuiLRowSelZip::SetSelected(bool on)
{
    m_item.SetSelected(on);
    m_bLocked = m_item.blocked;
    CRGuiLRowSel::SetSelected(m_item.selected != 0);
}

// Direction 1 carries the tree's check marks to the entries; otherwise the entries' states go to
// the tree. A node without an item has no entry behind it and is passed over.
int CRTreeWalkZip::Visit(CRTreeNode&, CRTreeItem* item, int, int)
{
    if (!item)
        return 1;
    auto* entry = static_cast<CSbvZipItem*>(item->data);
    if (m_direction == 1) {
        entry->SetSelected(item->checked != 0);
    } else {
        // A blocked entry's mark is fixed as well as cleared, so that it can't be set in the tree.
        item->fixed = entry->blocked;
        item->checked = entry->selected;
    }
    return 1;
}

// --- the dialog ------------------------------------------------------------------------------

CDlgZipImport::CDlgZipImport(const QString& archive, CSbvProj& proj, QWidget* parent)
    : QDialog(parent), m_root(proj.Folder), m_archive(archive), m_zip(std::make_unique<RZipReader>()), m_proj(proj)
{
    setObjectName(QString::number(Idd));
    setWindowTitle(QStringLiteral("Import Drawings from Zip File"));
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    auto* rootRow = new QHBoxLayout;
    rootRow->addWidget(new QLabel(QStringLiteral("Destination root folder:"), this), 1);
    auto* browse = new QPushButton(QStringLiteral("Browse..."), this);
    browse->setObjectName(QString::number(IdcBrowse));
    // Otherwise Enter could press this button when it has the focus; the same goes for "Select
    // All" below.
    browse->setAutoDefault(false);
    rootRow->addWidget(browse);
    layout->addLayout(rootRow);
    m_folders = new CRXTreeDir(this);
    m_folders->setObjectName(QString::number(IdcFolderTree));
    SetFolderTreeIcons(*m_folders);
    m_folders->setMaximumHeight(110);
    layout->addWidget(m_folders);

    auto* boxes = new QHBoxLayout;
    m_useSub = new QCheckBox(QStringLiteral("Use subfolder names from zip file"), this);
    m_useSub->setObjectName(QString::number(IdcUseSubFolders));
    boxes->addWidget(m_useSub);
    // Present but hidden: existing files are never written over.
    m_overwriteBox = new QCheckBox(QStringLiteral("Overwrite existing files"), this);
    m_overwriteBox->setObjectName(QString::number(IdcOverwrite));
    m_overwriteBox->hide();
    boxes->addWidget(m_overwriteBox);
    boxes->addStretch(1);
    layout->addLayout(boxes);

    m_gui = new CRGuiRoot(this);
    m_gui->setObjectName(QString::number(IdcList));
    m_gui->setMinimumSize(380, 220);
    m_list = m_gui->AddNew<CRGuiList>();
    m_list->m_strHeading = QStringLiteral("Drawing files in the zip file");
    layout->addWidget(m_gui, 1);

    auto* bottom = new QHBoxLayout;
    m_selectAll = new QPushButton(QStringLiteral("Select All"), this);
    m_selectAll->setObjectName(QString::number(IdcSelectAll));
    m_selectAll->setAutoDefault(false);
    bottom->addWidget(m_selectAll);
    auto* help = new QLabel(QStringLiteral("Files already in the destination folder cannot be selected."), this);
    help->setObjectName(QString::number(IdcHelpText));
    bottom->addWidget(help);
    bottom->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("IDOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("IDCANCEL"));
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgZipImport::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgZipImport::reject);
    connect(browse, &QPushButton::clicked, this, &CDlgZipImport::OnBrowse);
    connect(m_selectAll, &QPushButton::clicked, this, &CDlgZipImport::OnSelectAll);
    // Connected to clicked and not toggled: setChecked in the handler and in exec then doesn't
    // call the handler again.
    connect(m_useSub, &QCheckBox::clicked, this, &CDlgZipImport::OnUseSubFolders);
    connect(m_overwriteBox, &QCheckBox::clicked, this, [this](bool on) {
        m_bOverwrite = on;
        UpdateStates();
        Repaint();
    });
    resize(560, 520);
}

CDlgZipImport::~CDlgZipImport()
{
    // Rows point at the entries and the tree's items: they go first.
    ClearRows();
}

// Fills m_items with the drawing files of the archive and leaves the reader open for Extract.
// False means the archive couldn't be opened or the password was refused by the user.
bool CDlgZipImport::LoadArchive()
{
    QString extList;
    GetDwgExtList(extList, true);
    QSet<QString> exts;
    SplitListToSet(extList, exts);

    QString error;
    if (!m_zip->Open(m_archive, &error)) {
        RMessageBox(QString::asprintf("Unable to open \"%s\"\n\n%s", m_archive.toUtf8().constData(),
                                      error.toUtf8().constData()),
                    MB_OK | MB_ICONEXCLAMATION, {}, this);
        return false;
    }
    // Rows and tree items point at these entries, so loading has to come before either view is
    // built.
    m_items.clear();
    m_bHasSubFolders = 0;
    // Index of the first protected entry among those taken, -1 for none. Protected entries that
    // are skipped don't lead to a password request.
    int locked = -1;
    const int count = m_zip->GetCount();
    for (int n = 0; n < count; ++n) {
        const RZipEntry entry = m_zip->GetEntry(n);
        // Folders, links and names that would leave the root are not files to take.
        if (entry.name.isEmpty() || entry.isDir || entry.isLink)
            continue;
        auto item = std::make_unique<CSbvZipItem>();
        if (!SplitEntryName(entry.name, item->folder, item->name))
            continue;
        // The last dot counts: "a.b.tif" has the extension "tif". A name without a dot, or with
        // its only dot in front such as ".tif", is left out.
        const qsizetype dot = item->name.lastIndexOf(QLatin1Char('.'));
        // The list is lower case and compared exactly.
        if (dot <= 0 || !exts.contains(item->name.mid(dot + 1)))
            continue;
        // The position in the archive, not in m_items. If entry 0 is a folder and entry 1 a
        // drawing, m_items[0] has index 1, and Extract needs that number.
        item->index = n;
        if (!item->folder.isEmpty())
            m_bHasSubFolders = 1;
        if (entry.encrypted && locked < 0)
            locked = n;
        m_items.push_back(std::move(item));
    }
    // A protected archive asks for its password until one opens it, or the user cancels.
    while (locked >= 0) {
        // The password already held is tried before the user is asked. Any result other than
        // PasswordRequired ends the loop, so a damaged entry doesn't cause endless questions; its
        // error appears when it is unpacked.
        const RZipRead tried = m_zip->TryPassword(locked, m_password, &error);
        if (tried != RZipRead::PasswordRequired)
            break;
        CDlgPswd ask(0, this);
        if (ask.exec() != QDialog::Accepted)
            return false;
        m_password = ask.GetPassword();
        m_zip->SetPassword(m_password);
    }
    return true;
}

// Tests each entry's target on disk, then passes the states on to the tree if there is one.
// Callers repaint or rebuild the view afterwards.
void CDlgZipImport::UpdateStates()
{
    for (const auto& item : m_items)
        item->UpdateState(m_root, m_bUseSubFolders != 0, m_bOverwrite != 0);
    if (m_tree)
        ItemsToTree();
}

void CDlgZipImport::ClearRows()
{
    if (m_list) {
        // Taken from the end, so the index stays valid while the count shrinks.
        while (m_list->GetCount() > 0)
            m_list->RemoveChild(m_list->GetCount() - 1);
    }
    m_tree.reset();
}

// Rows are built from the entries' present states, so UpdateStates has to run before this. With no
// tree left, the entries alone hold the selection.
void CDlgZipImport::ShowFlatList()
{
    ClearRows();
    for (const auto& item : m_items)
        m_list->AddChild(std::make_unique<CRGuiLRowSelZip>(*item));
    Repaint();
}

void CDlgZipImport::ShowFolderView()
{
    ClearRows();
    CRTreeItemArray items;
    for (const auto& item : m_items) {
        QString path = item->folder;
        SetPathSeparators(path, false);
        // The tree item carries a plain pointer to the entry, which CRTreeWalkZip casts back;
        // m_items keeps the ownership.
        items.push_back(std::make_unique<CRTreeItem>(0, item->name, item.get(), path));
    }
    m_tree = std::make_unique<CRTreeNode>();
    m_tree->BuildFromItems(items, QLatin1Char('/'));
    // A new tree knows nothing of the selection yet, so the states are copied in before the rows
    // are made from it.
    ItemsToTree();
    // The temporary row serves only to supply the factory that makes rows of its kind.
    const RGuiRowFactory factory = CRGuiLRowTreeSel(nullptr, nullptr, 0).GetRowFactory();
    // A top node with a name gets a row of its own, opened at once so that its contents show.
    // Without a name there is nothing to display for it, and its children become the top rows.
    if (!m_tree->name.isEmpty()) {
        auto* top = static_cast<CRGuiLRowTree*>(m_list->AddChild(factory(m_tree.get(), nullptr, 0)));
        top->Reload(0);
        top->Expand();
    } else {
        AddTreeRows(*m_list, m_tree.get(), 0, 0, factory, TREE_ITEMS_SORTED);
    }
    Repaint();
}

// Does nothing in the flat list, whose rows write to the entries directly.
void CDlgZipImport::TreeToItems()
{
    if (!m_tree)
        return;
    CRTreeWalkZip walk(1);
    m_tree->Walk(walk);
}

void CDlgZipImport::ItemsToTree()
{
    if (!m_tree)
        return;
    CRTreeWalkZip walk(0);
    m_tree->Walk(walk);
    // Runs after the walk, because the check state is to be worked out from the marks just copied.
    m_tree->UpdateCheckState();
}

void CDlgZipImport::Repaint()
{
    m_list->Reload(0);
    if (m_gui->IsReady())
        m_gui->Relayout();
    m_gui->update();
}

// A new root can block entries and free others, so the states are worked out again before
// repainting. The project's own folder isn't changed.
void CDlgZipImport::SetRootFolder(const QString& root)
{
    m_root = root;
    m_folders->ShowPath(m_root, false);
    UpdateStates();
    Repaint();
}

void CDlgZipImport::OnBrowse()
{
    // A copy is handed over, so a cancelled choice leaves the present root as it is.
    QString folder = m_root;
    if (!SelectProjectFolder(folder, true, QStringLiteral("Destination Root Folder"),
                             QStringLiteral("Select the root folder to use when extracting drawing files.   Click "
                                            "on any folder to see its subfolders."),
                             this))
        return;
    SetRootFolder(folder);
}

// Each press flips between all and none, and the text then names what the next press will do.
// Blocked entries stay off either way.
void CDlgZipImport::OnSelectAll()
{
    m_bSelectAll = !m_bSelectAll;
    for (const auto& item : m_items)
        item->SetSelected(m_bSelectAll != 0);
    ItemsToTree();
    Repaint();
    m_selectAll->setText(m_bSelectAll ? QStringLiteral("UNSelect All") : QStringLiteral("Select All"));
}

void CDlgZipImport::OnUseSubFolders(bool on)
{
    // The tree is thrown away when the flat list is built, so its marks are saved to the entries
    // first.
    if (!on)
        TreeToItems();
    m_bUseSubFolders = on;
    m_useSub->setChecked(on);
    // Targets depend on this setting, and the new rows copy the states, so this comes before the
    // view is built.
    UpdateStates();
    if (on)
        ShowFolderView();
    else
        ShowFlatList();
}

// The archive is read before anything shows: if that fails or the password is cancelled, the
// dialog never opens. The states are set next and the view last, as rows take over the states when
// they are made.
int CDlgZipImport::exec()
{
    if (!LoadArchive())
        return QDialog::Rejected;
    m_folders->ShowPath(m_root, false);
    // Subfolders are used from the start if at least one listed file has a folder; otherwise the
    // box would have no effect and is disabled.
    m_bUseSubFolders = m_bHasSubFolders;
    m_useSub->setChecked(m_bUseSubFolders != 0);
    UpdateStates();
    if (m_bHasSubFolders) {
        ShowFolderView();
    } else {
        m_useSub->setEnabled(false);
        ShowFlatList();
    }
    m_gui->setFocus();
    return QDialog::exec();
}

void CDlgZipImport::showEvent(QShowEvent* event)
{
    // Placed once it shows (and so is modal already); from then on moves and sizes are kept.
    if (!m_bPlaceReady) {
        if (CSbvPrefs* prefs = GetAppPrefs())
            prefs->RestoreWndPlace(RPref::DlgZipImport_WndPlace, this, TRUE);
    }
    QDialog::showEvent(event);
    // Set last, so the moves and size changes caused by restoring the place aren't saved as if the
    // user had made them.
    m_bPlaceReady = 1;
}

void CDlgZipImport::accept()
{
    // Extract looks only at the entries, so marks made in the tree must reach them first.
    TreeToItems();
    int files = 0;
    int errors = 0;
    Extract(files, errors);
    QDialog::accept();
}

// Unpacks the selected entries and adds each to the project, one at a time. A failure is told and
// counted, and the loop goes on: of five files, one that can't be unzipped and one that can't be
// added leave 3 files and 2 errors in the closing message.
void CDlgZipImport::Extract(int& files, int& errors)
{
    files = 0;
    errors = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool useSub = m_bUseSubFolders != 0;
    for (const auto& item : m_items) {
        if (!item->selected)
            continue;
        const QString target = item->Target(m_root, useSub);
        QString error;
        // Without subfolders the relative path is empty, and just the root is made if it is
        // missing.
        bool ok = MakeFoldersBelow(m_root, useSub ? item->folder : QString(), &error);
        // Written over only when asked to, and then the file or link itself, never its target.
        if (ok && m_bOverwrite && SomethingAt(target) && !QFileInfo(target).isDir())
            QFile::remove(target);
        if (ok)
            ok = m_zip->Extract(item->index, {}, target, &error) == RZipRead::Ok;
        if (!ok) {
            // The wait cursor is lifted while the message waits for an answer and set again
            // afterwards. Override cursors are stacked, so each set needs its restore.
            QApplication::restoreOverrideCursor();
            RMessageBox(QString::asprintf("Unable to unzip \"%s\"\n\n%s", target.toUtf8().constData(),
                                          error.toUtf8().constData()),
                        MB_OK | MB_ICONEXCLAMATION, {}, this);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            ++errors;
            continue;
        }
        QString docId;
        CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
        // No project database counts as a failure too; the error text may then be empty, and a
        // general message takes its place.
        if (!db || !db->AddDwgFile(target, m_proj, docId, nullptr, &error)) {
            QApplication::restoreOverrideCursor();
            RMessageBox(error.isEmpty() ? QStringLiteral("Unable to add %1 to the project.").arg(target) : error,
                        MB_OK | MB_ICONEXCLAMATION, {}, this);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            ++errors;
            continue;
        }
        ++files;
    }
    QApplication::restoreOverrideCursor();
    RMessageBox(QString::asprintf("%d files unzipped.  %d errors", files, errors), MB_OK | MB_ICONINFORMATION, {},
                this);
}

void CDlgZipImport::customEvent(QEvent* event)
{
    if (event->type() == CRGuiNotifyEvent::EventType()) {
        // A check mark changed in the tree.
        if (static_cast<CRGuiNotifyEvent*>(event)->m_nCode == RGuiCode::TreeSelChanged) {
            // There and back: the entries take the marks but refuse blocked ones, and the second
            // copy clears those in the tree and updates the folders' marks.
            TreeToItems();
            ItemsToTree();
            Repaint();
        }
        return;
    }
    QDialog::customEvent(event);
}

// Called from move and size events, which also arrive before the place was restored or while the
// window is hidden; saving then would overwrite the stored place.
void CDlgZipImport::SavePlace()
{
    if (!m_bPlaceReady || !isVisible())
        return;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->SaveWndPlace(RPref::DlgZipImport_WndPlace, this);
}

void CDlgZipImport::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    SavePlace();
}

void CDlgZipImport::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    SavePlace();
}
