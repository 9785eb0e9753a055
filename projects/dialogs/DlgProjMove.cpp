// The project folder move: the scan that classifies every drawing, the move with its rollback,
// and the error list.
#include "projects/dialogs/DlgProjMove.h"

#include "data/DataLayer.h"
#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "guikit/GuiXTree.h"
#include "projects/dialogs/DlgRFolder.h"
#include "projects/dialogs/FolderTreeIcons.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Moves the drawing files of a project, or chosen ones, and keeps the database rows in step.
// RunMove asks for the folder, Prepare reads the project row, and showing the window posts
// ScanFiles, which gives each entry an action and a category. MoveFiles works through those
// entries, file first and row after, and for a whole project writes the project row last. RollBack
// undoes the work on a cancel or a refused project row. Both loops pump events, so reject can
// clear m_running while they are still on the stack.
CSbvProjDBMgr* OpenDb()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    return db && db->IsOpen() ? db : nullptr;
}

QString FolderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

// The path's place under the folder ("Arch/A101.tif"), or empty when it does not lie inside.
QString RelInside(const QString& folder, const QString& path)
{
    if (folder.isEmpty() || path.isEmpty() || !PathStartsWith(folder, path))
        return {};
    // Both sides are made canonical first, so that the relative path is worked out between like
    // spellings. The folder itself gives "." and a path elsewhere starts with "..", and both come
    // back empty.
    const QString rel = QDir(MakeCanonicalPath(folder)).relativeFilePath(MakeCanonicalPath(path));
    return rel == QLatin1String(".") || rel.startsWith(QLatin1String("..")) ? QString() : rel;
}

// "/jobs/new" and "Arch/A101.tif" give "/jobs/new/Arch/A101.tif". The second part has to be
// relative: QDir::filePath returns an absolute one as it is, without the folder.
QString Under(const QString& folder, const QString& rel) { return QDir::cleanPath(QDir(folder).filePath(rel)); }

QLineEdit* CountEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setReadOnly(true);
    edit->setMaximumWidth(80);
    return edit;
}

}  // namespace

// Works within one file system: across a mount point the rename fails with EXDEV, and that reason
// goes to the caller, as nothing here copies.
bool MoveFileNoReplace(const QString& from, const QString& to, QString* error)
{
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
    // rename() would replace a file at the target: the kernel's no-replace rename refuses it.
    int r = renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE);
    // Other errors are final, such as EEXIST for a target that is taken; EINVAL alone leads to the
    // hard link.
    if (r != 0 && errno == EINVAL) {
        // A file system without it: a hard link also refuses an existing target.
        r = link(src.constData(), dst.constData());
        if (r == 0 && unlink(src.constData()) != 0) {
            // The source could not be removed, so the new link goes again and the file does not
            // stay under two names. errno is saved because this second unlink may overwrite the
            // reason reported below.
            const int saved = errno;
            unlink(dst.constData());
            errno = saved;
            r = -1;
        }
    }
    if (r != 0 && error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return r == 0;
}

