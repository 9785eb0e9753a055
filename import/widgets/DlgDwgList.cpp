/*
 * Shows the session's pages in a grid under a toolbar that adds, removes, views and renumbers them
 * and leads on to the naming window. The manager holds the records and the grid's record manager
 * the rows; commands find the focused record by its number. Handlers that add or remove records
 * change the manager first and then call Refresh, which brings rows, caption and actions into
 * line. A scan lives in m_twain, which works with the dialog through the source, transfer and page
 * methods until EndScan drops it. Notices from the grid arrive in event().
 */
#include "import/widgets/DlgDwgList.h"

#include "foundation/PrefNames.h"
#include "import/widgets/VrnoDlg.h"

#include "drawing/imaging/SorbelImg.h"
#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "import/session/ImpPrefs.h"
#include "import/session/VrnoImpMgr.h"
#include "import/widgets/DlgDirScan.h"
#include "import/widgets/DlgExisting.h"
#include "import/widgets/GridImpDwg.h"
#include "guikit/GuiChkBox.h"
#include "guikit/GuiCnfgPrefs.h"
#include "guikit/GuiEdit.h"
#include "guikit/GuiRoot.h"
#include "foundation/SbvPrefs.h"
#include "import/widgets/ImpCmds.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

namespace F = RImpDwgField;

// A text cell: typing opens it, and storing is refused in words.
std::unique_ptr<CRGui> TextCell(int field, int justify)
{
    auto cell = std::make_unique<CRGuiEditDSrc>(field);
    cell->m_nJustify = justify;
    return cell;
}

}  // namespace

