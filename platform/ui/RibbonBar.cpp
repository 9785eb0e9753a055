// The ribbon bar widget.
#include "platform/ui/RibbonBar.h"

#include "platform/ui/RibbonAppMenu.h"
#include "platform/ui/RibbonGroup.h"
#include "platform/ui/RibbonNode.h"
#include "platform/ui/RibbonWidgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Builds a tabbed command bar from a node tree and keeps its controls in step with their commands.
// SetRoot clears the old bar, then makes pages, File menu and small buttons; the controls made on
// the way join m_controls through RegisterControl. That list is what the Find methods search and
// the update methods walk to hand out states from the owner's function. User actions travel the
// other way, through SendCommand or PostCommand to the command signal. Tabs and stacked pages
// share one index, so they must be added and removed in pairs.
RRibbonBar::RRibbonBar(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_quickRow = new QWidget(this);
    m_quickRow->setObjectName(QStringLiteral("QuickAccess"));
    m_quickLayout = new QHBoxLayout(m_quickRow);
    m_quickLayout->setContentsMargins(4, 1, 4, 1);
    m_quickLayout->setSpacing(1);
    layout->addWidget(m_quickRow);
    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(2, 0, 2, 0);
    tabRow->setSpacing(4);
    m_fileButton = new QToolButton(this);
    m_fileButton->setObjectName(QStringLiteral("FileButton"));
    m_fileButton->setText(QStringLiteral("File"));
    m_fileButton->setMinimumWidth(56);
    // The application button stands out from the tabs in every look.
    m_fileButton->setStyleSheet(QStringLiteral("QToolButton { background: #2F6FB3; color: white; font-weight: bold;"
                                               " border: 1px solid #1F4F83; border-radius: 3px; padding: 2px 10px; }"
                                               "QToolButton:hover { background: #3F7FC3; }"));
    connect(m_fileButton, &QToolButton::clicked, this, [this] { ShowAppMenu(); });
    tabRow->addWidget(m_fileButton);
    m_tabs = new QTabBar(this);
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    tabRow->addWidget(m_tabs);
    tabRow->addStretch(1);
    m_rightLayout = new QHBoxLayout;
    m_rightLayout->setSpacing(1);
    tabRow->addLayout(m_rightLayout);
    layout->addLayout(tabRow);
    m_pages = new QStackedWidget(this);
    m_pages->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(m_pages);
    // A page's controls get no state while it is hidden, so they must be updated as soon as it
    // comes to the front.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int page) {
        m_pages->setCurrentIndex(page);
        UpdateCmdStates();
    });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // On the still empty bar this only hides the File button and the quick-access row until
    // SetRoot finds nodes for them.
    Clear();
}

// The pages go before the sliders their widgets report to; the owner asked no more.
RRibbonBar::~RRibbonBar()
{
    m_stateFn = nullptr;
    Clear();
}

void RRibbonBar::Clear()
{
    m_appMenu.reset();
    // Removing tabs changes the current one; unblocked, the signal would switch pages and ask for
    // states in the middle of the teardown.
    const QSignalBlocker quiet(m_tabs);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    while (QWidget* page = m_pages->widget(0)) {
        // removeWidget only takes the page out of the stack, so it is deleted separately.
        m_pages->removeWidget(page);
        delete page;
    }
    for (QHBoxLayout* row : {m_quickLayout, m_rightLayout}) {
        while (QLayoutItem* item = row->takeAt(0)) {
            delete item->widget();
            delete item;
        }
    }
    // Sliders go after the widgets that report to them. The control entries hold QPointers, which
    // became null as their widgets were deleted.
    m_sliders.clear();
    m_controls.clear();
    m_fileButton->hide();
    m_quickRow->hide();
}

