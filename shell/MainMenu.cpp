// Menu and main tool bar contents: each item sends its command number to the frame, which
// also decides its enabled and checked state.
#include "shell/MainMenu.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "shell/CmdMgr.h"
#include "shell/CmdMgrBar.h"
#include "shell/MainFrame.h"
#include "shell/ShellIds.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <span>
#include <utility>

namespace {

struct RMenuItem {
    UINT id;  // 0: separator
    const char* text;
};

void AddItems(QMenu& menu, CMainFrame& frame, std::initializer_list<RMenuItem> items)
{
    for (const RMenuItem& item : items) {
        if (item.id == 0)
            menu.addSeparator();
        else
            menu.addAction(frame.CommandAction(item.id, QString::fromUtf8(item.text)));
    }
}

QMenu* AddMenu(QMenuBar& bar, CMainFrame& frame, const char* title, std::initializer_list<RMenuItem> items)
{
    QMenu* menu = bar.addMenu(QString::fromUtf8(title));
    AddItems(*menu, frame, items);
    frame.WatchMenu(*menu);
    return menu;
}

}  // namespace

void BuildMainMenu(QMenuBar& bar, CMainFrame& frame)
{
    QMenu* file = AddMenu(bar, frame, "&File",
                          {{RCmd::FileSave, "&Save...\tCtrl+S"}, {33073, "Save as TIFF File"},
                           {33370, "Convert to TIFF File"}, {0, ""}, {RCmd::Print, "&Print...\tCtrl+P"},
                           {RCmd::PrintPreview, "Print Pre&view"}, {RCmd::PrintSetup, "P&rint Setup..."}});
    QMenu* batch = file->addMenu(QStringLiteral("Batch Printing"));
    AddItems(*batch, frame,
             {{33294, "Add Current Drawing to Queue"}, {33295, "Add Drawings via List"},
              {33297, "Print Drawings in Queue"}, {33298, "Edit/Review Printing Queue"},
              {33296, "Edit Default Printer Configuration"}});
    frame.WatchMenu(*batch);
    AddItems(*file, frame, {{0, ""}, {RCmd::Exit, "E&xit"}});

    AddMenu(bar, frame, "&Edit",
            {{RCmd::Undo, "&Undo\tCtrl+Z"}, {RCmd::Redo, "&Redo\tCtrl+Y"}, {0, ""}, {33131, "Copy/Drag Values"},
             {33132, "Copy/Drag Measurement Links"}, {33133, "Copy/Drag Bid Code Links"}, {0, ""},
             {33207, "Copy View to Clipboard"}});

    QMenu* project = AddMenu(bar, frame, "&Project",
                             {{RCmd::NewProject, "Create New Project..."}, {33386, "Project List"},
                              {33392, "Project Tree"}, {33385, "Project Properties"}, {RCmd::RefreshAll, "Refresh All"},
                              {0, ""}, {33246, "Project List Window..."}, {33035, "Project Backup..."},
                              {33128, "Project Backup and Zip..."}, {33034, "Project Restore..."},
                              {RCmd::MoveProjFolder, "Move Project Folder..."}, {0, ""}});
    QMenu* recent = project->addMenu(QStringLiteral("Recent Projects"));
    AddItems(*recent, frame, {{RCmd::RecentFirst, "Recently opened projects displayed here"}});
    // Filled before the items take their commands' state.
    QObject::connect(recent, &QMenu::aboutToShow, &frame, [recent] { CSbvCmdMgr::Get()->FillRecentMenu(*recent); });
    frame.WatchMenu(*recent);

    QMenu* drawing = AddMenu(bar, frame, "&Drawing",
                             {{33360, "New Drawing"}, {33371, "Open Drawing File..."}, {0, ""}, {33355, "Drawing List"},
                              {33365, "Drawing Tree"}, {33381, "Select Page Number"}, {33354, "Drawing Properties"},
                              {33078, "Drawing Dimensions..."},
                              {0, ""}, {33361, "Next Drawing"}, {33363, "Previous Drawing"}, {33383, "Next Page"},
                              {33384, "Previous Page"}, {33029, "Back"}, {33030, "Forward"}, {0, ""},
                              {32795, "Set Drawing Scale..."}, {33007, "Set Detail Scales..."},
                              {33031, "Edit Standard Layers..."}, {33293, "Rename Drawing/Page...\tF2"},
                              {32781, "Image Enhancement..."}, {32782, "Drawing Legend"},
                              {33074, "Compare to New Drawing..."}, {0, ""}});
    // The rotations the ribbon offers in its popups.
    for (const auto& [title, first] : {std::pair{"Rotate Drawing", 32777u}, {"Rotate ALL Pages in Drawing", 33321u},
                                       {"Rotate ALL Drawings in Project", 33059u}}) {
        QMenu* rotate = drawing->addMenu(QString::fromUtf8(title));
        for (UINT n = 0; n < 4; ++n)
            rotate->addAction(frame.CommandAction(first + n, QString::asprintf("%d Degrees", int(n) * 90)));
        frame.WatchMenu(*rotate);
    }
    AddItems(*drawing, frame,
             {{33398, "Hide Assigned"}, {0, ""}, {33364, "Scan for Drawings"}, {33372, "Refresh from Planroom"},
              {33373, "Generate Grid Drawing..."}, {0, ""}, {33311, "Drawing List Window..."},
              {33276, "Import and Rename Drawings..."}, {33399, "Import Drawings from Zip File..."},
              {33126, "Purge Unused Drawings..."}});
    AddMenu(bar, frame, "&View",
            {{RCmd::ProjBar, "&Project Toolbar"}, {RCmd::TkoBar, "&Measurement Toolbar"},
             {RCmd::AnoBar, "&Annotation Toolbar"}, {33049, "&Quantity Worksheet Toolbar"},
             {RCmd::PSrchBar, "Pattern Search Toolbar"}, {0, ""}, {33123, "Add Control Panel"},
             {32775, "Bird's Eye Window"}, {33080, "Measurement List Window"}, {33023, "Quantity Worksheet Window"},
             {33092, "Issues Window"}, {33129, "Open Extra Drawing Window"}, {0, ""}, {32771, "Zoom Full Size"},
             {32772, "Zoom In"}, {32773, "Zoom Out"}, {32774, "Zoom Rectangle"}});

    AddMenu(bar, frame, "&Annotate",
            {{32812, "Add Text Annotation"}, {32813, "Add Line Annotation"}, {32814, "Add Rectangle Annotation"},
             {32815, "Add Oval Annotation"}, {32838, "Add Cloud Annotation"}, {32872, "Add Polygon Annotation"},
             {32835, "Add Freehand Annotation"}, {32853, "Add Highlight Annotation"},
             {32861, "Add Dimension Annotation"}, {32816, "Add Drawing Link"}, {0, ""}, {32817, "Text/Line Color..."},
             {32818, "Background Color..."}, {32819, "Change Font..."}, {32820, "Auto-resize Font"},
             {32851, "Add Arrows to Line..."}});
    AddMenu(bar, frame, "&Tools",
            {{33043, "User Preferences..."}, {RCmd::UserID, "Set User ID..."}, {33312, "Network Proxy Settings..."},
             {RCmd::StdSecSetup, "Standards Security Setup..."}, {0, ""}, {RCmd::EditStdScales, "Edit Standard Scales..."},
             {33004, "Edit Standard Traces..."}, {33095, "Edit Standard Bid Codes..."},
             {33089, "Edit Standard Extensions..."}, {RCmd::EditStdLayers, "Edit Standard Layers..."},
             {33336, "Edit Point Symbols..."},
             {33344, "Edit Work Breakdown Categories..."}, {33022, "Edit Item Breakdown Structure..."},
             {33274, "Edit Import Name Mappings..."}, {33275, "Edit Import Text Substitution..."}, {0, ""},
             {33096, "Export Standards..."}, {33097, "Import Standards..."}});
    AddMenu(bar, frame, "&Help",
            {{RCmd::HelpFinder, "Corvada &Help"}, {RCmd::TipOfDay, "&Tip of the Day"}, {0, ""},
             {33238, "Learn about Corvada Features..."}, {33239, "Watch Training Videos..."},
             {33345, "Display Online Training Guide"}, {33320, "&Join an Online Demonstration..."},
             {33247, "Visit the Veltrano Forum..."}, {33209, "Join a &Support Session..."},
             {33471, "Visit the Support Center"}, {0, ""}, {33328, "Check for Software Updates..."},
             {33242, "Display Notification Messages..."}, {0, ""}, {RCmd::About, "&About Application..."}});
}

