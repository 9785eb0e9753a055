// The exchange commands of the worksheet window's row menu.
#include "worksheet/exchange/ItemExchange.h"

#include "worksheet/exchange/DlgItemImp.h"
#include "worksheet/exchange/ItemImport.h"
#include "worksheet/exchange/UdaExchange.h"

#include "foundation/CsvClip.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/projects/SbvItemNode.h"
#include "model/projects/SbvProj.h"
#include "stores/SbvProjDBMgr.h"
#include "worksheet/tree/DlgItemTree.h"
#include "worksheet/tree/GTNodeItem.h"
#include "worksheet/tree/ItemTreeHooks.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// The stored folder wins. When it is missing or empty the project directory takes its place, and
// without preferences the result is an empty string.
QString TemplateFolder()
{
    CSbvPrefs* prefs = GetAppPrefs();
    if (!prefs)
        return {};
    QString folder;
    if (!prefs->ReadStr(RPref::DlgItemTree_TmpltDir, folder) || folder.isEmpty())
        folder = prefs->GetProjectDir();
    return folder;
}

// Takes the path of the chosen file, not of a folder, and keeps only its directory, where the next
// template or workbook dialog then starts.
void StoreTemplateFolder(const QString& path)
{
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteStr(RPref::DlgItemTree_TmpltDir, QFileInfo(path).absolutePath());
}

void Tell(CDlgItemTree& wnd, const QString& text)
{
    // The window's grid has the focus again when the box closes.
    RMessageBox(text, MB_OK | MB_ICONEXCLAMATION, {}, &wnd);
}

// The import dialog over the incoming tree, the added items' rows in the window, then the
// worksheet recalculated, its rows read again and every window told; whether items were added.
bool ImportTree(CDlgItemTree& wnd, std::unique_ptr<CSbvItemNodeLink> tree, const QString& selectedId)
{
    // Run takes over the tree and returns a count. Zero or less means nothing was added, so the
    // recalculation, the rebuild and the notice are all skipped.
    if (CDlgItemImp::Run(std::move(tree), selectedId, wnd) <= 0)
        return false;
    if (CSbvProjDBMgr* db = CSbvProjDBMgr::Get())
        db->RecalcItemTree(wnd.GetProjId());
    wnd.Rebuild();
    // The hook may be unset, so it is tested before the call.
    if (const auto& changed = GetItemTreeHooks().itemsChanged)
        changed();
    return true;
}

// False comes back on success too: saving adds no items, so the window has nothing to rebuild.
bool SaveBranch(CDlgItemTree& wnd, const QString& nodeId)
{
    const QString path = AskItemTemplatePath(&wnd, true);
    if (path.isEmpty())
        return false;
    QString error;
    const QString projId = wnd.GetProjId();
    // The project row passes the project's own ID. It is turned into an empty ID, which
    // WriteItemTemplate takes as the whole worksheet rather than one branch.
    if (!WriteItemTemplate(path, projId, nodeId == projId ? QString() : nodeId, error)) {
        Tell(wnd, error);
        return false;
    }
    // Reached only after a successful write, so a failed save leaves the remembered folder as it
    // was.
    StoreTemplateFolder(path);
    return false;
}

bool ImportTemplate(CDlgItemTree& wnd, const QString& nodeId)
{
    const QString path = AskItemTemplatePath(&wnd, false);
    if (path.isEmpty())
        return false;
    auto tree = std::make_unique<CSbvItemNodeLink>();
    QString error;
    // The wait cursor covers only the reading. It is taken off before the result is tested, so
    // that neither the message box nor the import dialog appears under it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool read = ReadItemTemplate(path, *tree, error);
    QApplication::restoreOverrideCursor();
    if (!read) {
        Tell(wnd, error);
        return false;
    }
    ClearItemGuids(*tree);
    const bool added = ImportTree(wnd, std::move(tree), nodeId == wnd.GetProjId() ? QString() : nodeId);
    // The folder is remembered once the file could be read, even if the user then adds nothing
    // from it.
    StoreTemplateFolder(path);
    return added;
}

// Pasted rows have no selected item to start from, so ImportTree gets an empty ID, the same value
// the other imports pass for the project row.
bool PasteItems(CDlgItemTree& wnd)
{
    CRCsvClip csv;
    if (!csv.ReadClipboard()) {
        Tell(wnd, QStringLiteral("There's no CSV data on the clipboard"));
        return false;
    }
    auto tree = std::make_unique<CSbvItemNodeLink>();
    QString error;
    if (!tree->BuildFromCsv(csv, error)) {
        Tell(wnd, error);
        return false;
    }
    return ImportTree(wnd, std::move(tree), QString());
}

bool ImportCs(CDlgItemTree& wnd, const QString& nodeId)
{
    QFileDialog dlg(&wnd, QStringLiteral("Import ConstructionSuite template..."), TemplateFolder(),
                    QStringLiteral("Excel File (*.xlsx);;All files (*.*)"));
    // The Qt dialog, the same on every desktop (and driven by the tests).
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    // Only workbooks of the .xlsx kind are read, so only they are offered.
    dlg.setDefaultSuffix(QStringLiteral("xlsx"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    const QString path = dlg.selectedFiles().front();
    CSbvUdaImport import(&wnd);
    // OpenTemplate returns 1 only when all four column headers were found, which ReadRows relies
    // on.
    if (import.OpenTemplate(path) != 1)
        return false;  // told why
    auto tree = std::make_unique<CSbvItemNodeLink>();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    import.ReadRows(wnd.GetProjId(), *tree);
    QApplication::restoreOverrideCursor();
    ClearItemGuids(*tree);
    const bool added = ImportTree(wnd, std::move(tree), nodeId == wnd.GetProjId() ? QString() : nodeId);
    StoreTemplateFolder(path);
    return added;
}

// Returns false on each path because an export adds no items. The result of Run is dropped, as the
// export shows its own messages.
bool SaveProjCs(CDlgItemTree& wnd)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    CSbvProj proj;
    if (!db || !db->GetProj(wnd.GetProjId(), proj))
        return false;
    CSbvUdaExport(&wnd).Run(proj);
    return false;
}

}  // namespace

QString AskItemTemplatePath(QWidget* parent, bool save)
{
    QFileDialog dlg(parent, save ? QStringLiteral("Save template as...") : QStringLiteral("Import template..."),
                    TemplateFolder(), QStringLiteral("Quantity Worksheet Template (*.itt)"));
    // The Qt dialog, the same on every desktop (and driven by the tests).
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving must accept a name that does not exist yet, while importing needs a file that does.
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A name typed without an extension gets this one, so "walls" becomes "walls.itt".
    dlg.setDefaultSuffix(QStringLiteral("itt"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().front();
}

bool RunItemExchange(CDlgItemTree& wnd, int command, const QString& nodeId)
{
    switch (command) {
    case RWksCode::SaveBranch: return SaveBranch(wnd, nodeId);
    case RWksCode::ImportTmplt: return ImportTemplate(wnd, nodeId);
    case RWksCode::PasteItems: return PasteItems(wnd);
    case RWksCode::ImportCs: return ImportCs(wnd, nodeId);
    case RWksCode::SaveProjCs: return SaveProjCs(wnd);
    default: return false;
    }
}

// Fills the same hook record whose itemsChanged function ImportTree calls after an import.
void InstallItemExchange() { GetItemTreeHooks().exchange = &RunItemExchange; }
