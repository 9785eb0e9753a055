// The control-panel bar window and the factory the shell's panes use.
#include "panels/bar/BarCPnl.h"

#include "drawing/window/DropTarget.h"
#include "guikit/GuiMenuItem.h"
#include "guikit/GuiRoot.h"
#include "panels/bar/CPnlSet.h"
#include "panels/bar/GuiCPnl.h"
#include "panels/bar/GuiCPnlFav.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QResizeEvent>
#include <QScreen>

// Hosts one CRCPnlSet in a window and passes resize, show, notification, idle and project calls on
// to it. The set is registered under the bar's index for as long as the bar lives. The context
// menu stores a command id in each action, and the chosen id comes back through OnCommand, which
// either moves the pane or adds a panel. The pane and the main window are looked up through the
// parents each time, so docking follows where the bar sits at that moment.
CRBarCPnl::CRBarCPnl(int barIndex, QWidget* parent)
    : QWidget(parent), m_nBar(barIndex), m_pSet(std::make_unique<CRCPnlSet>(this, barIndex))
{
    setObjectName(QStringLiteral("CtrlPnlBar%1").arg(barIndex));
    RegisterBarCPnlSet(barIndex, m_pSet.get());
    // A bar whose parent is not a dock pane gets no context menu. The bar is the connection's
    // context object, so the connection ends with it and the captured pointer is not used
    // afterwards.
    if (auto* pane = qobject_cast<QDockWidget*>(parent)) {
        pane->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(pane, &QWidget::customContextMenuRequested, this, [this, pane](const QPoint& at) {
            QMenu menu(pane);
            FillContextMenu(menu);
            if (const QAction* chosen = menu.exec(pane->mapToGlobal(at)))
                OnCommand(chosen->data().toInt());
        });
    }
}

CRBarCPnl::~CRBarCPnl()
{
    // The entry is cleared only while it is still this bar's set; another bar with the same index
    // may have registered its own since, and that one must stay.
    if (GetBarCPnlSet(m_nBar) == m_pSet.get())
        RegisterBarCPnlSet(m_nBar, nullptr);
    // Destroyed here, after the registry has let go of it, while the bar it was given is still a
    // complete object.
    m_pSet.reset();
}

QSize CRBarCPnl::sizeHint() const
{
    // The bar's preset size: 3 by 6 inches.
    const QScreen* screen = this->screen();
    // Without a screen 96 dots per inch are assumed, which gives 288 by 576. Adding 0.5 rounds to
    // the nearest pixel.
    const double dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
    const double dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
    return {int(3 * dpiX + 0.5), int(6 * dpiY + 0.5)};
}

void CRBarCPnl::FillContextMenu(QMenu& menu)
{
    std::unique_ptr<CRGuiMenuItem> head;
    m_pSet->AppendKindItems(head, -1, CRCPnlSet::CmdBarKindBase);
    // The head owns the whole chain through m_pNext, so plain pointers do for the walk. The
    // actions take over text and id, and the items can go when the function returns.
    for (const CRGuiMenuItem* e = head.get(); e; e = e->m_pNext.get()) {
        QAction* action = menu.addAction(e->m_strText);
        action->setData(e->m_nId);
        action->setCheckable(true);
        action->setChecked(e->m_nFlags & CRGuiMenuItem::FlagChecked);
        action->setEnabled(!(e->m_nFlags & CRGuiMenuItem::FlagDisabled));
    }
    auto* pane = qobject_cast<QDockWidget*>(parentWidget());
    // The docking commands are offered only for a pane that is docked in a main window, not for a
    // floating one.
    if (pane && !pane->isFloating() && qobject_cast<QMainWindow*>(pane->parentWidget())) {
        menu.addSeparator();
        menu.addAction(QStringLiteral("Dock Control Panel on Left"))->setData(int(CmdDockLeft));
        menu.addAction(QStringLiteral("Dock Control Panel on Right"))->setData(int(CmdDockRight));
    }
}