CVrnoDlgDwgList::CVrnoDlgDwgList(CVrnoImpMgr& mgr, QWidget* parent) : CVrnoDlg(mgr, 1, parent)
{
    KeepImpPlacement(*this, QString(RPref::ImportDlgDwgListPos), 4.0, 2.0);
    setWindowTitle(QStringLiteral("Drawing List"));
    setObjectName(QStringLiteral("ImportDlgDwgList"));
    auto* layout = new QVBoxLayout(this);
    m_bar = new QToolBar(this);
    // An id of 0 stands for a separator, so no command may use that number.
    const struct {
        UINT id;
        const char* text;
        void (CVrnoDlgDwgList::*handler)();
    } cmds[] = {
        {ImpCmdSelectFiles, "Select Files", &CVrnoDlgDwgList::OnSelectFiles},
        {ImpCmdSelectFolder, "Select Folder", &CVrnoDlgDwgList::OnSelectFolder},
        {ImpCmdRenameProjDwgs, "Rename Project Drawings", &CVrnoDlgDwgList::OnRenameProjectDrawings},
        {ImpCmdScanner, "Import from Scanner", &CVrnoDlgDwgList::OnImportScanner},
        {0, nullptr, nullptr},
        {ImpCmdDeleteDwg, "Delete Drawing", &CVrnoDlgDwgList::OnDeleteDrawing},
        {ImpCmdDwgProps, "Review Drawing Conversion Properties", &CVrnoDlgDwgList::OnDrawingProperties},
        {ImpCmdViewDwg, "View Drawing", &CVrnoDlgDwgList::OnViewDrawing},
        {0, nullptr, nullptr},
        {ImpCmdResequence, "Re-sequence Drawings", &CVrnoDlgDwgList::OnResequence},
        {0, nullptr, nullptr},
        {ImpCmdBeginNaming, "Begin Naming and Converting", &CVrnoDlgDwgList::OnBeginNaming},
    };
    for (const auto& c : cmds) {
        if (!c.id) {
            m_bar->addSeparator();
            continue;
        }
        QAction* action = m_bar->addAction(QString::fromLatin1(c.text));
        action->setData(c.id);
        action->setToolTip(QString::fromLatin1(c.text));
        connect(action, &QAction::triggered, this, c.handler);
    }
    layout->addWidget(m_bar);

    m_root = new CRGuiRoot(this);
    m_root->setObjectName(QStringLiteral("1420"));
    m_grid = m_root->AddNew<CRGuiGridImpDwg>();
    m_grid->m_pCnfgStore = GetAppPrefs();
    m_grid->m_strCnfgKey = RPref::ImportDlgDwgListCCnfg;
    auto records = std::make_unique<CRGuiGRecMgrImpDwg>(mgr);
    // The plain pointer is taken before the grid receives the object; it is good only as long as
    // the grid keeps this record manager.
    m_records = records.get();
    m_grid->SetRecMgr(std::move(records));
    auto complete = std::make_unique<CRGuiChkBoxDSrc>(F::Complete);
    complete->m_bReadOnly = 1;
    complete->m_nJustify = JUSTIFY_CENTER;
    m_grid->AddColumn(QStringLiteral("Complete"), std::move(complete));
    const struct {
        const char* heading;
        int field;
        int justify;
        const char* printName;
    } columns[] = {{"Sequence", F::Sequence, JUSTIFY_CENTER, "Sequence"},
                   {"Source File", F::SourceFile, JUSTIFY_LEFT, nullptr},
                   {"Source Sub-folder", F::SourceSub, JUSTIFY_LEFT, nullptr},
                   {"Page", F::Page, JUSTIFY_CENTER, nullptr},
                   {"Page Description", F::PageDesc, JUSTIFY_LEFT, nullptr},
                   {"Source Pathname", F::SourcePath, JUSTIFY_LEFT, nullptr},
                   {"Description", F::Desc, JUSTIFY_LEFT, nullptr},
                   {"Output File", F::OutputFile, JUSTIFY_LEFT, nullptr},
                   {"Output Sub-folder", F::OutputSub, JUSTIFY_LEFT, nullptr},
                   {"Rotation", F::Rotation, JUSTIFY_CENTER, "Output Rotation"},
                   {"Error Msg", F::Error, JUSTIFY_LEFT, nullptr},
                   {"User Input", F::UserInput, JUSTIFY_LEFT, nullptr}};
    for (const auto& c : columns)
        m_grid->AddColumn(QString::fromLatin1(c.heading), TextCell(c.field, c.justify),
                          c.printName ? QString::fromLatin1(c.printName) : QString());
    CRGuiCnfgPrefs cnfg;
    // Counterpart of the call in the destructor, which passes true. Both must use the same key and
    // root, and the columns have to exist before this one runs.
    ExchangeStateTree(cnfg, *m_root, RPref::ImportDlgDwgListGui, false);
    layout->addWidget(m_root, 1);
    auto* help = new QLabel(QStringLiteral("Add the drawings to import, then begin naming and converting."), this);
    help->setObjectName(QStringLiteral("1462"));
    layout->addWidget(help);
    resize(800, 360);
    // Comes last, since it needs the toolbar, the grid and the record manager in place.
    Refresh();
}

CVrnoDlgDwgList::~CVrnoDlgDwgList()
{
    // The scan ends while the dialog is still whole, because the scan manager was made with this
    // dialog and may call back into it as it closes.
    EndScan();
    CRGuiCnfgPrefs cnfg;
    // The grid is a child widget, which Qt deletes only after this body has run, so its state can
    // still be reached here.
    ExchangeStateTree(cnfg, *m_root, RPref::ImportDlgDwgListGui, true);
}

void CVrnoDlgDwgList::showEvent(QShowEvent* event)
{
    CVrnoDlg::showEvent(event);
    // Only the first showing lays out the grid and takes the focus; when the list comes back after
    // being hidden, both stay as the user left them.
    if (!m_shown) {
        m_shown = true;
        m_root->Relayout();
        m_root->setFocus();
    }
}

QAction* CVrnoDlgDwgList::Action(UINT id) const { return FindCmdAction(*m_bar, id); }

std::vector<int> CVrnoDlgDwgList::RowRecords() const { return m_records->RowRecords(); }

// Gives the number of the record in the focused row, not the row index, and 0 when no record is
// there. Callers treat 0 as no focus.
int CVrnoDlgDwgList::FocusRecord() const
{
    CRGuiGrid::FocusCell cell;
    m_grid->GetFocusCell(cell);
    const CVrnoImpDwgTag* record = m_records->RecordAt(cell.record);
    return record ? record->Number : 0;
}

