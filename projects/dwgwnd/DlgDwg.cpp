// An extra drawing window: its drawing bar (strip, lists, page, rotation, zoom, swap, named
// views), its annotation bar, loading a drawing at the window's own view, and the swap with the
// main drawing window.
#include "projects/dwgwnd/DlgDwg.h"

#include "editing/tools/ToolBars.h"
#include "foundation/MsgBox.h"
#include "foundation/ScreenFns.h"
#include "foundation/ValueList.h"
#include "foundation/widgets/ListImgLst.h"
#include "foundation/widgets/WndImgLst.h"
#include "guikit/ColorIcon.h"
#include "projects/dwgwnd/DlgDwgDrops.h"
#include "standards/SbvStdsDBMgr.h"

#include "foundation/AppCmds.h"
#include "foundation/DoxEdCmds.h"
#include "stores/SbvProjDBMgr.h"
#include "drawing/display/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/widgets/WndPlacement.h"
#include "model/doxels/SbvDoxAno.h"
#include "projects/dwgwnd/DlgDwgMgr.h"
#include "model/projects/SbvDwgTag.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Owns one drawing in m_dwg, lends it to the child view and keeps the bar's controls in step with
// both. ShowDwgById and ShowDwgTag lead to LoadDwg, which replaces the drawing only after the new
// one has opened. Zoom and rotation commands are posted to the view, and its notices come back
// through OnOwnerNotice, which refreshes the controls. The view has to let go of a drawing before
// that drawing is freed. Both drop lists share one popup container, and m_shownDrop tells which of
// them is using it.
struct RRotationEntry {
    const char* text;
    UINT command;
};
// The order is fixed: SelectRotation picks the entry by angle / 90, so entry 3 has to be 270.
const RRotationEntry kRotations[] = {{"  0", RCmd::RotatePage0},
                                    {" 90", RCmd::RotatePage0 + 1},
                                    {"180", RCmd::RotatePage0 + 2},
                                    {"270", RCmd::RotatePage270}};

// The command number becomes the object name. The text is used only when the command has no icon,
// and connecting the click is left to the caller.
QToolButton* AddButton(QHBoxLayout* bar, QWidget* parent, UINT command, const QString& text, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::number(command));
    const QIcon icon = GetCmdIcon(int(command));
    if (icon.isNull())
        button->setText(text);
    else
        button->setIcon(icon);
    button->setToolTip(tip);
    bar->addWidget(button);
    return button;
}

void AddSeparator(QHBoxLayout* bar, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    bar->addWidget(line);
}

// Without preferences the small look applies.
bool IsLargeLook()
{
    const CSbvPrefs* prefs = GetAppPrefs();
    return prefs && prefs->IsToolbar24();
}

// Right and bottom lie one past the last pixel: a widget 100 wide at x = 20 gives 20 and 120.
RECT ScreenRectOf(const QWidget* widget)
{
    const QPoint topLeft = widget->mapToGlobal(QPoint(0, 0));
    return {topLeft.x(), topLeft.y(), topLeft.x() + widget->width(), topLeft.y() + widget->height()};
}

}  // namespace