CDlgProjMove::CDlgProjMove(RHost host, QWidget* parent) : QDialog(parent), m_host(std::move(host))
{
    setWindowTitle(QStringLiteral("Move Project Folder"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_descEdit = new QLineEdit(this);
    m_descEdit->setObjectName(QString::number(IdcDesc));
    m_descEdit->setReadOnly(true);
    form->addRow(QStringLiteral("Project :"), m_descEdit);
    layout->addLayout(form);
    auto* trees = new QGridLayout;
    m_curLabel = new QLabel(this);
    m_newLabel = new QLabel(this);
    m_curTree = new CRXTreeDir(this);
    m_curTree->setObjectName(QString::number(IdcCurTree));
    m_newTree = new CRXTreeDir(this);
    m_newTree->setObjectName(QString::number(IdcNewTree));
    for (CRXTreeDir* tree : {m_curTree, m_newTree}) {
        SetFolderTreeIcons(*tree);
        tree->setMinimumSize(260, 160);
    }
    trees->addWidget(m_curLabel, 0, 0);
    trees->addWidget(m_newLabel, 0, 1);
    trees->addWidget(m_curTree, 1, 0);
    trees->addWidget(m_newTree, 1, 1);
    layout->addLayout(trees, 1);
    auto* counts = new QFormLayout;
    const char* names[] = {"Files to be moved :", "Files already in new folder :", "Files outside either folder :",
                           "Errors :"};
    const int ids[] = {IdcToMove, IdcAlready, IdcOutside, IdcErrors};
    // names, ids and m_countEdits follow the order of CSbvProjMoveEntry::Category, so a category
    // value indexes all three: 2 is Outside, "Files outside either folder" and IdcOutside. A new
    // category has to be added at the same place in each.
    for (size_t n = 0; n < m_countEdits.size(); ++n) {
        m_countEdits[n] = CountEdit(this, ids[n]);
        counts->addRow(QString::fromLatin1(names[n]), m_countEdits[n]);
    }
    layout->addLayout(counts);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QString::number(IdcProgress));
    m_progress->setRange(0, 100);
    layout->addWidget(m_progress);
    m_status = new QLabel(this);
    m_status->setObjectName(QString::number(IdcStatus));
    layout->addWidget(m_status);
    auto* buttons = new QDialogButtonBox(this);
    m_viewErrors = buttons->addButton(QStringLiteral("View Errors..."), QDialogButtonBox::ActionRole);
    m_viewErrors->setObjectName(QString::number(IdcViewErrors));
    m_move = buttons->addButton(QStringLiteral("Move Files"), QDialogButtonBox::ActionRole);
    m_move->setObjectName(QString::number(IdcMoveFiles));
    m_cancel = buttons->addButton(QDialogButtonBox::Cancel);
    // Both stay off until ScanFiles has counted; a move needs the finished list of entries.
    m_viewErrors->setEnabled(false);
    m_move->setEnabled(false);
    connect(m_viewErrors, &QPushButton::clicked, this, &CDlgProjMove::ViewErrors);
    connect(m_move, &QPushButton::clicked, this, &CDlgProjMove::MoveFiles);
    connect(m_cancel, &QPushButton::clicked, this, &CDlgProjMove::reject);
    layout->addWidget(buttons);
}

CDlgProjMove::~CDlgProjMove() = default;

bool CDlgProjMove::RunMove(const CSbvProj& proj, const QStringList* selected)
{
    const bool some = selected != nullptr;
    const QString prompt = QString::asprintf(
        "Select the folder where you would like to move %s. Press the \"New Folder...\" button to create a new "
        "subfolder for the currently selected folder.",
        some ? "the selected drawing(s)" : "this project");
    const QString title = some ? QStringLiteral("Select new folder for the Selected Drawings")
                               : QStringLiteral("Select new folder for \"%1\"").arg(proj.Desc);
    // The chooser starts at the project folder and leaves its choice in this variable, so after a
    // refused choice it opens there again.
    QString folder = proj.Folder;
    for (;;) {
        if (!SelectProjectFolder(folder, true, title, prompt, parentWidget(), false, some ? proj.Folder : QString(),
                                 some ? QStringLiteral("You are not be allowed to move the drawings outside the "
                                                       "current project folder")
                                      : QString()))
            return false;
        // Compared as the file system names them: on Linux "Jobs" and "jobs" are two folders.
        if (!some && MakeCanonicalPath(folder) == MakeCanonicalPath(proj.Folder)) {
            // Asked of a whole project alone. Chosen drawings may go straight into the project
            // folder itself, for example out of one of its subfolders.
            RMessageBox(QStringLiteral("The new folder must be different from the current folder"), MB_OK, {},
                        parentWidget());
            continue;
        }
        break;
    }
    // Prepare has to succeed before exec, since the scan that showEvent posts works on the ids and
    // folders it sets. Cancelling the scan gives false.
    return Prepare(proj, selected, folder) && exec() == QDialog::Accepted;
}

// Copies what the scan and the move need, so neither reads proj or selected later. m_selected, not
// an empty id list, tells the two cases apart: an empty selection moves nothing instead of the
// whole project.
bool CDlgProjMove::Prepare(const CSbvProj& proj, const QStringList* selected, const QString& newFolder)
{
    m_selected = selected != nullptr;
    m_selectedIds = selected ? *selected : QStringList();
    m_projId = proj.ProjID;
    m_desc = proj.Desc;
    m_curFolder = proj.Folder;
    m_newFolder = QDir::cleanPath(newFolder);
    // The project row as it is now: the move's last write goes against it.
    m_proj = std::make_unique<CSbvProj>();
    CSbvProjDBMgr* db = OpenDb();
    if (!db || !db->GetProj(m_projId, *m_proj, &m_projRow)) {
        RMessageBox(db ? QStringLiteral("Project has been deleted by another user") : CSbvProjDBMgr::ServerNotResponding(),
                    MB_OK | MB_ICONERROR, {}, parentWidget());
        return false;
    }
    setWindowTitle(m_selected ? QStringLiteral("Move Selected Drawings") : QStringLiteral("Move Project Folder"));
    m_descEdit->setText(m_desc);
    m_curLabel->setText(m_selected ? QStringLiteral("Current Drawing Folder(s)") : QStringLiteral("Current Project Folder"));
    m_newLabel->setText(m_selected ? QStringLiteral("New Drawing Folder") : QStringLiteral("New Project Folder"));
    m_curTree->ShowPath(QDir::cleanPath(m_curFolder), false);
    m_newTree->ShowPath(m_newFolder, false);
    m_progress->setValue(0);
    m_cancel->setFocus();
    return true;
}

void CDlgProjMove::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The scan starts once the window shows.
    if (!m_scanPosted) {
        // Set before the timer is started, so that showing the window again does not post a second
        // scan, which would clear the entries. The zero timer runs the scan from the event loop,
        // after this handler has returned.
        m_scanPosted = true;
        QTimer::singleShot(0, this, &CDlgProjMove::ScanFiles);
    }
}