// For changes in the set of records. Sync must come before Rebuild, as the grid takes its rows
// from the record manager, and the actions and caption come last because they read the new row
// count.
void CVrnoDlgDwgList::Refresh()
{
    m_records->Sync();
    m_root->Relayout();
    m_grid->Rebuild(0);
    m_grid->Invalidate();
    UpdateActions();
    UpdateCaption();
}

void CVrnoDlgDwgList::RefreshRecord(int number)
{
    // A number the session no longer knows means that a row has gone, which needs the full
    // Refresh. Otherwise only cell contents changed, so the rows and the actions can stay.
    if (!m_mgr.FindDwgTag(number)) {
        Refresh();
        return;
    }
    m_grid->Reload(0);
    m_grid->Invalidate();
    UpdateCaption();
}

void CVrnoDlgDwgList::UpdateCaption()
{
    // Rows are counted in the grid and completed pages in the session; the two fit together once
    // Sync has run. With 5 rows and 2 completed the caption reads "Drawing List, 2 Drawings
    // Completed, 3 Still Being Imported".
    const int rows = m_records->GetRecordCount();
    int complete = 0;
    for (const auto& r : m_mgr.Records())
        complete += r->Complete ? 1 : 0;
    // The empty list is tested first, because 0 completed of 0 rows would otherwise read as all
    // completed.
    if (rows == 0)
        setWindowTitle(QStringLiteral("Drawing List"));
    else if (complete == rows)
        setWindowTitle(QString::asprintf("Drawing List, All %d Drawings Completed", rows));
    else
        setWindowTitle(QString::asprintf("Drawing List, %d Drawings Completed, %d Still Being Imported", complete,
                                         rows - complete));
}

// Called from Refresh and whenever the grid's focus moves, since the commands depend on the row
// count, the focus and the project mode.
void CVrnoDlgDwgList::UpdateActions()
{
    const bool focus = FocusRecord() != 0;
    const int rows = m_records->GetRecordCount();
    if (QAction* a = Action(ImpCmdRenameProjDwgs))
        a->setEnabled(m_mgr.IsProjectMode());
    for (UINT id : {ImpCmdDeleteDwg, ImpCmdViewDwg, ImpCmdDwgProps}) {
        if (QAction* a = Action(id))
            a->setEnabled(focus);
    }
    // A single row has no order to set, so this needs two, while naming can begin with one.
    Action(ImpCmdResequence)->setEnabled(rows >= 2);
    Action(ImpCmdBeginNaming)->setEnabled(rows >= 1);
}

// Starts the add command named in the preferences, ignoring case; a key that matches no entry does
// nothing.
void CVrnoDlgDwgList::RunAddInit()
{
    const QString key = RImpPrefs::AddInit();
    const struct {
        const char* keyword;
        void (CVrnoDlgDwgList::*handler)();
    } table[] = {{"AddInitFile", &CVrnoDlgDwgList::OnSelectFiles},
                 {"AddInitFolder", &CVrnoDlgDwgList::OnSelectFolder},
                 {"AddInitScanner", &CVrnoDlgDwgList::OnImportScanner},
                 {"AddInitExist", &CVrnoDlgDwgList::OnRenameProjectDrawings}};
    for (const auto& t : table) {
        if (key.compare(QLatin1String(t.keyword), Qt::CaseInsensitive) == 0) {
            // Queued, so the handler opens its dialog from the event loop after the caller has
            // returned, not in the middle of its work.
            QMetaObject::invokeMethod(this, t.handler, Qt::QueuedConnection);
            return;
        }
    }
}

// Leaves the grid alone; callers add all their files and then call Refresh once.
void CVrnoDlgDwgList::AddSourceFile(const QString& path, const QString& scanRoot)
{
    m_mgr.AddSourceFile(path, scanRoot);
}

void CVrnoDlgDwgList::OnSelectFiles()
{
    QStringList paths = QFileDialog::getOpenFileNames(
        parentWidget(), QStringLiteral("Select files to import"), RImpPrefs::OpenDirInit(),
        QStringLiteral("Drawing files (*.tif *.tiff *.cpc *.cal *.pdf *.pln);;All files (*)"));
    if (paths.isEmpty())
        return;
    // Byte-wise order, as the file names' bytes compare.
    std::sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    // The sorted order is the order of adding. "B.tif" goes in before "a.tif", as byte 0x42 is
    // below 0x61, whereas the folder scan sorts without regard to case.
    for (const QString& p : paths)
        AddSourceFile(p);
    RImpPrefs::SetOpenDirInit(QFileInfo(paths.last()).absolutePath());
    Refresh();
    m_root->setFocus();
}

