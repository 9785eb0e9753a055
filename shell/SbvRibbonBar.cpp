// The program's ribbon and what its own controls show.
#include "shell/SbvRibbonBar.h"

#include "drawing/window/WndDwg.h"
#include "foundation/ScreenFns.h"
#include "platform/ui/RibbonNode.h"
#include "shell/CmdMgr.h"
#include "shell/DwgViewWnd.h"
#include "shell/MainFrame.h"
#include "shell/RibbonSlider.h"
#include "shell/SbvRibbonLayout.h"
#include "shell/ShellIds.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTabBar>
#include <QTimer>

namespace {

// The line thicknesses the list offers.
constexpr int kMaxThickness = 30;

// A page of -1 or a count of 0 means there is no page: the field then stays blank and a typed
// number is ignored.
bool HasPage(int page, int count) { return page >= 0 && count > 0; }

}  // namespace

CSbvRibbonBar::CSbvRibbonBar(CSbvCmdMgr& mgr, QWidget* parent) : RRibbonBar(parent), m_mgr(mgr)
{
    setObjectName(QStringLiteral("Ribbon59397"));
    // The slider hands the keyboard back once it has moved.
    connect(this, &RRibbonBar::command, this, [this](UINT id) {
        // m_post is looked up at each command, so a poster set after construction takes over from
        // PostToDwgWnd.
        Post(id);
        if (id == RRibbonId::Transparency)
            PostFocusBack();
    });
    // The Home page's controls change with the drawing while other pages show.
    connect(GetTabBar(), &QTabBar::currentChanged, this, [this](int page) {
        if (page == 0)
            update();
    });
}

CSbvRibbonBar::~CSbvRibbonBar() = default;

std::unique_ptr<RRibbonNode> CSbvRibbonBar::BuildRibbon()
{
    int dpiX = 96;
    GetScreenDpi(&dpiX, nullptr);
    const RRibbonLayoutOpts opts = RRibbonLayoutOpts::FromSettings(dpiX);
    // Kept as the fallback width of GetDwgCtlRect; at 96 dots per inch it is 192.
    m_dwgWidth = opts.dwgWidth;
    std::unique_ptr<RRibbonNode> root = MakeRibbonTree(opts);
    SetRoot(root.get());
    SetCurrentPage(0);
    m_built = true;
    return root;
}

void CSbvRibbonBar::StoreAnoColor(int which, COLORREF colour)
{
    (which ? m_textColor : m_bkColor) = colour;
    RefreshCommand(which ? RRibbonId::TextColor : RRibbonId::BkColor);
}

int CSbvRibbonBar::GetLineThickness() const
{
    const QString text = m_thickness.trimmed();
    // "12" gives 12 and blank text 1; text that is no number gives 0, which is what toInt returns
    // on failure.
    return text.isEmpty() ? 1 : text.toInt();
}

int CSbvRibbonBar::GetTransparency() const
{
    const RBarSliderButton* slider = FindSlider(RRibbonId::Transparency);
    // Positions 0 to 254 stand for 1 to 255, which leaves 0 free to mean that there is no slider.
    // ShowAnoProps takes the 1 off again: 255 goes to position 254, while 0 and 1 both go to
    // position 0.
    return slider ? slider->GetPos() + 1 : 0;
}

void CSbvRibbonBar::ShowAnoProps(COLORREF textColor, COLORREF backColor, int transparency, const QString& layerId,
                                 const QString& thickness)
{
    m_textColor = textColor;
    m_bkColor = backColor;
    m_layerId = layerId;
    m_thickness = thickness;
    if (RBarSliderButton* slider = FindSlider(RRibbonId::Transparency))
        slider->SetPos(transparency > 0 ? transparency - 1 : 0);
    // Before BuildRibbon the values are only kept; GetFieldText and GetColor hand them out once
    // the controls ask.
    if (!m_built)
        return;
    for (UINT id : {RRibbonId::TextColor, RRibbonId::BkColor, RRibbonId::Thickness, RRibbonId::Layer})
        RefreshCommand(id);
    PostUpdateCmdStates();
    update();
}

void CSbvRibbonBar::SetCurDwgText(int icon, const QString& name)
{
    m_curDwgIcon = icon;
    m_curDwgName = name;
    RefreshCommand(RRibbonId::DwgField);
}