void CDlgProjMove::SetStatus(const char* selectedText, const char* projectText)
{
    m_status->setText(QString::fromLatin1(m_selected ? selectedText : projectText));
}

// Lets the window repaint and Cancel be pressed between two entries. Cancel reaches reject, which
// clears m_running, and the false returned here is how the loop learns of it. Other handlers can
// run inside this call too, so m_state has to be right before it.
bool CDlgProjMove::PumpMessages()
{
    QApplication::processEvents();
    return m_running;
}

void CDlgProjMove::ShowCounts(int done)
{
    for (size_t n = 0; n < m_countEdits.size(); ++n)
        m_countEdits[n]->setText(QString::number(m_counts[n]));
    // A chosen file that exists has a file name, so Classify takes its first branch and never
    // reaches Outside in this mode.
    if (m_selected)
        m_countEdits[CSbvProjMoveEntry::Outside]->setText(QStringLiteral("N/A"));
    const int total = int(m_entries.size());
    // Half the total is added to round to the nearest percent: 1 of 3 gives (100 + 1) / 3 = 33,
    // and 2 of 3 gives (200 + 1) / 3 = 67. An empty list shows 100 and avoids the division by
    // zero.
    m_progress->setValue(total ? (done * 100 + total / 2) / total : 100);
}

// Counts afresh instead of adjusting totals, so an entry whose category changes during the move or
// the rollback is not counted twice. The scan passes n + 1 because entries it has not reached
// still hold the default category Error and would show as errors.
void CDlgProjMove::Recount(size_t upTo)
{
    m_counts = {};
    for (size_t n = 0; n < upTo && n < m_entries.size(); ++n)
        ++m_counts[size_t(m_entries[n].category)];
    // A refused project row belongs to no entry, so it is kept apart and added here.
    m_counts[CSbvProjMoveEntry::Error] += m_extraErrors;
}