void CVrnoDlgDwgList::OnSelectFolder()
{
    QString root;
    QStringList paths;
    // False comes only from a cancelled tree. A cancelled folder choice gives true with no paths,
    // so the loop adds nothing and Refresh finds the same records.
    if (CVrnoDlgDirScan::Scan(m_mgr, parentWidget(), root, paths)) {
        // The root lets the session note where a file lay below it: root/sub/a.tif is recorded
        // with the sub-folder "sub".
        for (const QString& p : paths)
            AddSourceFile(p, root);
        Refresh();
    }
    m_root->setFocus();
}

void CVrnoDlgDwgList::OnRenameProjectDrawings()
{
    // The toolbar disables this outside project mode, but RunAddInit can call it without going
    // through the toolbar.
    if (!m_mgr.IsProjectMode())
        return;
    CVrnoDlgExisting dlg(m_mgr.GetProject().ProjID, parentWidget());
    if (dlg.exec() == QDialog::Accepted) {
        // The checked drawings are handed out as pointers, so they are added while the dialog
        // still exists.
        for (const CSbvDwgTag* dwg : dlg.Checked())
            m_mgr.AddProjectDrawing(*dwg);
        Refresh();
    }
    m_root->setFocus();
}

// Starts a scan and returns; after a successful start m_twain stays alive, and pages come in
// through OnScanPage until EndScan.
void CVrnoDlgDwgList::OnImportScanner()
{
    // One scan at a time: with a source still open the command does nothing.
    if (m_twain)
        return;
    m_twain = std::make_unique<CRTwainMgrVrno>(this);
    if (!m_twain->LoadDsm()) {
        m_twain.reset();
        RMessageBox(NoScannerText(), MB_OK | MB_ICONINFORMATION, {}, this);
        return;
    }
    // The steps build on one another, and the first that fails stops the chain.
    if (!m_twain->OpenDsm(this) || !m_twain->OpenSource() || !m_twain->EnableSource(true, true)) {
        // The reason is read before the manager is dropped, and the manager is dropped before the
        // message, whose event loop would otherwise run with a dead scan in m_twain. Failures
        // other than a missing source bring no message here.
        const bool none = m_twain->FoundNoSource();
        m_twain.reset();
        if (none)
            RMessageBox(NoScannerText(), MB_OK | MB_ICONINFORMATION, {}, this);
    }
}

// Returns an index into devices, or -1 when the user cancels. A single device is taken without
// asking.
int CVrnoDlgDwgList::SelectSource(const std::vector<RScanDevice>& devices, int defaultIndex)
{
    if (devices.size() == 1)
        return 0;
    QStringList names;
    for (const RScanDevice& d : devices)
        names << QStringLiteral("%1 %2 (%3)").arg(d.Vendor, d.Model, d.Name);
    bool ok = false;
    // The list is not editable, so the chosen text is one of the names built above and can be
    // mapped back to its index.
    const QString chosen = QInputDialog::getItem(this, QStringLiteral("Select Source"), QStringLiteral("Sources:"),
                                                 names, defaultIndex, false, &ok);
    return ok ? int(names.indexOf(chosen)) : -1;
}

