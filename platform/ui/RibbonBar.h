// Our ribbon bar: the File menu button and tabs of pages, each a row of titled groups of command
// controls, with the quick-access buttons above and two buttons at the right, built from a tree
// of ribbon nodes. Controls send their command ids to the bar's owner and take their enabled
// and checked state from it; a subclass answers what fields, lists and colour buttons show.
#pragma once

#include "platform/wintypes.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QStackedWidget;
class QTabBar;
class QToolButton;
class RBarSliderButton;
class RRibbonAppMenu;
class RRibbonNode;

// What a command's controls show: enabled, and checked (nonzero).
struct RRibbonCmdState {
    bool enabled = false;
    int check = 0;
};

// One entry of a menu as it opens.
struct RRibbonMenuEntry {
    UINT id = 0;
    QString text;
    QString description;
};

class RRibbonBar : public QWidget {
    Q_OBJECT
public:
    explicit RRibbonBar(QWidget* parent = nullptr);
    ~RRibbonBar() override;

    // Rebuilds the bar from the root's pages, File menu, quick-access and right-hand buttons
    // (nothing shown for an empty tree) and selects the first page. The root stays the
    // caller's and must outlive the bar's widgets.
    void SetRoot(const RRibbonNode* root);
    int GetPageCount() const;
    int GetCurrentPage() const;
    void SetCurrentPage(int page);
    QTabBar* GetTabBar() const { return m_tabs; }
    // The widget of a page, holding its groups; null past the last page.
    QWidget* GetPageWidget(int page) const;
    // The quick-access and right-hand buttons' row; the File menu's button.
    QWidget* GetQuickAccessRow() const { return m_quickRow; }
    // The application button that opens the File menu; null without one.
    QToolButton* GetFileButton() const { return m_fileButton; }
    RRibbonAppMenu* GetAppMenu() const { return m_appMenu.get(); }
    // Opens the File menu under its button.
    void ShowAppMenu();

    // The widget a node of the command made on a page (the first one); null when no page has
    // one. It is visible only while its page is shown and its group is not folded.
    QWidget* FindButton(UINT id) const;
    // Every control of the command: on pages, quick-access and right-hand buttons.
    std::vector<QWidget*> FindControls(UINT id) const;

    // Sliders the nodes made; the bar owns them.
    RBarSliderButton* AdoptSlider(std::unique_ptr<RBarSliderButton> slider);
    RBarSliderButton* FindSlider(UINT id) const;

    // The owner tells the state of commands; without a function every command is disabled.
    void SetStateFn(std::function<RRibbonCmdState(UINT)> stateFn) { m_stateFn = std::move(stateFn); }
    RRibbonCmdState GetCmdState(UINT id) const;
    // The controls on screen (the current page, quick-access and right-hand buttons) take their
    // commands' state.
    void UpdateCmdStates();
    // The same once the event in progress is over (the state of a command may be asked of an
    // object that is just being made); calls made meanwhile come to one update.
    void PostUpdateCmdStates();
    // The command's controls show their values again (texts, colour) and take its state.
    void RefreshCommand(UINT id);

    // A command chosen in one of the bar's controls: open popups close, then it is sent now
    // or later from the event loop.
    void SendCommand(UINT id);
    void PostCommand(UINT id);

    // The control of a node's kind, registered under its command; made by the node.
    QWidget* CreateControl(const RRibbonNode& node, QWidget* parent);
    // A control made elsewhere (a slider node's) joins the command's controls.
    void RegisterControl(UINT id, QWidget* control);

    // What the bar's controls ask of their site. Texts of fields, displays and lists; the text
    // a field starts in-place editing with; text typed into a field or list.
    virtual QString GetFieldText(UINT id) const;
    virtual QString GetFieldEditText(UINT id) const;
    virtual void OnFieldEntered(UINT id, const QString& text);
    // A list is filled as it opens; the row chosen in it; the list closed, chosen or not.
    virtual void FillList(UINT id, QComboBox& list);
    virtual void OnListChosen(UINT id, const QComboBox& list, int index);
    virtual void OnListClosed(UINT id);
    // The colour a colour button shows; a colour chosen from its palette; its custom colour
    // asked for.
    virtual COLORREF GetColor(UINT id) const;
    virtual void OnColorChosen(UINT id, COLORREF colour);
    virtual void OnCustomColor(UINT id);
    // The entries a menu item stands for as its menu opens: the item itself, or the entries of
    // a list that changes (the recent projects).
    virtual std::vector<RRibbonMenuEntry> ExpandMenuItem(const RRibbonNode& item);

signals:
    void command(UINT id);

private:
    struct RControl {
        UINT id;
        QPointer<QWidget> widget;
        bool onPage;
    };
    void Clear();
    // The quick-access or right-hand buttons of the node into the row.
    void AddSmallButtons(const RRibbonNode& node, QHBoxLayout& row);
    static void ApplyState(QWidget& control, const RRibbonCmdState& state);
    bool IsOnScreen(const QWidget& control) const;

    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_quickRow = nullptr;
    QHBoxLayout* m_quickLayout = nullptr;
    QHBoxLayout* m_rightLayout = nullptr;
    QToolButton* m_fileButton = nullptr;
    std::unique_ptr<RRibbonAppMenu> m_appMenu;
    std::vector<std::unique_ptr<RBarSliderButton>> m_sliders;
    std::vector<RControl> m_controls;
    std::function<RRibbonCmdState(UINT)> m_stateFn;
    bool m_makingPage = false;  // controls made now belong to a page
    bool m_updating = false;
    bool m_updatePosted = false;
};