void BuildMainToolBar(QToolBar& bar, CMainFrame& frame, bool large)
{
    const int size = large ? 24 : 16;
    bar.setIconSize(QSize(size, size));
    // The frame's actions carry the commands' pictures.
    const RMenuItem buttons[] = {
        {RCmd::NewProject, "Create New Project"},
        {33386, "Project List"},
        {RCmd::FileSave, "Save"},
        {0, ""},
        {RCmd::Print, "Print"},
        {RCmd::RefreshAll, "Refresh All"},
        {0, ""},
        {33043, "User Preferences"},
        {RCmd::HelpFinder, "Corvada Help"},
        {RCmd::About, "About Application"},
    };
    for (const RMenuItem& b : buttons) {
        if (b.id == 0)
            bar.addSeparator();
        else
            bar.addAction(frame.CommandAction(b.id, QString::fromUtf8(b.text)));
    }
}

void AddBarButtons(QToolBar& bar, int barId, CMainFrame& frame)
{
    // The takeoff bar: tools first, then taking back, scale and zoom; its quantity combo box
    // and scale display follow.
    static const RMenuItem tko[] = {
        {32811, "Select"}, {32830, "Multi-Select"}, {0, ""}, {32874, "Area"}, {32875, "Count"}, {32876, "Length"},
        {32877, "Perimeter"}, {32827, "2 Point Line"}, {32828, "2 Point Rect"}, {32807, "Disconnected Point"},
        {32896, "Polar Mode"}, {0, ""}, {32801, "Undo"}, {32802, "Cancel"}, {32805, "Add Points"},
        {32806, "Edit Points"}, {0, ""}, {32795, "Set Drawing Scale"}, {32771, "Zoom Full"}, {32772, "Zoom In"},
        {32773, "Zoom Out"}, {32774, "Zoom Rectangle"}, {0, ""}};
    static const RMenuItem psrch[] = {
        {32783, "Start/Resume"}, {32859, "Add Search Rectangle"}, {32860, "Add Search Polygon"}, {32250, "Show Search Areas"}};
    // The annotation bar: the kinds before its layer, thickness, transparency and colour
    // controls, the font and arrows after them.
    static const RMenuItem anoKinds[] = {
        {32811, "Select"}, {0, ""}, {32812, "Text"}, {32813, "Line"}, {32814, "Rectangle"}, {32815, "Oval"},
        {32838, "Cloud"}, {32872, "Polygon"}, {32835, "Freehand"}, {32853, "Highlight"}, {32861, "Dimension"},
        {32816, "Drawing Link"}, {0, ""}};
    static const RMenuItem anoAfter[] = {{0, ""}, {32819, "Font"}, {32820, "Auto-resize Font"}, {32851, "Arrows"}};
    std::span<const RMenuItem> items;
    std::span<const RMenuItem> after;
    if (barId == CSbvCmdMgrBar::BarTko)
        items = tko;
    else if (barId == CSbvCmdMgrBar::BarPSrch)
        items = psrch;
    else if (barId == CSbvCmdMgrBar::BarAno) {
        items = anoKinds;
        after = anoAfter;
    }
    // The frame's actions carry their commands' pictures.
    const auto action = [&frame](const RMenuItem& item) { return frame.CommandAction(item.id, QString::fromUtf8(item.text)); };
    // "Edit Points" offers both ways of editing; one-point lines only when the look asks for them.
    int onePtLines = 0;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadBool(RPref::Look_1PtLineBtn, onePtLines);
    QAction* before = bar.actions().value(0);
    for (const RMenuItem& item : items) {
        if (item.id == 0) {
            bar.insertSeparator(before);
            continue;
        }
        QAction* a = action(item);
        bar.insertAction(before, a);
        if (item.id == 32806 && !a->menu()) {
            auto* ways = new QMenu(&frame);
            AddItems(*ways, frame, {{32893, "Edit points with Regular editing"}, {32894, "Edit points with Advanced editing"}});
            frame.WatchMenu(*ways);
            a->setMenu(ways);
            if (auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(a)))
                button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        if (item.id == 32828 && onePtLines)
            bar.insertAction(before, action({32891, "1 Point Line"}));
    }
    for (const RMenuItem& item : after) {
        if (item.id == 0)
            bar.addSeparator();
        else
            bar.addAction(action(item));
    }
}