void CSbvRibbonBar::SetPageInfo(int page, int count)
{
    m_page = page;
    m_pageCount = count;
    RefreshCommand(RRibbonId::PageField);
}

void CSbvRibbonBar::SetScaleText(const QString& scale, const QString& scope)
{
    m_scale = scale;
    m_scope = scope;
    RefreshCommand(RRibbonId::ScaleDisplay);
    RefreshCommand(RRibbonId::ScopeDisplay);
}

void CSbvRibbonBar::OnPageTyped(const QString& text)
{
    if (HasPage(m_page, m_pageCount)) {
        bool ok = false;
        // Typed pages count from 1. In a drawing of 5 pages "3" gives 2 and is tried, while "0"
        // gives -1 and "6" gives 5, which both fail the test below. m_page changes only when
        // GoToPage has accepted the page.
        const int page = text.trimmed().toInt(&ok) - 1;
        if (ok && page >= 0 && page < m_pageCount && m_mgr.GoToPage(page))
            m_page = page;
    }
    RefreshCommand(RRibbonId::PageField);
}

RECT CSbvRibbonBar::ControlsRect(UINT first, UINT last, int fallbackWidth) const
{
    const QWidget* from = FindButton(first);
    const QWidget* to = FindButton(last);
    // Left, top and height come from the first control and the right edge from the last, in screen
    // coordinates. Passing one id twice gives that control's own rectangle.
    if (from && to && from->isVisible() && to->isVisible()) {
        const QPoint topLeft = from->mapToGlobal(QPoint(0, 0));
        const int right = to->mapToGlobal(QPoint(to->width(), 0)).x();
        return RECT{topLeft.x(), topLeft.y(), right, topLeft.y() + from->height()};
    }
    const QPoint bottomLeft = mapToGlobal(QPoint(0, height()));
    return RECT{bottomLeft.x(), bottomLeft.y(), bottomLeft.x() + fallbackWidth, bottomLeft.y()};
}

RECT CSbvRibbonBar::GetDwgCtlRect() const { return ControlsRect(RRibbonId::DwgField, RRibbonId::DwgField, m_dwgWidth); }

RECT CSbvRibbonBar::GetPageCtlRect() const { return ControlsRect(RRibbonId::PageField, RRibbonId::PageField, 100); }

RECT CSbvRibbonBar::GetProjCtlRect() const { return ControlsRect(RCmd::NewProject, RCmd::ProjProps, 200); }

BOOL CSbvRibbonBar::OnCmdMsg(UINT id, int code, RCmdUI* ui)
{
    switch (id) {
    case RRibbonId::DwgField:
    case RRibbonId::ScaleDisplay:
    case RRibbonId::ScopeDisplay:
        if (ui)
            ui->Enable();
        return TRUE;
    case RRibbonId::PageField:
        // With a single page there is nothing to choose, so the field is enabled from two pages
        // up.
        if (ui)
            ui->Enable(m_page >= 0 && m_pageCount > 1);
        return TRUE;
    case RRibbonId::BarFocus:
        if (code == CN_COMMAND) {
            const QWidget* focus = QApplication::focusWidget();
            CSorbelDoc* doc = GetSorbelDoc();
            // The focus moves only while it is still on a control inside the ribbon. If it has
            // gone elsewhere by the time this runs, it is left there.
            if (focus && isAncestorOf(focus) && doc)
                doc->GetView().FocusDwg();
        } else if (ui) {
            ui->Enable();
        }
        return TRUE;
    default:
        return FALSE;
    }
}

void CSbvRibbonBar::PostToDwgWnd(UINT id)
{
    const CSorbelDoc* doc = GetSorbelDoc();
    RDwgViewWnd* view = doc ? doc->GetView().GetDwgWnd() : nullptr;
    // A missing document, a missing window or a widget of another class all end in a null pointer
    // and so in the main frame; without a frame the command is dropped.
    if (auto* wnd = view ? dynamic_cast<CRWndDwg*>(view->GetWidget()) : nullptr)
        wnd->PostWndCommand(id);
    else if (CMainFrame* frame = GetMainFrame())
        frame->PostCommand(id);
}

void CSbvRibbonBar::PostFocusBack()
{
    // With this as the context object, Qt drops the call if the ribbon is destroyed before it is
    // due.
    QTimer::singleShot(0, this, [this] { OnCmdMsg(RRibbonId::BarFocus, CN_COMMAND, nullptr); });
}

