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
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A cell that sorts by number where it holds one (2 before 10).
class RNumItem : public QTableWidgetItem {
public:
    using QTableWidgetItem::QTableWidgetItem;
    bool operator<(const QTableWidgetItem& other) const override
    {
        bool a = false;
        bool b = false;
        const int x = text().toInt(&a);
        const int y = other.text().toInt(&b);
        if (a && b)
            return x < y;
        return QTableWidgetItem::operator<(other);
    }
};

constexpr const char* kHeadings[] = {"Complete",    "Sequence",          "Source File",     "Source Sub-folder",
                                     "Page",        "Page Description",  "Source Pathname", "Description",
                                     "Output File", "Output Sub-folder", "Rotation",        "Error Msg",
                                     "User Input"};

}  // namespace

CVrnoDlgDwgList::CVrnoDlgDwgList(CVrnoImpMgr& mgr, QWidget* parent) : CVrnoDlg(mgr, 1, parent)
{
    KeepImpPlacement(*this, QString(RPref::ImportDlgDwgListPos), 4.0, 2.0);
    setWindowTitle(QStringLiteral("Drawing List"));
    setObjectName(QStringLiteral("ImportDlgDwgList"));
    auto* layout = new QVBoxLayout(this);
    m_bar = new QToolBar(this);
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
        if (c.handler)
            connect(action, &QAction::triggered, this, c.handler);
        else
            action->setVisible(false);
    }
    layout->addWidget(m_bar);
    m_grid = new QTableWidget(0, ColCount, this);
    for (int c = 0; c < ColCount; ++c)
        m_grid->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromLatin1(kHeadings[c])));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSortingEnabled(true);
    m_grid->sortByColumn(ColSequence, Qt::AscendingOrder);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->horizontalHeader()->setSectionsMovable(true);
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableWidget::currentCellChanged, this, &CVrnoDlgDwgList::UpdateActions);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &CVrnoDlgDwgList::OnViewDrawing);
    layout->addWidget(m_grid, 1);
    auto* help = new QLabel(QStringLiteral("Add the drawings to import, then begin naming and converting."), this);
    layout->addWidget(help);
    resize(800, 360);
    Refresh();
}

CVrnoDlgDwgList::~CVrnoDlgDwgList() { EndScan(); }

QAction* CVrnoDlgDwgList::Action(UINT id) const { return FindCmdAction(*m_bar, id); }

void CVrnoDlgDwgList::FillRow(int row, const CVrnoImpDwgTag& r)
{
    const QString texts[ColCount] = {
        QString(), QString::number(m_mgr.GetSeqBase() + r.GetSeq()), QFileInfo(r.SourcePath).fileName(),
        r.SourceSubFolder, QString::number(r.Page), r.PageDesc, r.SourcePath, r.Desc, r.OutputFile,
        r.OutputSubFolder, RotationName(r.Rotation), r.Error, r.UserInput};
    for (int c = 0; c < ColCount; ++c) {
        QTableWidgetItem* item = m_grid->item(row, c);
        if (!item) {
            item = (c == ColSequence || c == ColPage) ? new RNumItem : new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            m_grid->setItem(row, c, item);
        }
        item->setText(texts[c]);
        if (c == ColComplete) {
            item->setCheckState(r.Complete ? Qt::Checked : Qt::Unchecked);
            item->setData(Qt::UserRole, r.Number);
        }
        if (c == ColSequence || c == ColPage || c == ColComplete || c == ColRotation)
            item->setTextAlignment(Qt::AlignCenter);
    }
}

int CVrnoDlgDwgList::RowOf(int number) const
{
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        if (QTableWidgetItem* item = m_grid->item(row, ColComplete); item && item->data(Qt::UserRole).toInt() == number)
            return row;
    }
    return -1;
}

std::vector<int> CVrnoDlgDwgList::RowRecords() const
{
    std::vector<int> out;
    for (int row = 0; row < m_grid->rowCount(); ++row)
        out.push_back(m_grid->item(row, ColComplete)->data(Qt::UserRole).toInt());
    return out;
}

int CVrnoDlgDwgList::FocusRecord() const
{
    const int row = m_grid->currentRow();
    if (row < 0 || !m_grid->item(row, ColComplete))
        return 0;
    return m_grid->item(row, ColComplete)->data(Qt::UserRole).toInt();
}