CRDlgDwg::CRDlgDwg(CRDlgDwgMgr& mgr, QWidget* parent) : QDialog(parent, Qt::Window), m_mgr(mgr)
{
    setObjectName(QStringLiteral("DlgDwg%1").arg(Idd));
    setModal(false);
    const bool large = IsLargeLook();
    const double scale = large ? 1.5 : 1.0;
    const int factor = large ? 110 : 90;
    // At least 5 by 3.5 inches, or 7.5 by 5.25 in the large look.
    const SIZE least = InchesToScreenPx(5 * scale, 3.5 * scale);
    setMinimumSize(least.cx, least.cy);
    int dpiX = 96;
    int dpiY = 96;
    GetScreenDpi(&dpiX, &dpiY);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(2, 2, 2, 2);
    LoadDwgStatusImages(&m_dwgImages);
    m_strip = new CRWndImgLst(&m_dwgImages, this);
    m_strip->setObjectName(QString::number(IdStrip));
    m_strip->SetFont(factor, QStringLiteral("Tahoma"));
    // At 96 dpi the small look gives 96 * 1.0 * 90 / 720 = 12, which is raised to 16; the large
    // one gives 96 * 1.5 * 110 / 720 = 22.
    m_strip->setFixedSize(int(2.5 * dpiX), std::max(16, int(dpiY * scale * factor / 720)));
    bar->addWidget(m_strip);
    m_dwgList = AddButton(bar, this, CmdDwgList, QStringLiteral("v"), QStringLiteral("Show drawing list"));
    m_pages = new QComboBox(this);
    m_pages->setObjectName(QString::number(CmdPage));
    m_pages->setEditable(true);
    m_pages->lineEdit()->setPlaceholderText(QStringLiteral("Select Page"));
    m_pages->setFixedWidth(int(0.625 * dpiX));
    bar->addWidget(m_pages);
    m_pageCount = new QLabel(this);
    m_pageCount->setObjectName(QStringLiteral("33164"));
    m_pageCount->setFixedSize(int(0.5 * dpiX), 20);
    bar->addWidget(m_pageCount);
    m_rotation = new QComboBox(this);
    m_rotation->setObjectName(QString::number(CmdRotation));
    m_rotation->setPlaceholderText(QStringLiteral("Select Rotation"));
    m_rotation->setFixedWidth(int(0.625 * dpiX));
    // Each entry carries its command as item data, which the activated handler below posts to the
    // view.
    for (const RRotationEntry& entry : kRotations)
        m_rotation->addItem(QString::fromLatin1(entry.text), entry.command);
    bar->addWidget(m_rotation);
    AddSeparator(bar, this);
    m_zoomFull = AddButton(bar, this, CmdZoomFull, QStringLiteral("Full"), QStringLiteral("Zoom out to show entire drawing"));
    m_zoomRect = AddButton(bar, this, CmdZoomRect, QStringLiteral("Zoom"), QStringLiteral("Zoom in on dragged rectangle"));
    m_zoomRect->setCheckable(true);
    AddSeparator(bar, this);
    m_swap = AddButton(bar, this, CmdSwap, QStringLiteral("Swap"), QStringLiteral("Swap drawing to main window"));
    AddSeparator(bar, this);
    m_namedView = AddButton(bar, this, CmdNamedView, QStringLiteral("Views"), QStringLiteral("Switch to a named view"));
    bar->addStretch(1);
    layout->addLayout(bar);

    m_view = new CRWndDwgLt(this);
    m_view->setObjectName(QStringLiteral("DwgView%1").arg(IdcView));
    m_view->SetOwnerMsg(OwnerMsg);

    // The annotation bar works on this window's view, with the standards' layers.
    m_anoBar = new CRToolBarAno(this);
    m_anoBar->Create(this);
    m_anoBar->SetupControls(large);
    // Commands of the bar are queued at the view, not run inside the bar's own event handling.
    m_anoBar->SetTarget(m_view, [this](int command) { m_view->PostToSelf(UINT(command)); });
    CRLayerArray layers;
    CSbvStdsDBMgr::Get().ListLayers(layers);
    FillAnoLayerCombo(m_anoBar->GetLayerCombo(), layers);
    layout->addWidget(m_anoBar);
    layout->addWidget(m_view, 1);

    m_cont = std::make_unique<CRDropContList>(CmdDropCancel, CmdDropPick);
    m_cont->setObjectName(QStringLiteral("DlgDwgDropCont"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(large ? 11 : 9);
    m_cont->CreatePopup(this, &font, 0);
    m_docDrop = std::make_unique<CRDropMgrListDocDlgDwg>(m_cont.get(), *this);
    m_nviewDrop = std::make_unique<CRDropMgrListNView>(m_cont.get(), *this);
    // Needs both lists to exist, since it writes the stored sizes straight into them.
    ReadDropSizes();

    // The activated signal comes from user choices only, so setCurrentIndex in FillPageCombo and
    // SelectRotation does not load a page or post a rotation.
    connect(m_pages, qOverload<int>(&QComboBox::activated), this, &CRDlgDwg::OnPageChosen);
    connect(m_pages->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { GoToTypedPage(m_pages->lineEdit()->text()); });
    connect(m_rotation, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (index >= 0)
            m_view->PostToSelf(m_rotation->itemData(index).toUInt());
    });
    connect(m_zoomFull, &QToolButton::clicked, this, [this] { m_view->PostToSelf(CRWndDwgLt::CmdZoomFull); });
    connect(m_zoomRect, &QToolButton::clicked, this, [this] { m_view->PostToSelf(CRWndDwgLt::CmdZoomRect); });
    connect(m_swap, &QToolButton::clicked, this, &CRDlgDwg::SwapWithMain);
    connect(m_dwgList, &QToolButton::clicked, this, &CRDlgDwg::ShowDwgList);
    connect(m_namedView, &QToolButton::clicked, this, &CRDlgDwg::ShowNamedViews);
    connect(m_view, &CRWndDwgLt::ownerNotice, this, &CRDlgDwg::OnOwnerNotice);

    resize(std::max(640, least.cx), std::max(480, least.cy));
    UpdateButtons();
    // Set last, so that moves and sizes made during construction do not overwrite the stored
    // placement.
    m_tracking = true;
}

CRDlgDwg::~CRDlgDwg()
{
    // The sizes are read from the lists, so this has to happen while they still exist.
    WriteDropSizes();
    if (m_shownDrop)
        m_shownDrop->Close(true);
    // The view goes first: it must not outlive the drawing it shows.
    m_view->SetDwg(nullptr);
    // Left to the QWidget destructor, the child would be deleted only after this class's members,
    // m_dwg among them.
    delete m_view;
    m_view = nullptr;
}

// Opens the drawing into a local object first: when that fails, the window still has its old
// drawing, view and controls. On success the new drawing replaces the old one and the controls are
// filled from it.
bool CRDlgDwg::LoadDwg(CSbvDwgTag& tag)
{
    auto dwg = std::make_unique<CSorbelDwg>(CSbvProjDBMgr::Get());
    const QString stored = tag.ViewText;
    // The window's own view stands in for the record's during Open only. The stored text is put
    // back on success and on failure, so the record keeps its own view.
    if (!m_viewText.isEmpty())
        tag.ViewText = m_viewText;
    const int opened = dwg->Open(tag, 1);
    tag.ViewText = stored;
    if (!opened)
        return false;
    // The view must switch to the new drawing before the next line, because the move into m_dwg
    // frees the old one.
    m_view->SetDwg(dwg.get());
    m_dwg = std::move(dwg);
    FillPageCombo();
    if (!m_viewText.isEmpty())
        m_view->SetView(m_viewText);
    // The view text can name a page, so the combo is filled again to select the page now shown.
    FillPageCombo();
    setWindowTitle(m_dwg->GetVals().Desc);
    SelectRotation();
    UpdateButtons();
    return true;
}

// Of the record passed in, only DocID is used. The database read has to give exactly 1.
bool CRDlgDwg::ShowDwgTag(const CSbvDwgTag& tag)
{
    // Records do not copy: the window reads its own from the project database.
    auto copy = std::make_unique<CSbvDwgTag>();
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (!db || !db->IsOpen() || db->LoadDwgTag(tag.DocID, *copy) != 1 || !LoadDwg(*copy))
        return false;
    // Replaced only after LoadDwg succeeded, so the record and the drawing shown stay a pair.
    m_tag = std::move(copy);
    RefreshStrip();
    return true;
}

// Reads the record only; the drawing itself is not opened again. When the database is closed or
// the read fails, the old record stays and is shown once more.
void CRDlgDwg::UpdateDwgTag()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (m_tag && db && db->IsOpen()) {
        auto fresh = std::make_unique<CSbvDwgTag>();
        if (db->LoadDwgTag(m_tag->DocID, *fresh) == 1) {
            // The view text held by the window's record survives the fresh read; the other values
            // come from the database.
            const QString view = m_tag->ViewText;
            m_tag = std::move(fresh);
            m_tag->ViewText = view;
        }
    }
    RefreshStrip();
}