// Opens a window that does not block and returns at once; the scan itself is driven by the buttons
// connected below.
bool CVrnoDlgDwgList::ShowSource(CRTwainMgr& mgr, bool)
{
    // The source's window: its scan and pixel type choices, Scan and Close.
    auto* wnd = new QDialog(this);
    m_scanWnd = wnd;
    wnd->setObjectName(QStringLiteral("ImportScanWnd"));
    wnd->setWindowTitle(mgr.SourceIdentity().ProductName.isEmpty() ? QStringLiteral("Scanner")
                                                                   : mgr.SourceIdentity().ProductName);
    auto* layout = new QVBoxLayout(wnd);
    auto* source = new QComboBox(wnd);
    source->setObjectName(QStringLiteral("ScanSource"));
    source->addItems(mgr.Lib().Choices("source"));
    source->setCurrentText(mgr.Lib().Choice("source"));
    auto* type = new QComboBox(wnd);
    type->setObjectName(QStringLiteral("ScanPixelType"));
    // The order matters, because the index is sent as the pixel type: 0 black and white, 1 grey, 2
    // colour, as TWAIN numbers them.
    type->addItems({QStringLiteral("Black & White"), QStringLiteral("Grey"), QStringLiteral("Colour")});
    layout->addWidget(new QLabel(QStringLiteral("Source :"), wnd));
    layout->addWidget(source);
    layout->addWidget(new QLabel(QStringLiteral("Pixel type :"), wnd));
    layout->addWidget(type);
    auto* buttons = new QDialogButtonBox(wnd);
    QPushButton* scan = buttons->addButton(QStringLiteral("Scan"), QDialogButtonBox::AcceptRole);
    scan->setObjectName(QStringLiteral("ScanButton"));
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    connect(scan, &QPushButton::clicked, wnd, [this, source, type] {
        // The window is deleted later than the manager is dropped, so a click may find no scan.
        if (!m_twain)
            return;
        // With no sources listed there is no text to set, and the library's own choice stays.
        if (source->count() > 0)
            m_twain->Lib().SetChoice("source", source->currentText());
        // The pixel type must be set before the next message, which starts the transfer.
        m_twain->SetCapOneValue(TwCapPixelType, type->currentIndex());
        bool closed = false;
        m_twain->ProcessEvent(TwMsgXferReady, closed);
    });
    // Queued, because EndScan drops the scan manager and its window, which should not happen
    // inside the window's own signal.
    connect(close, &QPushButton::clicked, this, [this] { QMetaObject::invokeMethod(this, &CVrnoDlgDwgList::EndScan, Qt::QueuedConnection); });
    // Covers Escape and the title bar's close button, which do not click Close.
    connect(wnd, &QDialog::rejected, this, [this] { QMetaObject::invokeMethod(this, &CVrnoDlgDwgList::EndScan, Qt::QueuedConnection); });
    wnd->show();
    return true;
}

void CVrnoDlgDwgList::HideSource()
{
    if (m_scanWnd) {
        m_scanWnd->hide();
        // Deleted through the event loop, as a handler of this window may still be running. The
        // pointer is cleared at once, so a second call does nothing and OnTransfer leaves the
        // window alone.
        m_scanWnd->deleteLater();
        m_scanWnd = nullptr;
    }
}

void CVrnoDlgDwgList::OnTransfer(bool running, const QString& problem)
{
    // The window is disabled during a transfer, so Scan cannot be pressed again before it ends; it
    // is enabled before a problem is shown.
    if (m_scanWnd)
        m_scanWnd->setEnabled(!running);
    if (!running && !problem.isEmpty())
        RMessageBox(problem, MB_OK | MB_ICONERROR, {}, this);
}

// May be called repeatedly: the buttons and the destructor all lead here, and after the first call
// m_twain is empty.
void CVrnoDlgDwgList::EndScan()
{
    if (!m_twain)
        return;
    bool closed = false;
    // The manager handles the close request before it is destroyed, so the source can be shut in
    // the regular way.
    m_twain->ProcessEvent(TwMsgCloseDsReq, closed);
    m_twain.reset();
}

void CVrnoDlgDwgList::OnScanPage(std::unique_ptr<RScanPage> page)
{
    m_mgr.AddScannedImage(page->Bitmap, int(page->Info.XResolution), int(page->Info.YResolution));
    // Refreshed page by page, so the list grows while a feeder is still scanning.
    Refresh();
}

