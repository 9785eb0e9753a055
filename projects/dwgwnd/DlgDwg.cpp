// An extra drawing window: its drawing bar (page, rotation, zoom, swap), loading a drawing at
// the window's own view, and the swap with the main drawing window.
#include "projects/dwgwnd/DlgDwg.h"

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
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct RRotationEntry {
    const char* text;
    UINT command;
};
const RRotationEntry kRotations[] = {{"  0", RCmd::RotatePage0},
                                    {" 90", RCmd::RotatePage0 + 1},
                                    {"180", RCmd::RotatePage0 + 2},
                                    {"270", RCmd::RotatePage270}};

QToolButton* AddButton(QHBoxLayout* bar, QWidget* parent, const QString& text, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    bar->addWidget(button);
    return button;
}

}  // namespace

CRDlgDwg::CRDlgDwg(CRDlgDwgMgr& mgr, QWidget* parent) : QDialog(parent, Qt::Window), m_mgr(mgr)
{
    setObjectName(QStringLiteral("DlgDwg%1").arg(Idd));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    m_pages = new QComboBox(this);
    m_pages->setEditable(true);
    m_pages->lineEdit()->setPlaceholderText(QStringLiteral("Select Page"));
    bar->addWidget(m_pages);
    m_pageCount = new QLabel(this);
    bar->addWidget(m_pageCount);
    m_rotation = new QComboBox(this);
    m_rotation->setPlaceholderText(QStringLiteral("Select Rotation"));
    for (const RRotationEntry& entry : kRotations)
        m_rotation->addItem(QString::fromLatin1(entry.text), entry.command);
    bar->addWidget(m_rotation);
    m_zoomFull = AddButton(bar, this, QStringLiteral("Full"), QStringLiteral("Zoom out to show entire drawing"));
    m_zoomRect = AddButton(bar, this, QStringLiteral("Zoom"), QStringLiteral("Zoom in on dragged rectangle"));
    m_zoomRect->setCheckable(true);
    m_swap = AddButton(bar, this, QStringLiteral("Swap"), QStringLiteral("Swap drawing to main window"));
    bar->addStretch(1);
    layout->addLayout(bar);

    m_view = new CRWndDwgLt(this);
    m_view->setObjectName(QStringLiteral("DwgView%1").arg(IdcView));
    m_view->SetOwnerMsg(OwnerMsg);
    layout->addWidget(m_view, 1);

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
    connect(m_view, &CRWndDwgLt::ownerNotice, this, &CRDlgDwg::OnOwnerNotice);

    resize(640, 480);
    UpdateButtons();
    m_tracking = true;
}

CRDlgDwg::~CRDlgDwg()
{
    // The view goes first: it must not outlive the drawing it shows.
    m_view->SetDwg(nullptr);
    delete m_view;
    m_view = nullptr;
}

bool CRDlgDwg::LoadDwg(CSbvDwgTag& tag)
{
    auto dwg = std::make_unique<CSorbelDwg>(CSbvProjDBMgr::Get());
    const QString stored = tag.ViewText;
    if (!m_viewText.isEmpty())
        tag.ViewText = m_viewText;
    const int opened = dwg->Open(tag, 1);
    tag.ViewText = stored;
    if (!opened)
        return false;
    m_view->SetDwg(dwg.get());
    m_dwg = std::move(dwg);
    FillPageCombo();
    if (!m_viewText.isEmpty())
        m_view->SetView(m_viewText);
    FillPageCombo();
    setWindowTitle(m_dwg->GetVals().Desc);
    SelectRotation();
    UpdateButtons();
    return true;
}

bool CRDlgDwg::ShowDwgTag(const CSbvDwgTag& tag)
{
    // Records do not copy: the window reads its own from the project database.
    auto copy = std::make_unique<CSbvDwgTag>();
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (!db || !db->IsOpen() || db->LoadDwgTag(tag.DocID, *copy) != 1 || !LoadDwg(*copy))
        return false;
    m_tag = std::move(copy);
    return true;
}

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

QString CRDlgDwg::GetViewText() const { return m_dwg ? m_view->GetVwMgr().FormatView(true) : QString(); }

void CRDlgDwg::DropDwg()
{
    hide();
    m_view->SetDwg(nullptr);
    m_dwg.reset();
    m_tag.reset();
    UpdateButtons();
}

void CRDlgDwg::SwapWithMain()
{
    CRWndDwg& main = m_mgr.GetMainWnd();
    CSorbelDwg* mainDwg = main.GetDwg();
    if (!m_dwg || !mainDwg || !main.CanLeave())
        return;
    const QString mainId = mainDwg->GetID();
    const QString mainView = main.GetVwMgr().FormatView(true);
    const QString ownId = m_dwg->GetID();
    const QString ownView = GetViewText();
    if (const auto& go = GetDwgWndHooks().goToDwg)
        go(ownId, ownView, QString(), 1);
    ShowDwgById(mainId, mainView);
    m_view->setFocus(Qt::OtherFocusReason);
}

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

void CRDlgDwg::OnPageChosen(int index)
{
    if (!m_dwg || index < 0 || index == m_dwg->GetImgPage() || !m_view->CanLeave())
        return;
    m_dwg->LoadPage(index, m_dwg->GetNotify());
    m_view->RefreshView();
    SelectRotation();
}

void CRDlgDwg::GoToTypedPage(const QString& text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!m_dwg || !ok || number < 1 || number > m_dwg->GetPageCount()) {
        FillPageCombo();
        return;
    }
    OnPageChosen(number - 1);
    FillPageCombo();
}

void CRDlgDwg::UpdateButtons()
{
    m_zoomFull->setEnabled(m_dwg != nullptr);
    m_zoomRect->setEnabled(m_dwg != nullptr);
    m_zoomFull->setChecked(m_dwg && m_view->IsFullView());
    m_zoomRect->setChecked(m_dwg && m_view->IsZoomRectTool());
}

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
    m_mgr.Remove(this);
}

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