void CRDlgDwg::RefreshStrip()
{
    // Both parts are needed: a record without a drawing shows as empty. In that case the window
    // title is left alone.
    const bool shown = m_tag && m_dwg;
    m_strip->SetImage(shown ? GetDwgTagIcon(m_tag->GetStatus()) : -1);
    m_strip->SetText(shown ? m_tag->Desc : QString());
    m_strip->setToolTip(shown ? m_tag->Desc : QString());
    m_strip->Refresh();
    if (shown)
        setWindowTitle(m_tag->Desc);
}

RECT CRDlgDwg::GetStripRect() const { return ScreenRectOf(m_strip); }

RECT CRDlgDwg::GetNViewBtnRect() const { return ScreenRectOf(m_namedView); }

void CRDlgDwg::FocusView() { m_view->setFocus(Qt::OtherFocusReason); }

void CRDlgDwg::ShowDwgList()
{
    if (!m_docDrop->CanOpen())
        return;
    // The other list gives up the shared container before this one opens in it.
    if (m_shownDrop && m_shownDrop != m_docDrop.get())
        m_shownDrop->Close(false);
    // Set before Open, so that a command from the popup finds the list it belongs to.
    m_shownDrop = m_docDrop.get();
    m_docDrop->Open();
}

void CRDlgDwg::ShowNamedViews()
{
    if (!m_nviewDrop->CanOpen())
        return;
    // Views are read anew at each opening. False also stands for a closed database or an empty
    // project ID, which therefore give the same message.
    if (!m_nviewDrop->Load()) {
        RMessageBox(QStringLiteral("There are no named views for this project."), MB_OK, {}, this);
        return;
    }
    if (m_shownDrop && m_shownDrop != m_nviewDrop.get())
        m_shownDrop->Close(false);
    m_shownDrop = m_nviewDrop.get();
    m_nviewDrop->Open();
}