// The first matching case wins: the file is under the old folder, under the new one, elsewhere, or
// not where its row says. With /jobs/a moving to /jobs/b, an existing /jobs/a/Arch/1.tif gets the
// target /jobs/b/Arch/1.tif, while an existing /jobs/b/Arch/1.tif has its row rewritten and stays
// put. The disk is looked at but not changed.
void CDlgProjMove::Classify(CSbvProjMoveEntry& e) const
{
    const QString& file = e.storedFile;
    const QString oldFolder = m_selected ? FolderOf(file) : m_curFolder;
    const bool exists = !file.isEmpty() && QFileInfo(file).isFile();
    // Chosen drawings all go straight into the new folder.
    const QString relOld = m_selected ? (file.isEmpty() ? QString() : QFileInfo(file).fileName()) : RelInside(oldFolder, file);
    const QString relNew = RelInside(m_newFolder, file);
    // The starting values are also results: a file outside both folders keeps the action None, and
    // one not found keeps None and Error. MoveFiles passes over such entries.
    e.action = CSbvProjMoveEntry::None;
    e.category = CSbvProjMoveEntry::Error;
    e.error.clear();
    if (exists && !relOld.isEmpty()) {
        // For chosen drawings relOld is the bare file name, so each existing file comes here, even
        // one that already lies in the new folder. Its source and target folders are then the
        // same, which MoveFiles checks before it touches the file.
        e.action = CSbvProjMoveEntry::MoveFile;
        e.category = CSbvProjMoveEntry::ToMove;
        e.source = file;
        e.target = Under(m_newFolder, relOld);
        e.relPath = relOld;
        if (e.target.isEmpty()) {
            e.action = CSbvProjMoveEntry::None;
            e.category = CSbvProjMoveEntry::Error;
            e.error = QStringLiteral("Could not build new pathname");
        }
    } else if (exists && !relNew.isEmpty()) {
        e.action = CSbvProjMoveEntry::RewritePath;
        e.category = CSbvProjMoveEntry::AlreadyThere;
        e.target = file;
        e.relPath = relNew;
    } else if (exists) {
        e.category = CSbvProjMoveEntry::Outside;
    } else if (!relOld.isEmpty() && QFileInfo(Under(m_newFolder, relOld)).isFile()) {
        // Moved by hand before: only the row follows.
        e.action = CSbvProjMoveEntry::RewritePath;
        e.category = CSbvProjMoveEntry::AlreadyThere;
        // The stored path no longer exists, so the target is built from the old relative place:
        // the row says /jobs/a/Arch/1.tif and the file is found at /jobs/b/Arch/1.tif.
        e.target = Under(m_newFolder, relOld);
        e.relPath = relOld;
    } else if (!m_selected && !relNew.isEmpty() && QFileInfo(Under(oldFolder, relNew)).isFile()) {
        // The reverse case: the row already names /jobs/b/Arch/1.tif, but the file still lies at
        // /jobs/a/Arch/1.tif. The stored path becomes the target and the source is built from the
        // old folder. Chosen drawings are left out because their old folder is taken from the
        // stored path itself.
        e.action = CSbvProjMoveEntry::MoveFile;
        e.category = CSbvProjMoveEntry::ToMove;
        e.source = Under(oldFolder, relNew);
        e.target = file;
        e.relPath = relNew;
    } else {
        e.error = QStringLiteral("File not found");
    }
}

// Loads the rows first and classifies afterwards, so that the total is known and the progress bar
// can show a true share.
void CDlgProjMove::ScanFiles()
{
    m_state = Scanning;
    m_running = true;
    m_entries.clear();
    m_counts = {};
    m_extraErrors = 0;
    CSbvProjDBMgr* db = OpenDb();
    SetStatus("Loading Selected Drawing List", "Loading Drawing List");
    QStringList ids = m_selectedIds;
    if (!m_selected && db)
        db->ListProjDwgIds(m_projId, ids);
    for (const QString& id : ids) {
        CSbvDwgTag tag;
        QByteArray version;
        if (!db || !db->LoadDwgTagVersion(id, tag, version))
            continue;
        CSbvProjMoveEntry entry;
        entry.docId = id;
        entry.desc = tag.Desc;
        entry.storedFile = tag.DocFile;
        entry.storedRelPath = tag.ProjRelPath;
        // The version stays with the entry because MoveFiles passes it to SetDwgFileRow when it
        // writes the row.
        entry.version = version;
        if (m_selected && !tag.DocFile.isEmpty())
            m_curTree->ShowPath(FolderOf(tag.DocFile), true);
        m_entries.push_back(std::move(entry));
    }
    SetStatus("Scanning Selected Drawing Files", "Scanning Project Files");
    for (size_t n = 0; n < m_entries.size(); ++n) {
        Classify(m_entries[n]);
        m_entries[n].scanned = m_entries[n].category;
        Recount(n + 1);
        ShowCounts(int(n) + 1);
        if (!PumpMessages()) {
            // reject only cleared m_running; the dialog ends here, where the loop can return at
            // once. The move button is still disabled and nothing has been changed.
            done(QDialog::Rejected);
            return;
        }
    }
    ShowCounts(int(m_entries.size()));
    SetStatus("Scanning Selected Drawing Files Complete", "Scanning Project Files Complete");
    m_move->setEnabled(true);
    // The button still runs MoveFiles when no file has to move: rows may need a new path, and a
    // whole project needs its new folder stored.
    if (m_counts[CSbvProjMoveEntry::ToMove] == 0)
        m_move->setText(QStringLiteral("Finish"));
    m_viewErrors->setEnabled(m_counts[CSbvProjMoveEntry::Error] > 0);
    // Set last, as MoveFiles starts in this state alone. From here on Cancel closes the window
    // instead of stopping a loop.
    m_state = Scanned;
}

