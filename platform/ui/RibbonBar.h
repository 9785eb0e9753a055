// Our ribbon bar: tabs of pages, each a row of titled groups of command buttons, built from a
// tree of ribbon nodes. Buttons and sliders send their command ids to the bar's owner.
#pragma once

#include "platform/wintypes.h"

#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class QStackedWidget;
class QTabBar;
class RBarSliderButton;
class RRibbonNode;

class RRibbonBar : public QWidget {
    Q_OBJECT
public:
    explicit RRibbonBar(QWidget* parent = nullptr);
    ~RRibbonBar() override;

    // Rebuilds the pages from the root's page nodes (nothing shown for an empty tree). The
    // root stays the caller's.
    void SetRoot(const RRibbonNode* root);
    int GetPageCount() const;
    int GetCurrentPage() const;
    void SetCurrentPage(int page);

    // The widget a button node of the command made on its page (the first one); null when no
    // page has one. It is visible only while its page is shown.
    QWidget* FindButton(UINT id) const;

    // Sliders the nodes made; the bar owns them.
    RBarSliderButton* AdoptSlider(std::unique_ptr<RBarSliderButton> slider);
    RBarSliderButton* FindSlider(UINT id) const;

    // A command sent by one of the bar's buttons now, or later from the event loop.
    void SendCommand(UINT id);
    void PostCommand(UINT id);

signals:
    void command(UINT id);

private:
    QWidget* BuildPage(const RRibbonNode& page);

    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    std::vector<std::unique_ptr<RBarSliderButton>> m_sliders;
    std::map<UINT, QWidget*> m_buttons;  // children of the pages
};