void CRDlgDwg::OnDropCommand(int command)
{
    // The popup is still inside its own event handling: the pick runs from the queue.
    QMetaObject::invokeMethod(
        this,
        [this, command] {
            // Taken before CloseDrop sets the member to null. It is null here when the list was
            // already closed, and then the command is ignored.
            CRDropMgr* drop = m_shownDrop;
            CloseDrop();
            if (!drop)
                return;
            // Whatever is not a pick counts as a cancel and puts the strip back to the shown
            // record.
            if (command == int(CmdDropPick))
                drop->OnPick();
            else
                RefreshStrip();
        },
        Qt::QueuedConnection);
}

void CRDlgDwg::CloseDrop()
{
    if (!m_shownDrop)
        return;
    m_shownDrop->Close(false);
    m_shownDrop = nullptr;
}

void CRDlgDwg::ReadDropSizes()
{
    CSbvPrefs* prefs = GetAppPrefs();
    if (!prefs)
        return;
    const std::pair<QLatin1String, CRDropMgr*> lists[] = {{RPref::DlgDwgXtra_DocDropSz, m_docDrop.get()},
                                                        {RPref::DlgDwgXtra_NViewDropSz, m_nviewDrop.get()}};
    // A list with no stored text keeps the size it has; negative numbers become 0.
    for (const auto& [name, drop] : lists) {
        QString text;
        if (!prefs->ReadStr(QString(name), text) || text.isEmpty())
            continue;
        qsizetype pos = 0;
        int cx = 0;
        int cy = 0;
        ReadListIntPair(text, pos, cx, cy);
        drop->m_nWidth = std::max(0, cx);
        drop->m_nHeight = std::max(0, cy);
    }
}

void CRDlgDwg::WriteDropSizes() const
{
    CSbvPrefs* prefs = GetAppPrefs();
    if (!prefs)
        return;
    const std::pair<QLatin1String, const CRDropMgr*> lists[] = {{RPref::DlgDwgXtra_DocDropSz, m_docDrop.get()},
                                                              {RPref::DlgDwgXtra_NViewDropSz, m_nviewDrop.get()}};
    // Uses the preference names and the pair form that ReadDropSizes takes back, so the two
    // methods have to change together.
    for (const auto& [name, drop] : lists) {
        QString text;
        AppendListIntPair(text, drop->m_nWidth, drop->m_nHeight);
        prefs->WriteStr(QString(name), text);
    }
}

// LoadDwg takes the view from m_viewText, so it is set before the drawing is loaded. After a
// failure the old text returns; after a success the new one stays and also applies to later
// ShowDwgTag calls. An unknown ID changes nothing.
bool CRDlgDwg::ShowDwgById(const QString& dwgId, const QString& viewText)
{
    const CSbvDwgTag* tag = m_mgr.FindDwgTag(dwgId);
    if (!tag)
        return false;
    const QString own = m_viewText;
    m_viewText = viewText;
    const bool shown = ShowDwgTag(*tag);
    if (!shown)
        m_viewText = own;
    return shown;
}

// Taken from the live view, so it can differ from m_viewText once the user has zoomed or scrolled.
QString CRDlgDwg::GetViewText() const { return m_dwg ? m_view->GetVwMgr().FormatView(true) : QString(); }

void CRDlgDwg::DropDwg()
{
    hide();
    // The view lets go before the drawing is freed. The strip is refreshed after both resets, so
    // it comes out blank.
    m_view->SetDwg(nullptr);
    m_dwg.reset();
    m_tag.reset();
    RefreshStrip();
    UpdateButtons();
}

void CRDlgDwg::SwapWithMain()
{
    CRWndDwg& main = m_mgr.GetMainWnd();
    CSorbelDwg* mainDwg = main.GetDwg();
    // Both windows need a drawing, and the main window must be ready to leave its own; otherwise
    // neither changes.
    if (!m_dwg || !mainDwg || !main.CanLeave())
        return;
    // Both IDs and both views are copied before the first window changes: goToDwg replaces what
    // the main window shows, and mainDwg must not be used after it.
    const QString mainId = mainDwg->GetID();
    const QString mainView = main.GetVwMgr().FormatView(true);
    const QString ownId = m_dwg->GetID();
    const QString ownView = GetViewText();
    if (const auto& go = GetDwgWndHooks().goToDwg)
        go(ownId, ownView, QString(), 1);
    ShowDwgById(mainId, mainView);
    m_view->setFocus(Qt::OtherFocusReason);
}