// A failed file or row marks its own entry as Error and the loop goes on; a cancel or a refused
// project row undoes the whole move. For each entry the order is folder, file, row, so a row is
// not pointed at a place its file failed to reach.
void CDlgProjMove::MoveFiles()
{
    if (m_state != Scanned)
        return;
    CSbvProjDBMgr* db = OpenDb();
    QString openDocId, openView;
    // The open project is suspended only if it is the one being moved. resume below hangs on the
    // same flag, and gets back the drawing and view that suspend filled in.
    const bool ours = m_host.curProjId && m_host.curProjId() == m_projId;
    if (ours && m_host.suspend)
        m_host.suspend(openDocId, openView);
    SetStatus("Moving Selected Drawing Files", "Moving Project Files");
    m_viewErrors->setEnabled(true);
    m_move->hide();
    m_running = true;
    m_state = Scanning;  // a cancel from here on stops the loop
    // The rows keep a path relative to the project folder the project has after the move.
    const QString projFolder = m_selected ? m_curFolder : m_newFolder;
    bool undone = false;
    for (size_t n = 0; n < m_entries.size(); ++n) {
        CSbvProjMoveEntry& e = m_entries[n];
        if (e.action == CSbvProjMoveEntry::None)
            continue;
        if (e.action == CSbvProjMoveEntry::MoveFile) {
            const QString folder = FolderOf(e.target);
            QString error;
            // The file is already in the target folder under the same name, where a no-replace
            // rename would fail because the target exists. moved stays false, so a rollback leaves
            // the file alone, and the row is still rewritten below.
            if (MakeCanonicalPath(folder) == MakeCanonicalPath(FolderOf(e.source))) {
                e.category = CSbvProjMoveEntry::AlreadyThere;
            } else if (!CreateFolderPath(folder, &error)) {
                e.category = CSbvProjMoveEntry::Error;
                e.error = QString::asprintf("Could not create folder \"%s\" - %s", folder.toUtf8().constData(),
                                            error.toUtf8().constData());
            } else if (!MoveFileNoReplace(e.source, e.target, &error)) {
                e.category = CSbvProjMoveEntry::Error;
                e.error = error;
            } else {
                e.moved = true;
                e.category = CSbvProjMoveEntry::AlreadyThere;
            }
        }
        // RewritePath entries come straight here without touching the disk. An entry whose folder
        // or file step failed keeps its row as it was.
        if (e.category != CSbvProjMoveEntry::Error) {
            QString rel;
            // When no relative path can be made, the row gets an empty one beside the full path.
            if (!MakeRelPath(projFolder, e.target, rel))
                rel.clear();
            QString error;
            if (db && db->SetDwgFileRow(e.docId, e.target, rel, e.version, error)) {
                e.rewritten = true;
            } else {
                // The file goes back where the row still says it is.
                if (e.moved && MoveFileNoReplace(e.target, e.source, nullptr))
                    e.moved = false;
                e.category = CSbvProjMoveEntry::Error;
                e.error = QStringLiteral("Could not update database - %1")
                              .arg(error.isEmpty() ? CSbvProjDBMgr::ServerNotResponding() : error);
            }
        }
        Recount(m_entries.size());
        ShowCounts(int(n) + 1);
        // Checked after the entry's file and row are both dealt with, so a cancel does not fall
        // between the two.
        if (!PumpMessages()) {
            RollBack();
            undone = true;
            break;
        }
    }
    if (!undone && !m_selected && db) {
        // The new folder goes into a copy, so m_proj still holds the project as it was read.
        // Chosen drawings skip this step because their project keeps its folder.
        CSbvProj proj = *m_proj;
        proj.Folder = m_newFolder;
        QString error;
        if (!db->UpdateProj(proj, m_projRow.get(), error, m_proj.get())) {
            RMessageBox(QStringLiteral("Unable to update project: %1")
                            .arg(error.isEmpty() ? CSbvProjDBMgr::ServerNotResponding() : error),
                        MB_OK | MB_ICONERROR, {}, this);
            // Raised before the Recount below, which adds it to the error count.
            ++m_extraErrors;
            RollBack();
            undone = true;
        }
    }
    Recount(m_entries.size());
    ShowCounts(int(m_entries.size()));
    if (undone)
        m_status->setText(QStringLiteral("The move was undone: every file and drawing is back where it was"));
    else
        SetStatus("Moving Selected Drawing Files Complete", "Moving Project Files Complete");
    m_cancel->setText(QStringLiteral("Close"));
    m_viewErrors->setEnabled(m_counts[CSbvProjMoveEntry::Error] > 0);
    if (ours && m_host.resume)
        m_host.resume(openDocId, openView, m_projId);
    // Cancel, now labelled Close, ends the dialog as accepted from here on. MoveFiles cannot run
    // again, since the state does not return to Scanned without a new scan.
    m_state = Finished;
}