void CVrnoDlgDwgList::OnDeleteDrawing()
{
    // The number, not the pointer, is used for the removal, since the question below runs an event
    // loop in which the session can change.
    const int number = FocusRecord();
    const CVrnoImpDwgTag* record = m_mgr.FindDwgTag(number);
    if (!record)
        return;
    // Holding Shift skips the question.
    if (!(QApplication::keyboardModifiers() & Qt::ShiftModifier)) {
        const QString text = QString::asprintf("Are you sure you want to delete page %d of drawing \"%s\"", record->Page,
                                               QFileInfo(record->SourcePath).fileName().toUtf8().constData());
        if (RMessageBox(text, MB_YESNO | MB_ICONQUESTION, QStringLiteral("Delete Drawing"), this) != IDYES)
            return;
    }
    m_root->setFocus();
    // The session can refuse a removal; the list then stays as it is.
    if (!m_mgr.RemoveDwgTag(number))
        return;
    Refresh();
}

void CVrnoDlgDwgList::OnDrawingProperties()
{
    if (const CVrnoImpDwgTag* record = m_mgr.FindDwgTag(FocusRecord())) {
        // The dialog works on values copied at this moment, so reports that arrive while it is
        // open do not show in it.
        CVrnoDlgDwgProp dlg(*record, this);
        dlg.exec();
    }
}

void CVrnoDlgDwgList::OnViewDrawing()
{
    if (const int number = FocusRecord())
        m_mgr.ViewDwgTag(number);
}

void CVrnoDlgDwgList::OnResequence()
{
    if (RMessageBox(QStringLiteral("Set the drawing sequence number to match\ntheir current order in the list (top to bottom)?"),
                    MB_YESNO | MB_ICONQUESTION, QStringLiteral("Set Drawing Sequence"), this) != IDYES)
        return;
    // Takes the order the grid shows, not the session's. With rows holding records 7, 3 and 9,
    // record 7 gets sequence 1, record 3 gets 2 and record 9 gets 3.
    const std::vector<int> order = RowRecords();
    for (size_t i = 0; i < order.size(); ++i) {
        if (CVrnoImpDwgTag* record = m_mgr.FindDwgTag(order[i]))
            record->SeqOverride = int(i) + 1;
    }
    // No row came or went, so reloading the cells is enough and the order just numbered stays on
    // screen.
    m_grid->Reload(0);
    m_grid->Invalidate();
}

void CVrnoDlgDwgList::OnBeginNaming()
{
    // Repeats the toolbar's condition, so the naming window never opens from here on an empty
    // list.
    if (m_records->GetRecordCount() == 0)
        return;
    m_mgr.Wnds().HideDwgList();
    m_mgr.Wnds().ShowRename();
}

// Takes a row index from the grid, unlike the toolbar's delete, and asks no question here.
void CVrnoDlgDwgList::DeleteRow(int index)
{
    const CVrnoImpDwgTag* record = m_records->RecordAt(index);
    if (!record || !m_mgr.RemoveDwgTag(record->Number))
        return;
    Refresh();
}

void CVrnoDlgDwgList::DeleteSelectedRows()
{
    // First the session gives up the marked records, and a row whose record it refuses loses its
    // mark. With rows 0, 2 and 3 marked and 2 refused, DeleteMarked then drops only 0 and 3. Rows
    // are dropped after the loop, so the indices hold during it.
    for (int i = 0; i < m_records->GetRecordCount(); ++i) {
        const CVrnoImpDwgTag* record = m_records->IsMarked(i) ? m_records->RecordAt(i) : nullptr;
        if (record && !m_mgr.RemoveDwgTag(record->Number))
            m_records->SetMarks(i, i, false);
    }
    m_records->DeleteMarked();
    Refresh();
}

// The grid's notices share one event type and are told apart by their code. They count as handled
// even when the code is not known here; other events go to the base class.
bool CVrnoDlgDwgList::event(QEvent* e)
{
    if (e->type() != CRGuiNotifyEvent::EventType())
        return CVrnoDlg::event(e);
    const auto* n = static_cast<CRGuiNotifyEvent*>(e);
    switch (n->m_nCode) {
    // The argument of this notice is the row index.
    case CRGuiGridImpDwg::NotifyDeleteRow: DeleteRow(int(n->m_nArg)); break;
    case CRGuiGridImpDwg::NotifyDeleteMarked: DeleteSelectedRows(); break;
    case CRGuiGridImpDwg::NotifyFocus: UpdateActions(); break;
    default: break;
    }
    return true;
}