void CRBarCPnl::OnCommand(int id)
{
    auto* pane = qobject_cast<QDockWidget*>(parentWidget());
    auto* frame = pane ? qobject_cast<QMainWindow*>(pane->parentWidget()) : nullptr;
    if ((id == CmdDockLeft || id == CmdDockRight) && frame) {
        // For a pane the window already holds, this moves it to the other side.
        frame->addDockWidget(id == CmdDockLeft ? Qt::LeftDockWidgetArea : Qt::RightDockWidgetArea, pane);
        return;
    }
    // The kind is the distance from the base: base + 2 adds kind 2. The upper end is exclusive,
    // and an id outside the range does nothing.
    if (id >= CRCPnlSet::CmdBarKindBase && id < int(CRCPnlSet::CmdBarKindBase) + int(RCPnlKind::Count))
        m_pSet->AddPanel(-1, id - CRCPnlSet::CmdBarKindBase);
}

void CRBarCPnl::LayoutToSize()
{
    // A hidden bar is not laid out, as its size may still change; showEvent makes up for it.
    if (!isVisible() || width() <= 0)
        return;
    const RECT rect{0, 0, width(), height()};
    m_pSet->Layout(&rect);
}

void CRBarCPnl::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    LayoutToSize();
}

void CRBarCPnl::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Only a bar without a layout gets one here, so showing it again keeps what it had.
    if (!m_pSet->HasLayout())
        LayoutToSize();
}

void CRBarCPnl::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    // Each panel drops its filter on hiding, so the bar does not come back with part of its
    // content filtered out.
    for (int i = 0; i < m_pSet->GetPanelCount(); ++i)
        m_pSet->GetPanelAt(i)->ResetFilter();
}

void CRBarCPnl::customEvent(QEvent* e)
{
    // The type check makes the static cast valid. Only some notifications carry text, so the
    // dynamic cast finds those, and the others pass an empty string.
    if (e->type() == CRGuiNotifyEvent::EventType()) {
        const auto* note = static_cast<CRGuiNotifyEvent*>(e);
        const auto* withText = dynamic_cast<const CRCPnlNotifyEvent*>(note);
        m_pSet->OnNotify(note->m_nCode, note->m_nArg, withText ? withText->m_strText : QString());
        return;
    }
    QWidget::customEvent(e);
}

void CRBarCPnl::OnChange(int event) { m_pSet->OnEvent(event); }

void CRBarCPnl::OnIdle(int count) { m_pSet->IdleUpdate(count); }

void CRBarCPnl::OnViewMoved(int value) { m_pSet->OnViewMoved(value); }

void CRBarCPnl::OnDwgMsg(int value, void* object) { m_pSet->NotifyQtyElement(value, object); }

void CRBarCPnl::SetProject(const QString& projId) { m_pSet->OnProjectChanged(projId); }

void CRBarCPnl::SetAssignMode(int mode)
{
    // Set before the event, so whatever handles it already sees the new mode.
    m_pSet->SetWksAsnAuto(mode != 0);
    m_pSet->OnEvent(6);
}

void CRBarCPnl::SetCurItem(const QString& nodeId)
{
    // Raised even for an empty id; only the reveal that follows needs an item.
    m_pSet->OnEvent(6);
    if (!nodeId.isEmpty())
        m_pSet->RevealItem(nodeId);
}

void CRBarCPnl::Refresh() { m_pSet->ReloadAll(0); }

bool CRBarCPnl::HasPSrchPanel() const { return m_pSet->HasSearchPanel(); }

void CRBarCPnl::ShowPSrchPanel() { m_pSet->ShowSearchPanel(); }

bool CRBarCPnl::ShowsWorksheet() const { return m_pSet->HasWksAsnPanel(); }

std::unique_ptr<CRBarCPnl> CreateCtrlPnlBar(int barIndex, QWidget* parent)
{
    // Valid indexes are 0 to 3; another one gives null, which the caller must check. With a parent
    // given, Qt also deletes the bar along with it, so the caller must release the pointer or
    // destroy the bar first.
    if (barIndex < 0 || barIndex > 3)
        return nullptr;
    return std::make_unique<CRBarCPnl>(barIndex, parent);
}

// Connects the drawing window to the favourites through two function hooks. The lambdas capture
// nothing, so they hold no pointer to a bar that may be gone by the time of a drop.
void InstallCtrlPanelDrop()
{
    // The main drawing window takes favourites dragged from the bars' lists.
    GetDwgDropHooks().findDraggedFav = [](const QString& text) { return FindDraggedFav(text); };
    GetDwgDropHooks().takePendingFav = [] { return TakePendingFav(); };
}
