// The ribbon's File menu: a popup with the menu's entries in a column at the left, each with
// its caption over a line of description; an entry with items shows them at the right (the
// first such entry shows when the menu opens), where an item with items of its own opens them
// as a menu.
#pragma once

#include "platform/wintypes.h"

#include <QAbstractButton>
#include <QFrame>

#include <vector>

class QLabel;
class QVBoxLayout;
class RRibbonBar;
class RRibbonNode;

// One entry: picture, caption and description; an arrow when it has items.
class RRibbonMenuEntryBtn : public QAbstractButton {
    Q_OBJECT
public:
    RRibbonMenuEntryBtn(const QIcon& icon, const QString& caption, const QString& description, bool hasItems,
                        QWidget* parent);
    UINT GetCmdID() const { return m_id; }
    void SetCmdID(UINT id) { m_id = id; }
    QSize sizeHint() const override;

signals:
    void hovered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_description;
    bool m_hasItems;
    bool m_hover = false;
    UINT m_id = 0;
};

class RRibbonAppMenu : public QFrame {
public:
    RRibbonAppMenu(RRibbonBar& bar, const RRibbonNode& menu, QWidget* parent);

    // Opens at the global point with the entries' states and lists as they are now.
    void Popup(const QPoint& at);
    // The entry of the left column or of the items shown at the right with that caption; null
    // when none is shown.
    RRibbonMenuEntryBtn* FindEntry(const QString& caption) const;
    // The items of the entry (a menu item with items) at the right.
    void ShowItems(const RRibbonNode& entry);
    const RRibbonNode* GetShownEntry() const { return m_shown; }

private:
    void Build();
    RRibbonMenuEntryBtn* AddEntry(QVBoxLayout& column, const RRibbonNode& node, const QString& text, UINT id);

    RRibbonBar& m_bar;
    const RRibbonNode& m_menu;
    const RRibbonNode* m_shown = nullptr;
    QWidget* m_left = nullptr;
    QWidget* m_right = nullptr;
    QLabel* m_heading = nullptr;
    std::vector<RRibbonMenuEntryBtn*> m_leftEntries;
    std::vector<RRibbonMenuEntryBtn*> m_rightEntries;
};