// Undoes the entries in reverse order, and for each one the row before the file. A flag is cleared
// only when its step worked, so whatever could not be undone stays marked.
void CDlgProjMove::RollBack()
{
    CSbvProjDBMgr* db = OpenDb();
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        CSbvProjMoveEntry& e = *it;
        if (e.rewritten && db) {
            QString error;
            // The stored path and relative path are written back just as the scan read them, not
            // worked out again from the folders.
            if (db->SetDwgFileRow(e.docId, e.storedFile, e.storedRelPath, e.version, error))
                e.rewritten = false;
        }
        // A row that could not be brought back keeps its file beside it.
        if (e.moved && !e.rewritten && MoveFileNoReplace(e.target, e.source, nullptr))
            e.moved = false;
        // A fully restored entry gets its scan category back: one that went from ToMove to
        // AlreadyThere counts as ToMove again. Entries in Error stay so, and ErrorReport can still
        // give their reason.
        if (!e.rewritten && !e.moved && e.category != CSbvProjMoveEntry::Error)
            e.category = e.scanned;
    }
}

// Goes by the present category, so it lists scan errors before the move and also move errors after
// it. The texts are passed as UTF-8, which QString::asprintf expects for %s.
QString CDlgProjMove::ErrorReport() const
{
    QString text;
    for (const CSbvProjMoveEntry& e : m_entries) {
        if (e.category == CSbvProjMoveEntry::Error)
            text += QString::asprintf("Drawing: %s\nFile:    %s\nError:   %s\n\n", e.desc.toUtf8().constData(),
                                      e.storedFile.toUtf8().constData(), e.error.toUtf8().constData());
    }
    return text;
}

void CDlgProjMove::ViewErrors()
{
    // Shown in a window of the program's own: a viewer started for a temporary file would
    // return at once on this desktop, and the file would be gone before it is read.
    QDialog view(this);
    view.setWindowTitle(QStringLiteral("Move Errors"));
    auto* layout = new QVBoxLayout(&view);
    auto* text = new QPlainTextEdit(ErrorReport(), &view);
    text->setReadOnly(true);
    text->setMinimumSize(520, 300);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &view);
    // The Close button has the reject role, so the button box reports it through rejected, not
    // accepted.
    connect(buttons, &QDialogButtonBox::rejected, &view, &QDialog::reject);
    layout->addWidget(buttons);
    view.exec();
}

// Cancel, Escape and closing the window all come here. While a loop runs this only asks it to
// stop: ScanFiles then ends the dialog itself, whereas MoveFiles rolls back and leaves the window
// open with the result. Calling done here would close the window with the loop still at work.
void CDlgProjMove::reject()
{
    switch (m_state) {
    case Scanning: m_running = false; break;
    case Finished: done(QDialog::Accepted); break;
    default: done(QDialog::Rejected); break;
    }
}
