// The project tool bar: its buttons in resource order and its three windows.
#include "projects/widgets/ToolBarProj.h"

#include "foundation/AppCmds.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ScreenFns.h"
#include "guikit/ColorIcon.h"

#include <QAction>
#include <QMainWindow>

namespace {

// One button of the resource: a command, a window (a window button's id) or a separator (id 0);
// the tool tip, then the short name after '\n'.
struct RButton {
    int id;
    const char* text;
};

// Create walks this table from first to last, so the position here is the position in the bar.
constexpr RButton kButtons[] = {
    {CRToolBarProj::IdProjStrip, "Current project\nCurrent Project"},
    {RCmd::ProjList, "Show project list\nProject List"},
    {RCmd::ProjTree, "Show project tree\nProject Tree"},
    {RCmd::ProjProps, "Project properties\nProject Properties"},
    {RCmd::NewProject, "Create a new project\nNew Project"},
    {RCmd::ScanDwgs, "Edit drawing properties\nScan for Drawings"},
    {0, ""},
    {CRToolBarProj::IdDwgStrip, "Current drawing\nCurrent Drawing"},
    {RCmd::DwgList, "Show drawing list\nDrawing List"},
    {RCmd::DwgTree, "Show drawing tree\nDrawing Tree"},
    {RCmd::DwgProps, "Drawing properties\nDrawing Properties"},
    {RCmd::NewDwg, "Create a new drawing\nNew Drawing"},
    {0, ""},
    {CRToolBarProj::IdPageEdit, "Current page number\nCurrent Page Number"},
    {RCmd::PageList, "Select page number\nSelect Page Number"},
    {0, ""},
    {RCmd::RefreshAll, "Refresh all information\nRefresh All"},
    {RCmd::RefreshPlanroom, "Refresh information from remote planroom\nRefresh from Planroom"},
};

// These ids get a widget from CreateBarWnd; the other nonzero ids get an action from GetCmdAction.
bool IsWndButton(int id)
{
    return id == CRToolBarProj::IdProjStrip || id == CRToolBarProj::IdDwgStrip || id == CRToolBarProj::IdPageEdit;
}

}  // namespace

// Two inches: 192 pixels at 96 dots per inch.
int CRToolBarProj::StripWidth(int dpiX) { return int(2 * dpiX + 0.5); }

// One and a quarter inches, rounded to the nearest pixel: 97 dots give 121.25 and so 121, 98 give
// 122.5 and so 123.
int CRToolBarProj::PageEditWidth(int dpiX) { return int(1.25 * dpiX + 0.5); }

CRToolBarProj::CRToolBarProj(RToolBarProjSite& site) : m_site(site) {}

CRToolBarProj::~CRToolBarProj() = default;

int CRToolBarProj::Create(QMainWindow* parent)
{
    // Without preferences the small images are used, and 96 dots per inch stands unless
    // GetScreenDpi replaces it.
    const CSbvPrefs* prefs = GetAppPrefs();
    int dpiX = 96;
    GetScreenDpi(&dpiX, nullptr);
    return Create(parent, prefs && prefs->IsToolbar24(), dpiX);
}

int CRToolBarProj::Create(QMainWindow* parent, bool large, int dpiX)
{
    m_resId = large ? Res24 : Res16;
    setParent(parent);
    setWindowTitle(QStringLiteral("Project Toolbar"));
    // QMainWindow saves and restores tool bar positions by object name, so the small bar (Bar157)
    // and the large one (Bar370) are remembered separately.
    setObjectName(QStringLiteral("Bar%1").arg(m_resId));
    const int size = large ? 24 : 16;
    setIconSize(QSize(size, size));
    // Stays in the top dock: its windows are laid out for a horizontal bar.
    setFloatable(false);
    setAllowedAreas(Qt::TopToolBarArea);

    for (const RButton& button : kButtons) {
        if (button.id == 0) {
            addSeparator();
            continue;
        }
        const QString text = QString::fromUtf8(button.text);
        // "Show project list\nProject List" gives the tip "Show project list" and the name
        // "Project List".
        const QString tip = text.section(QLatin1Char('\n'), 0, 0);
        const QString name = text.section(QLatin1Char('\n'), 1);
        if (!IsWndButton(button.id)) {
            // A missing action or window ends the build at once with 0; the entries added before
            // it stay in the bar.
            QAction* action = m_site.GetCmdAction(UINT(button.id), name, tip);
            if (!action)
                return 0;
            action->setIcon(GetCmdIcon(button.id));
            addAction(action);
            continue;
        }
        QWidget* wnd = m_site.CreateBarWnd(button.id, this);
        if (!wnd)
            return 0;
        wnd->setFixedSize(button.id == IdPageEdit ? PageEditWidth(dpiX) : StripWidth(dpiX), kWndHeight);
        // The id goes into the action that stands for the widget, so a walk over actions() can
        // tell which window it met.
        addWidget(wnd)->setData(button.id);
        m_wnds[button.id] = wnd;
    }
    return 1;
}

// Gives null for a command's id as well, and for windows that a failed Create did not reach.
QWidget* CRToolBarProj::GetWnd(int id) const
{
    auto it = m_wnds.find(id);
    return it != m_wnds.end() ? it->second : nullptr;
}