void RRibbonBar::SetRoot(const RRibbonNode* root)
{
    // The old widgets go even when root is null, which leaves the bar empty.
    Clear();
    if (!root)
        return;
    for (const auto& node : root->Children()) {
        if (node->GetStyle() & RRibbonNode::StyleHidden)
            continue;
        switch (node->GetKind()) {
        case RRibbonNode::KindPage:
            // Set only while the page is built, so that RegisterControl marks its controls as
            // standing on a page; FindButton passes over the others.
            m_makingPage = true;
            // The page goes in before its tab: the first tab added becomes current at once, and
            // its signal selects the page of the same index.
            m_pages->addWidget(new RRibbonPageWnd(*this, *node, m_pages));
            m_makingPage = false;
            m_tabs->addTab(node->GetText());
            break;
        case RRibbonNode::KindFileMenu:
            m_appMenu = std::make_unique<RRibbonAppMenu>(*this, *node, this);
            m_fileButton->setText(node->GetText().isEmpty() ? QStringLiteral("File") : node->GetText());
            m_fileButton->setToolTip(node->GetTip().ToRichText());
            m_fileButton->show();
            break;
        case RRibbonNode::KindQuickAccess:
            AddSmallButtons(*node, *m_quickLayout);
            m_quickLayout->addStretch(1);
            m_quickRow->show();
            break;
        case RRibbonNode::KindRightButtons:
            AddSmallButtons(*node, *m_rightLayout);
            break;
        default:
            break;
        }
    }
    if (m_tabs->count() > 0)
        SetCurrentPage(0);
    // Texts and colours are refreshed on hidden pages too, since switching pages later updates
    // only the states.
    for (const RControl& control : m_controls) {
        if (auto* ctl = dynamic_cast<RRibbonControl*>(control.widget.data()))
            ctl->Refresh();
    }
    // Needed although page 0 was just selected: the first tab was already current, so selecting it
    // sends no signal.
    UpdateCmdStates();
}

void RRibbonBar::AddSmallButtons(const RRibbonNode& node, QHBoxLayout& row)
{
    for (const auto& child : node.Children()) {
        if (child->GetStyle() & RRibbonNode::StyleHidden)
            continue;
        if (child->GetKind() == RRibbonNode::KindSeparator) {
            row.addSpacing(6);
            continue;
        }
        QWidget* made = child->CreateButton(*this, this);
        // The node may make another kind of widget, which is added as it is, or none at all, which
        // is skipped.
        if (auto* button = dynamic_cast<RRibbonButton*>(made))
            button->SetIconOnly();
        if (made)
            row.addWidget(made);
    }
}

int RRibbonBar::GetPageCount() const { return m_tabs->count(); }

int RRibbonBar::GetCurrentPage() const { return m_tabs->currentIndex(); }

void RRibbonBar::SetCurrentPage(int page)
{
    m_tabs->setCurrentIndex(page);
    // The tab bar signals only a real change, so the stack is set here as well to keep the two in
    // step.
    m_pages->setCurrentIndex(page);
}

QWidget* RRibbonBar::GetPageWidget(int page) const { return m_pages->widget(page); }

void RRibbonBar::ShowAppMenu()
{
    // The point is the button's bottom left corner. Without a File menu node nothing happens.
    if (m_appMenu)
        m_appMenu->Popup(m_fileButton->mapToGlobal(QPoint(0, m_fileButton->height())));
}

// Goes in the order of registration, so the first control made for the command wins. Small buttons
// do not count, and a deleted widget is skipped because its QPointer is null.
QWidget* RRibbonBar::FindButton(UINT id) const
{
    for (const RControl& control : m_controls) {
        if (control.id == id && control.onPage && control.widget)
            return control.widget;
    }
    return nullptr;
}

std::vector<QWidget*> RRibbonBar::FindControls(UINT id) const
{
    std::vector<QWidget*> found;
    for (const RControl& control : m_controls) {
        if (control.id == id && control.widget)
            found.push_back(control.widget);
    }
    return found;
}

// The vector holds pointers, so the returned address stays valid as more sliders join, until Clear
// destroys them.
RBarSliderButton* RRibbonBar::AdoptSlider(std::unique_ptr<RBarSliderButton> slider)
{
    m_sliders.push_back(std::move(slider));
    return m_sliders.back().get();
}

RBarSliderButton* RRibbonBar::FindSlider(UINT id) const
{
    for (const auto& s : m_sliders) {
        if (s->GetCmdID() == id)
            return s.get();
    }
    return nullptr;
}

// Without a function the default state answers: disabled and unchecked.
RRibbonCmdState RRibbonBar::GetCmdState(UINT id) const { return m_stateFn ? m_stateFn(id) : RRibbonCmdState{}; }

void RRibbonBar::ApplyState(QWidget& control, const RRibbonCmdState& state)
{
    // Ribbon controls take the enabled and the checked state; another widget can only be enabled
    // or disabled.
    if (auto* ctl = dynamic_cast<RRibbonControl*>(&control))
        ctl->SetCmdState(state);
    else
        control.setEnabled(state.enabled);
}

bool RRibbonBar::IsOnScreen(const QWidget& control) const
{
    // Shown on the bar, or in the popup of a folded group.
    return control.isVisibleTo(this) || control.isVisible();
}

