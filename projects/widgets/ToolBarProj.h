// The project tool bar of the bar variant: buttons for the project and drawing lists and
// properties, with three windows in the bar for the current project, drawing and page.
#pragma once

#include "platform/wintypes.h"

#include <QToolBar>

#include <map>

class QAction;
class QMainWindow;

// What the bar asks of the command manager that runs it.
class RToolBarProjSite {
public:
    virtual ~RToolBarProjSite() = default;
    // The action of a button's command, with its short name and tool tip; the site runs the
    // command and keeps the action's state.
    virtual QAction* GetCmdAction(UINT id, const QString& name, const QString& tip) = 0;
    // The window of a window button (the project or drawing strip, the page edit) as a child
    // of the bar, in the site's font; null when it cannot be made.
    virtual QWidget* CreateBarWnd(int id, QWidget* bar) = 0;
};

class CRToolBarProj : public QToolBar {
public:
    enum : int { IdProjStrip = 1158, IdDwgStrip = 1087, IdPageEdit = 1159 };
    // The button resources: 16-pixel and 24-pixel images.
    enum : int { Res16 = 157, Res24 = 370 };
    static constexpr int kWndHeight = 20;

    // Widths of the windows on a screen of that many dots per inch.
    static int StripWidth(int dpiX);
    static int PageEditWidth(int dpiX);

    explicit CRToolBarProj(RToolBarProjSite& site);
    ~CRToolBarProj() override;

    // Builds the bar under the frame with the large images of "Look/Toolbar24" and the
    // screen's resolution; 1 when the bar and its windows exist, 0 when a window could not be
    // made.
    int Create(QMainWindow* parent);
    int Create(QMainWindow* parent, bool large, int dpiX);

    // The resource the buttons came from.
    int GetResourceId() const { return m_resId; }
    // The window of a window button; null before Create.
    QWidget* GetWnd(int id) const;

private:
    RToolBarProjSite& m_site;
    int m_resId = 0;
    std::map<int, QWidget*> m_wnds;  // children of the bar
};