// The combo shows pages from 1 while the drawing counts from 0: page index 2 appears as "3". With
// a single page, or no drawing, the combo is disabled.
void CRDlgDwg::FillPageCombo()
{
    m_pages->clear();
    const int count = m_dwg ? m_dwg->GetPageCount() : 0;
    for (int i = 1; i <= count; ++i)
        m_pages->addItem(QString::number(i));
    m_pageCount->setText(QStringLiteral("/%1").arg(count));
    if (m_dwg)
        m_pages->setCurrentIndex(m_dwg->GetImgPage());
    m_pages->setEnabled(count > 1);
}

void CRDlgDwg::SelectRotation()
{
    const int angle = m_dwg ? m_dwg->GetImgRotation() : 0;
    m_rotation->setCurrentIndex(angle / 90);
}

// The index is 0-based. Choosing the page already shown loads nothing, and the view can refuse to
// leave the current one.
void CRDlgDwg::OnPageChosen(int index)
{
    if (!m_dwg || index < 0 || index == m_dwg->GetImgPage() || !m_view->CanLeave())
        return;
    m_dwg->LoadPage(index, m_dwg->GetNotify());
    m_view->RefreshView();
    // The rotation is read again from the drawing once the new page is loaded.
    SelectRotation();
}

// In a drawing of 5 pages " 3 " loads index 2, while "6", "0" and "2a" are refused and the combo
// returns to the shown page.
void CRDlgDwg::GoToTypedPage(const QString& text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!m_dwg || !ok || number < 1 || number > m_dwg->GetPageCount()) {
        FillPageCombo();
        return;
    }
    OnPageChosen(number - 1);
    // Filled again in either case: when the view refused to leave, the typed number gives way to
    // the page still shown.
    FillPageCombo();
}

void CRDlgDwg::UpdateButtons()
{
    m_zoomFull->setEnabled(m_dwg != nullptr);
    m_zoomRect->setEnabled(m_dwg != nullptr);
    m_zoomFull->setChecked(m_dwg && m_view->IsFullView());
    // Qt has already toggled this checkable button at the click; here it takes the state of the
    // view's actual tool.
    m_zoomRect->setChecked(m_dwg && m_view->IsZoomRectTool());
}

// A view change can come from the wheel, a tool or a posted command, so the controls are set from
// the view's state and not where the command was sent.
void CRDlgDwg::OnOwnerNotice(UINT, int wParam, const CSbvDox* annotation)
{
    if (wParam == CRWndDwgLt::OwnerViewChanged) {
        UpdateButtons();
        SelectRotation();
        return;
    }
    if (wParam != CRWndDwgLt::OwnerHyperlink || !annotation)
        return;
    if (const auto* link = dynamic_cast<const CSbvDoxAnoHLnk*>(annotation)) {
        // The empty text selects the view stored with the target drawing.
        ShowDwgById(link->DstDocID, QString());
        m_view->setFocus(Qt::OtherFocusReason);
    }
}

void CRDlgDwg::keyPressEvent(QKeyEvent* event)
{
    // Enter and Esc are the view's select and cancel, never the dialog's OK and Cancel.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_view->PostToSelf(CRWndDwgLt::CmdEdSelect);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        m_view->PostToSelf(RDoxEdCmd::Cancel);
        return;
    }
    QDialog::keyPressEvent(event);
}

void CRDlgDwg::closeEvent(QCloseEvent* event)
{
    event->accept();
    m_view->SetDwg(nullptr);
    m_dwg.reset();
    // Comes last, after the drawing is freed, so that no member is used once the manager has
    // dropped the window.
    m_mgr.Remove(this);
}

// Runs at each move and resize. Hidden windows are skipped, so geometry set before the window is
// shown is not stored.
void CRDlgDwg::StorePlacement()
{
    if (!m_tracking || !isVisible())
        return;
    WINDOWPLACEMENT place;
    if (GetWindowPlacement(this, &place))
        if (CSbvPrefs* prefs = GetAppPrefs())
            prefs->WriteWndPlace(RPref::DlgDwgXtra_WndPlace, place);
}

void CRDlgDwg::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    StorePlacement();
}

void CRDlgDwg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    StorePlacement();
}