void RRibbonBar::UpdateCmdStates()
{
    // Asking a command's state may make an object that reports back here.
    if (m_updating)
        return;
    m_updating = true;
    // The state function must not add controls or call SetRoot, as this loop runs over the list
    // itself.
    for (const RControl& control : m_controls) {
        // Controls of pages not shown follow when their page shows.
        if (control.widget && IsOnScreen(*control.widget))
            ApplyState(*control.widget, GetCmdState(control.id));
    }
    m_updating = false;
}

// Three calls during one event start one timer and give one update. The timer is tied to the bar
// and does not fire once the bar is gone.
void RRibbonBar::PostUpdateCmdStates()
{
    if (m_updatePosted)
        return;
    m_updatePosted = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the update, so that a request made during it posts a new one instead of
        // being lost.
        m_updatePosted = false;
        UpdateCmdStates();
    });
}

// Works on the command's controls wherever they are, hidden pages included. During a running
// update the values are still refreshed, but no state is asked, which would re-enter the owner's
// function.
void RRibbonBar::RefreshCommand(UINT id)
{
    const std::vector<QWidget*> controls = FindControls(id);
    for (QWidget* control : controls) {
        if (auto* ctl = dynamic_cast<RRibbonControl*>(control))
            ctl->Refresh();
    }
    if (m_updating)
        return;
    m_updating = true;
    // Asked once, so that the command's controls show the same answer.
    const RRibbonCmdState state = GetCmdState(id);
    for (QWidget* control : controls)
        ApplyState(*control, state);
    m_updating = false;
}

void RRibbonBar::SendCommand(UINT id)
{
    if (m_appMenu && m_appMenu->isVisible())
        m_appMenu->close();
    // Any group on any page may have its popup open, so they are all told to hide before the
    // command goes out.
    for (int n = 0; n < m_pages->count(); ++n) {
        // Every page is one of ours.
        for (RRibbonGroupWnd* group : static_cast<RRibbonPageWnd*>(m_pages->widget(n))->Groups())
            group->HidePopup();
    }
    emit command(id);
}

void RRibbonBar::PostCommand(UINT id)
{
    // Lets the calling control finish its event before the command runs. The id is copied, so the
    // control need not exist by then.
    QTimer::singleShot(0, this, [this, id] { emit command(id); });
}

// Makes the widget for the node's kind and registers it under the command. A kind not listed gives
// null, which callers must expect.
QWidget* RRibbonBar::CreateControl(const RRibbonNode& node, QWidget* parent)
{
    QWidget* made = nullptr;
    switch (node.GetKind()) {
    case RRibbonNode::KindButton:
        made = new RRibbonButton(*this, node, parent);
        break;
    case RRibbonNode::KindColor:
        made = new RRibbonColorButton(*this, node, parent);
        break;
    case RRibbonNode::KindField:
        made = new RRibbonField(*this, node, parent);
        break;
    case RRibbonNode::KindDisplay:
        made = new RRibbonDisplay(*this, node, parent);
        break;
    case RRibbonNode::KindList:
        made = new RRibbonList(*this, node, parent);
        break;
    case RRibbonNode::KindLabel: {
        auto* label = new QLabel(node.GetText(), parent);
        label->setObjectName(QStringLiteral("Label%1").arg(node.GetCmdID()));
        // Returned before registration: a label takes no command state and the Find methods do not
        // see it.
        return label;
    }
    default:
        return nullptr;
    }
    RegisterControl(node.GetCmdID(), made);
    return made;
}

// Ignores null. Only a QPointer is kept, so the widget's parent stays its owner and may delete it
// at any time.
void RRibbonBar::RegisterControl(UINT id, QWidget* control)
{
    if (control)
        m_controls.push_back({id, control, m_makingPage});
}

// From here on come the default answers for a bar without a subclass: empty texts, unfilled lists,
// colour 0, and choices that go nowhere.
QString RRibbonBar::GetFieldText(UINT id) const { return {}; }

QString RRibbonBar::GetFieldEditText(UINT id) const { return {}; }

void RRibbonBar::OnFieldEntered(UINT id, const QString& text) {}

void RRibbonBar::FillList(UINT id, QComboBox& list) {}

void RRibbonBar::OnListChosen(UINT id, const QComboBox& list, int index) {}

void RRibbonBar::OnListClosed(UINT id) {}

COLORREF RRibbonBar::GetColor(UINT id) const { return 0; }

void RRibbonBar::OnColorChosen(UINT id, COLORREF colour) {}

void RRibbonBar::OnCustomColor(UINT id) {}

std::vector<RRibbonMenuEntry> RRibbonBar::ExpandMenuItem(const RRibbonNode& item)
{
    // By default an item stands for itself as a single entry. An override may return more or none,
    // and the File menu makes one button for each.
    return {{item.GetCmdID(), item.GetText(), item.GetDescription()}};
}