void CVrnoDlgDwgList::Refresh()
{
    m_grid->setSortingEnabled(false);
    // Rows of records that went are dropped; new records get rows at the end.
    for (int row = m_grid->rowCount() - 1; row >= 0; --row) {
        if (!m_mgr.FindDwgTag(m_grid->item(row, ColComplete)->data(Qt::UserRole).toInt()))
            m_grid->removeRow(row);
    }
    for (const auto& r : m_mgr.Records()) {
        int row = RowOf(r->Number);
        if (row < 0) {
            row = m_grid->rowCount();
            m_grid->insertRow(row);
        }
        FillRow(row, *r);
    }
    m_grid->setSortingEnabled(true);
    m_grid->resizeColumnsToContents();
    UpdateActions();
    UpdateCaption();
}

void CVrnoDlgDwgList::RefreshRecord(int number)
{
    const int row = RowOf(number);
    const CVrnoImpDwgTag* record = m_mgr.FindDwgTag(number);
    if (row < 0 || !record) {
        Refresh();
        return;
    }
    m_grid->setSortingEnabled(false);
    FillRow(row, *record);
    m_grid->setSortingEnabled(true);
    UpdateCaption();
}

void CVrnoDlgDwgList::UpdateCaption()
{
    const int rows = m_grid->rowCount();
    int complete = 0;
    for (const auto& r : m_mgr.Records())
        complete += r->Complete ? 1 : 0;
    if (rows == 0)
        setWindowTitle(QStringLiteral("Drawing List"));
    else if (complete == rows)
        setWindowTitle(QString::asprintf("Drawing List, All %d Drawings Completed", rows));
    else
        setWindowTitle(QString::asprintf("Drawing List, %d Drawings Completed, %d Still Being Imported", complete,
                                         rows - complete));
}

void CVrnoDlgDwgList::UpdateActions()
{
    const bool focus = m_grid->currentRow() >= 0;
    const int rows = m_grid->rowCount();
    if (QAction* a = Action(ImpCmdRenameProjDwgs))
        a->setEnabled(m_mgr.IsProjectMode());
    for (UINT id : {ImpCmdDeleteDwg, ImpCmdViewDwg, ImpCmdDwgProps}) {
        if (QAction* a = Action(id))
            a->setEnabled(focus);
    }
    Action(ImpCmdResequence)->setEnabled(rows >= 2);
    Action(ImpCmdBeginNaming)->setEnabled(rows >= 1);
}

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
            QMetaObject::invokeMethod(this, t.handler, Qt::QueuedConnection);
            return;
        }
    }
}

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
    for (const QString& p : paths)
        AddSourceFile(p);
    RImpPrefs::SetOpenDirInit(QFileInfo(paths.last()).absolutePath());
    Refresh();
    m_grid->setFocus();
}

void CVrnoDlgDwgList::OnSelectFolder()
{
    QString root;
    QStringList paths;
    if (CVrnoDlgDirScan::Scan(m_mgr, parentWidget(), root, paths)) {
        for (const QString& p : paths)
            AddSourceFile(p, root);
        Refresh();
    }
    m_grid->setFocus();
}

void CVrnoDlgDwgList::OnRenameProjectDrawings()
{
    if (!m_mgr.IsProjectMode())
        return;
    CVrnoDlgExisting dlg(m_mgr.GetProject().ProjID, parentWidget());
    if (dlg.exec() == QDialog::Accepted) {
        for (const CSbvDwgTag* dwg : dlg.Checked())
            m_mgr.AddProjectDrawing(*dwg);
        Refresh();
    }
    m_grid->setFocus();
}

void CVrnoDlgDwgList::OnImportScanner()
{
    if (m_twain)
        return;
    m_twain = std::make_unique<CRTwainMgrVrno>(this);
    if (!m_twain->LoadDsm()) {
        m_twain.reset();
        RMessageBox(NoScannerText(), MB_OK | MB_ICONINFORMATION, {}, this);
        return;
    }
    if (!m_twain->OpenDsm(this) || !m_twain->OpenSource() || !m_twain->EnableSource(true, true)) {
        const bool none = m_twain->FoundNoSource();
        m_twain.reset();
        if (none)
            RMessageBox(NoScannerText(), MB_OK | MB_ICONINFORMATION, {}, this);
    }
}

