// The ribbon bar widget.
#include "platform/ui/RibbonBar.h"

#include "platform/ui/RibbonNode.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

RRibbonBar::RRibbonBar(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tabs = new QTabBar(this);
    m_tabs->setDrawBase(false);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_pages);
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

RRibbonBar::~RRibbonBar() = default;

void RRibbonBar::SetRoot(const RRibbonNode* root)
{
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    while (QWidget* page = m_pages->widget(0)) {
        m_pages->removeWidget(page);
        delete page;
    }
    m_sliders.clear();
    m_buttons.clear();
    if (!root)
        return;
    for (const auto& node : root->Children()) {
        if (node->GetKind() != RRibbonNode::KindPage || (node->GetStyle() & RRibbonNode::StyleHidden))
            continue;
        m_pages->addWidget(BuildPage(*node));
        m_tabs->addTab(node->GetText());
    }
}

QWidget* RRibbonBar::BuildPage(const RRibbonNode& page)
{
    auto* widget = new QWidget(m_pages);
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    for (const auto& group : page.Children()) {
        if (group->GetStyle() & RRibbonNode::StyleHidden)
            continue;
        auto* frame = new QFrame(widget);
        frame->setFrameShape(QFrame::StyledPanel);
        auto* column = new QVBoxLayout(frame);
        column->setContentsMargins(3, 3, 3, 1);
        column->setSpacing(1);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(1);
        for (const auto& button : group->Children()) {
            if (button->GetStyle() & RRibbonNode::StyleHidden)
                continue;
            if (QWidget* made = button->CreateButton(*this, frame)) {
                buttons->addWidget(made);
                m_buttons.try_emplace(button->GetCmdID(), made);
            }
        }
        column->addLayout(buttons);
        auto* title = new QLabel(group->GetText(), frame);
        title->setAlignment(Qt::AlignCenter);
        title->setEnabled(false);
        column->addWidget(title);
        row->addWidget(frame);
    }
    row->addStretch(1);
    return widget;
}

int RRibbonBar::GetPageCount() const { return m_tabs->count(); }

int RRibbonBar::GetCurrentPage() const { return m_tabs->currentIndex(); }

void RRibbonBar::SetCurrentPage(int page) { m_tabs->setCurrentIndex(page); }

QWidget* RRibbonBar::FindButton(UINT id) const
{
    auto it = m_buttons.find(id);
    return it != m_buttons.end() ? it->second : nullptr;
}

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

void RRibbonBar::SendCommand(UINT id) { emit command(id); }

void RRibbonBar::PostCommand(UINT id)
{
    QTimer::singleShot(0, this, [this, id] { emit command(id); });
}