QString CSbvRibbonBar::GetFieldText(UINT id) const
{
    switch (id) {
    case RRibbonId::DwgField:
        return m_curDwgName;
    case RRibbonId::PageField:
        return HasPage(m_page, m_pageCount) ? QString::asprintf("Page %d of %d", m_page + 1, m_pageCount) : QString();
    case RRibbonId::ScaleDisplay:
        return m_scale;
    case RRibbonId::ScopeDisplay:
        return m_scope;
    case RRibbonId::Thickness:
        return m_thickness;
    case RRibbonId::Layer:
        return m_mgr.FindLayerDesc(m_layerId);
    default:
        return {};
    }
}

QString CSbvRibbonBar::GetFieldEditText(UINT id) const
{
    // The bare number, where GetFieldText shows "Page 2 of 5": OnPageTyped can turn "2" back into
    // a page but not the longer text.
    if (id == RRibbonId::PageField && HasPage(m_page, m_pageCount))
        return QString::asprintf("%d", m_page + 1);
    return {};
}

void CSbvRibbonBar::OnFieldEntered(UINT id, const QString& text)
{
    if (id == RRibbonId::PageField)
        OnPageTyped(text);
    else if (id == RRibbonId::Thickness)
        m_thickness = text.trimmed();
}

void CSbvRibbonBar::FillList(UINT id, QComboBox& list)
{
    if (id == RRibbonId::Thickness) {
        for (int n = 1; n <= kMaxThickness; ++n)
            list.addItem(QString::number(n));
        // A typed thickness outside 1 to 30, such as 45, is not found, and the list opens without
        // a selection.
        list.setCurrentIndex(list.findText(m_thickness.trimmed()));
    } else if (id == RRibbonId::Layer) {
        // This row carries an empty ID, so choosing it empties m_layerId.
        list.addItem(QStringLiteral(" <none>"), QString());
        for (const auto& layer : m_mgr.GetLayers())
            list.addItem(layer->Desc, layer->ID);
        list.setCurrentIndex(list.findData(m_layerId));
    }
}

void CSbvRibbonBar::OnListChosen(UINT id, const QComboBox& list, int index)
{
    if (index < 0)
        return;
    if (id == RRibbonId::Thickness)
        m_thickness = list.itemText(index);
    else if (id == RRibbonId::Layer)
        m_layerId = list.itemData(index).toString();
    else
        return;
    // Posted after the value is stored, so whoever handles the command reads the new choice from
    // GetThicknessText or GetLayerId.
    Post(id);
    PostFocusBack();
}

void CSbvRibbonBar::OnListClosed(UINT id) { Post(RRibbonId::BarFocus); }

COLORREF CSbvRibbonBar::GetColor(UINT id) const
{
    return id == RRibbonId::TextColor ? m_textColor : id == RRibbonId::BkColor ? m_bkColor : 0;
}

void CSbvRibbonBar::OnColorChosen(UINT id, COLORREF colour)
{
    // Stored before the command goes out, for the same reason as in OnListChosen; an id other than
    // the text colour's counts as the background.
    StoreAnoColor(id == RRibbonId::TextColor ? 1 : 0, colour);
    Post(id);
}

void CSbvRibbonBar::OnCustomColor(UINT id)
{
    COLORREF colour = GetColor(id);
    // PickColor works on a copy that starts at the present colour, so a cancelled choice changes
    // nothing.
    if (m_mgr.PickColor(colour, true, false, window()))
        OnColorChosen(id, colour);
}

std::vector<RRibbonMenuEntry> CSbvRibbonBar::ExpandMenuItem(const RRibbonNode& item)
{
    if (item.GetCmdID() != RRibbonId::RecentPlaceholder)
        return RRibbonBar::ExpandMenuItem(item);
    // The recent projects, as the menu bar lists them.
    QMenu recent;
    recent.addAction(item.GetText())->setData(item.GetCmdID());
    if (!m_mgr.FillRecentMenu(recent))
        return RRibbonBar::ExpandMenuItem(item);
    std::vector<RRibbonMenuEntry> entries;
    // The entries are copied out because the menu and the actions it owns go when this method
    // returns. An action without data gives command 0.
    for (const QAction* action : recent.actions())
        entries.push_back({action->data().toUInt(), action->text(), {}});
    return entries;
}