int CVrnoDlgDwgList::SelectSource(const std::vector<RScanDevice>& devices, int defaultIndex)
{
    if (devices.size() == 1)
        return 0;
    QStringList names;
    for (const RScanDevice& d : devices)
        names << QStringLiteral("%1 %2 (%3)").arg(d.Vendor, d.Model, d.Name);
    bool ok = false;
    const QString chosen = QInputDialog::getItem(this, QStringLiteral("Select Source"), QStringLiteral("Sources:"),
                                                 names, defaultIndex, false, &ok);
    return ok ? int(names.indexOf(chosen)) : -1;
}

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
        if (!m_twain)
            return;
        if (source->count() > 0)
            m_twain->Lib().SetChoice("source", source->currentText());
        m_twain->SetCapOneValue(TwCapPixelType, type->currentIndex());
        bool closed = false;
        m_twain->ProcessEvent(TwMsgXferReady, closed);
    });
    connect(close, &QPushButton::clicked, this, [this] { QMetaObject::invokeMethod(this, &CVrnoDlgDwgList::EndScan, Qt::QueuedConnection); });
    connect(wnd, &QDialog::rejected, this, [this] { QMetaObject::invokeMethod(this, &CVrnoDlgDwgList::EndScan, Qt::QueuedConnection); });
    wnd->show();
    return true;
}

void CVrnoDlgDwgList::HideSource()
{
    if (m_scanWnd) {
        m_scanWnd->hide();
        m_scanWnd->deleteLater();
        m_scanWnd = nullptr;
    }
}

void CVrnoDlgDwgList::OnTransfer(bool running, const QString& problem)
{
    if (m_scanWnd)
        m_scanWnd->setEnabled(!running);
    if (!running && !problem.isEmpty())
        RMessageBox(problem, MB_OK | MB_ICONERROR, {}, this);
}

void CVrnoDlgDwgList::EndScan()
{
    if (!m_twain)
        return;
    bool closed = false;
    m_twain->ProcessEvent(TwMsgCloseDsReq, closed);
    m_twain.reset();
}

void CVrnoDlgDwgList::OnScanPage(std::unique_ptr<RScanPage> page)
{
    m_mgr.AddScannedImage(page->Bitmap, int(page->Info.XResolution), int(page->Info.YResolution));
    Refresh();
}

void CVrnoDlgDwgList::OnDeleteDrawing()
{
    const int number = FocusRecord();
    const CVrnoImpDwgTag* record = m_mgr.FindDwgTag(number);
    if (!record)
        return;
    if (!(QApplication::keyboardModifiers() & Qt::ShiftModifier)) {
        const QString text = QString::asprintf("Are you sure you want to delete page %d of drawing \"%s\"", record->Page,
                                               QFileInfo(record->SourcePath).fileName().toUtf8().constData());
        if (RMessageBox(text, MB_YESNO | MB_ICONQUESTION, QStringLiteral("Delete Drawing"), this) != IDYES)
            return;
    }
    m_grid->setFocus();
    if (!m_mgr.RemoveDwgTag(number))
        return;
    Refresh();
}

void CVrnoDlgDwgList::OnDrawingProperties()
{
    if (const CVrnoImpDwgTag* record = m_mgr.FindDwgTag(FocusRecord())) {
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
    const std::vector<int> order = RowRecords();
    for (size_t i = 0; i < order.size(); ++i) {
        if (CVrnoImpDwgTag* record = m_mgr.FindDwgTag(order[i]))
            record->SeqOverride = int(i) + 1;
    }
    // Sorted by the new numbers the rows keep the order they were numbered in.
    m_grid->sortByColumn(ColSequence, Qt::AscendingOrder);
    Refresh();
}

void CVrnoDlgDwgList::OnBeginNaming()
{
    if (m_grid->rowCount() == 0)
        return;
    m_mgr.Wnds().HideDwgList();
    m_mgr.Wnds().ShowRename();
}

bool CVrnoDlgDwgList::eventFilter(QObject* watched, QEvent* event)
{
    // Every cell is read-only: typing is refused in words.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            RMessageBox(QStringLiteral("Read Only"), MB_OK | MB_ICONINFORMATION, {}, this);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

