// Menu and main tool bar contents: each item sends its command number to the frame, which
// also decides its enabled and checked state.
#include "shell/MainMenu.h"

#include "drawing/window/WndDwg.h"
#include "foundation/DoxEdCmds.h"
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

// One row of the tables below. A row with id 0 never has its text read, so it carries an empty
// string. In the other texts, which are UTF-8, & marks the mnemonic letter and a tab sets the
// shortcut text apart.
struct RMenuItem {
    UINT id;  // 0: separator
    const char* text;
};

// Appends the rows in table order behind whatever the menu already holds, so a menu can be built
// in several calls with submenus in between. QMenu does not take ownership of an action passed to
// addAction(), so the menu never deletes what CommandAction() returned.
void AddItems(QMenu& menu, CMainFrame& frame, std::initializer_list<RMenuItem> items)
{
    for (const RMenuItem& item : items) {
        if (item.id == 0)
            menu.addSeparator();
        else
            menu.addAction(frame.CommandAction(item.id, QString::fromUtf8(item.text)));
    }
}

// Makes a menu at the end of the bar, fills it and then hands it to WatchMenu(). The bar owns the
// menu; the returned pointer is for callers that add submenus or further rows afterwards, as is
// done for File, Project and Drawing.
QMenu* AddMenu(QMenuBar& bar, CMainFrame& frame, const char* title, std::initializer_list<RMenuItem> items)
{
    QMenu* menu = bar.addMenu(QString::fromUtf8(title));
    AddItems(*menu, frame, items);
    frame.WatchMenu(*menu);
    return menu;
}

}  // namespace

// Menus stand on the bar in the order of the calls below. CommandAction() gets only a number and a
// text, so the numbers taken from RCmd, CRWndDwg and RDoxEdCmd share one number space and must not
// collide. A submenu lands at the current end of its parent, which is why the rows of File and
// Drawing are split into two calls around their submenus.
void BuildMainMenu(QMenuBar& bar, CMainFrame& frame)
{
    QMenu* file = AddMenu(bar, frame, "&File",
                          {{RCmd::FileSave, "&Save...\tCtrl+S"}, {RCmd::SaveAsTiff, "Save as TIFF File"},
                           {RCmd::ConvertToTiff, "Convert to TIFF File"}, {0, ""}, {RCmd::Print, "&Print...\tCtrl+P"},
                           {RCmd::PrintPreview, "Print Pre&view"}, {RCmd::PrintSetup, "P&rint Setup..."}});
    // Lands directly below "Print Setup...", the last row so far. Exit has to wait for the later
    // AddItems() call: listed in the first table, it would stand above this submenu.
    QMenu* batch = file->addMenu(QStringLiteral("Batch Printing"));
    AddItems(*batch, frame,
             {{RCmd::BchPrtAddCurrent, "Add Current Drawing to Queue"},
              {RCmd::BchPrtAddList, "Add Drawings via List"},
              {RCmd::BchPrtPrintQueue, "Print Drawings in Queue"},
              {RCmd::BchPrtEditQueue, "Edit/Review Printing Queue"},
              {RCmd::BchPrtDfltPrinter, "Edit Default Printer Configuration"}});
    // AddMenu() passed only the File menu itself to WatchMenu(). A submenu is a QMenu of its own
    // with its own aboutToShow signal, so this one and the others further down each need their own
    // call.
    frame.WatchMenu(*batch);
    AddItems(*file, frame, {{0, ""}, {RCmd::Exit, "E&xit"}});

    AddMenu(bar, frame, "&Edit",
            {{RCmd::Undo, "&Undo\tCtrl+Z"},
             {RCmd::Redo, "&Redo\tCtrl+Y"},
             {0, ""},
             {CRWndDwg::CmdDragValues, "Copy/Drag Values"},
             {CRWndDwg::CmdDragLinks, "Copy/Drag Measurement Links"},
             {CRWndDwg::CmdDragBdCd, "Copy/Drag Bid Code Links"},
             {0, ""},
             {CRWndDwg::CmdCopyView, "Copy View to Clipboard"}});

    // The separator row that closes this table draws the line above the Recent Projects submenu,
    // which is appended after it.
    QMenu* project = AddMenu(bar, frame, "&Project",
                             {{RCmd::NewProject, "Create New Project..."},
                              {RCmd::ProjList, "Project List"},
                              {RCmd::ProjTree, "Project Tree"},
                              {RCmd::ProjProps, "Project Properties"},
                              {RCmd::RefreshAll, "Refresh All"},
                              {0, ""},
                              {RCmd::ProjListWnd, "Project List Window..."},
                              {RCmd::ProjBackup, "Project Backup..."},
                              {RCmd::ProjBackupZip, "Project Backup and Zip..."},
                              {RCmd::ProjRestore, "Project Restore..."},
                              {CRWndDwg::CmdShareExport, "Share Export..."},
                              {RCmd::MoveProjFolder, "Move Project Folder..."},
                              {0, ""}});
    QMenu* recent = project->addMenu(QStringLiteral("Recent Projects"));
    // A single placeholder row, so that the submenu has an entry from the start; FillRecentMenu()
    // gets the menu each time it is about to open.
    AddItems(*recent, frame, {{RCmd::RecentFirst, "Recently opened projects displayed here"}});
    // Filled before the items take their commands' state.
    QObject::connect(recent, &QMenu::aboutToShow, &frame, [recent] { CSbvCmdMgr::Get()->FillRecentMenu(*recent); });
    // Qt runs the slots of a signal in the order they were connected. Keep this call below the
    // connect(), so that a handler it puts on aboutToShow meets the menu after it has been filled.
    frame.WatchMenu(*recent);

    // The closing separator again precedes submenus, here the three for rotation. The rows from
    // "Hide Assigned" on come in a second call so that they stand beneath them.
    QMenu* drawing = AddMenu(bar, frame, "&Drawing",
                             {{RCmd::NewDwg, "New Drawing"},
                              {RCmd::OpenDwgFile, "Open Drawing File..."},
                              {0, ""},
                              {RCmd::DwgList, "Drawing List"},
                              {RCmd::DwgTree, "Drawing Tree"},
                              {RCmd::PageList, "Select Page Number"},
                              {RCmd::DwgProps, "Drawing Properties"},
                              {RCmd::DwgDimensions, "Drawing Dimensions..."},
                              {0, ""},
                              {RCmd::NextDwg, "Next Drawing"},
                              {RCmd::PrevDwg, "Previous Drawing"},
                              {RCmd::NextPage, "Next Page"},
                              {RCmd::PrevPage, "Previous Page"},
                              {RCmd::Back, "Back"},
                              {RCmd::Forward, "Forward"},
                              {0, ""},
                              {CRWndDwg::CmdDwgScale, "Set Drawing Scale..."},
                              {CRWndDwg::CmdDetScales, "Set Detail Scales..."},
                              {RCmd::EditStdLayers, "Edit Standard Layers..."},
                              {CRWndDwg::CmdRename, "Rename Drawing/Page...\tF2"},
                              {CRWndDwg::CmdImgEnh, "Image Enhancement..."},
                              {CRWndDwg::CmdLegend, "Drawing Legend"},
                              {RCmd::CompareToNewDwg, "Compare to New Drawing..."},
                              {0, ""}});
    // The rotations the ribbon offers in its popups.
    for (const auto& [title, first] : {std::pair{"Rotate Drawing", UINT(CRWndDwg::CmdRotate0)},
                                       {"Rotate ALL Pages in Drawing", CRWndDwg::CmdRotateAll0},
                                       {"Rotate ALL Drawings in Project", CRWndDwg::CmdRotateProj0}}) {
        // Runs once for each of the three scopes: the drawing, all its pages, all drawings of the
        // project. The number paired with the title is that of the scope's 0 degree command.
        QMenu* rotate = drawing->addMenu(QString::fromUtf8(title));
        // Relies on the four commands of a scope having consecutive numbers in the order 0, 90,
        // 180, 270. For n = 2 the action gets the number first + 2 and the text "180 Degrees".
        // Renumbering one of them would make a row send another command than its text says.
        for (UINT n = 0; n < 4; ++n)
            rotate->addAction(frame.CommandAction(first + n, QString::asprintf("%d Degrees", int(n) * 90)));
        frame.WatchMenu(*rotate);
    }
    // There is no leading separator, so "Hide Assigned" follows directly under the last rotation
    // submenu; the first line is drawn below it.
    AddItems(*drawing, frame,
             {{RCmd::HideAssigned, "Hide Assigned"},
              {0, ""},
              {RCmd::ScanDwgs, "Scan for Drawings"},
              {RCmd::RefreshPlanroom, "Refresh from Planroom"},
              {RCmd::GenerateGridDwg, "Generate Grid Drawing..."},
              {0, ""},
              {RCmd::DwgListWnd, "Drawing List Window..."},
              {RCmd::BatchImport, "Import and Rename Drawings..."},
              {RCmd::ImportZip, "Import Drawings from Zip File..."},
              {RCmd::PurgeDwgs, "Purge Unused Drawings..."}});
    // The four zoom commands at the end have the same numbers as the zoom buttons of the takeoff
    // bar in AddBarButtons(), so menu row and button send the same command to the frame.
    AddMenu(bar, frame, "&View",
            {{RCmd::ProjBar, "&Project Toolbar"},
             {RCmd::TkoBar, "&Measurement Toolbar"},
             {RCmd::AnoBar, "&Annotation Toolbar"},
             {RCmd::ItemBar, "&Quantity Worksheet Toolbar"},
             {RCmd::PSrchBar, "Pattern Search Toolbar"},
             {0, ""},
             {RCmd::AddCtrlPanel, "Add Control Panel"},
             {CRWndDwg::CmdBirdsEye, "Bird's Eye Window"},
             {RCmd::DoxListWnd, "Measurement List Window"},
             {RCmd::ItemTreeWnd, "Quantity Worksheet Window"},
             {RCmd::IssueListWnd, "Issues Window"},
             {RCmd::ExtraDwgWnd, "Open Extra Drawing Window"},
             {0, ""},
             {CRWndDwg::CmdZoomFull, "Zoom Full Size"},
             {CRWndDwg::CmdZoomIn, "Zoom In"},
             {CRWndDwg::CmdZoomOut, "Zoom Out"},
             {CRWndDwg::CmdZoomRect, "Zoom Rectangle"}});

    // The ten kinds down to "Add Drawing Link" are the ones the annotation bar offers, in the same
    // order but with longer texts. A new kind needs a row here and one in anoKinds. The two colour
    // commands have a row only here; the bar's tables leave them out.
    AddMenu(bar, frame, "&Annotate",
            {{RDoxEdCmd::AddAnoText, "Add Text Annotation"},
             {RDoxEdCmd::AddAnoLine, "Add Line Annotation"},
             {RDoxEdCmd::AddAnoRect, "Add Rectangle Annotation"},
             {RDoxEdCmd::AddAnoOval, "Add Oval Annotation"},
             {RDoxEdCmd::AddAnoCloud, "Add Cloud Annotation"},
             {RDoxEdCmd::AddAnoPoly, "Add Polygon Annotation"},
             {RDoxEdCmd::AddAnoScrb, "Add Freehand Annotation"},
             {RDoxEdCmd::AddAnoHiLt, "Add Highlight Annotation"},
             {RDoxEdCmd::AddAnoDim, "Add Dimension Annotation"},
             {RDoxEdCmd::AddAnoHLnk, "Add Drawing Link"},
             {0, ""},
             {RDoxEdCmd::AnoTextColor, "Text/Line Color..."},
             {RDoxEdCmd::AnoBkColor, "Background Color..."},
             {RDoxEdCmd::AnoFont, "Change Font..."},
             {RDoxEdCmd::AnoFontSz, "Auto-resize Font"},
             {RDoxEdCmd::AnoArrows, "Add Arrows to Line..."}});
    // "Edit Standard Layers..." has the same number and text as its row in the Drawing menu, so a
    // change to one row belongs in the other too.
    AddMenu(bar, frame, "&Tools",
            {{RCmd::UserPrefs, "User Preferences..."},
             {RCmd::UserID, "Set User ID..."},
             {RCmd::ProxySettings, "Network Proxy Settings..."},
             {RCmd::StdSecSetup, "Standards Security Setup..."},
             {0, ""},
             {RCmd::EditStdScales, "Edit Standard Scales..."},
             {RCmd::EditStdTraces, "Edit Standard Traces..."},
             {RCmd::EditStdBidCodes, "Edit Standard Bid Codes..."},
             {RCmd::EditStdExts, "Edit Standard Extensions..."},
             {RCmd::EditStdLayers, "Edit Standard Layers..."},
             {RCmd::EditPtSyms, "Edit Point Symbols..."},
             {RCmd::EditBrkdnCats, "Edit Work Breakdown Categories..."},
             {RCmd::EditItemBrkdn, "Edit Item Breakdown Structure..."},
             {RCmd::EditNameMappings, "Edit Import Name Mappings..."},
             {RCmd::EditTextSubst, "Edit Import Text Substitution..."},
             {0, ""},
             {RCmd::ExportStds, "Export Standards..."},
             {RCmd::ImportStdsFrom, "Import Standards..."}});
    // The mnemonics in this menu are H, T, J, S and A. Each letter occurs once, so its key picks
    // the entry at once; a new row with & needs a letter that is still free.
    AddMenu(bar, frame, "&Help",
            {{RCmd::HelpIndex, "Corvada &Help"},
             {RCmd::TipOfDay, "&Tip of the Day"},
             {0, ""},
             {RCmd::LearnFeatures, "Learn about Corvada Features..."},
             {RCmd::TrainingVideos, "Watch Training Videos..."},
             {RCmd::TrainingGuide, "Display Online Training Guide"},
             {RCmd::OnlineDemo, "&Join an Online Demonstration..."},
             {RCmd::VisitForum, "Visit the Veltrano Forum..."},
             {RCmd::SupportSession, "Join a &Support Session..."},
             {RCmd::SupportCenter, "Visit the Support Center"},
             {0, ""},
             {RCmd::CheckUpdates, "Check for Software Updates..."},
             {RCmd::NotifyMessages, "Display Notification Messages..."},
             {0, ""},
             {RCmd::About, "&About Application..."}});
}

// Appends to the bar and removes nothing from it, so it expects a bar that does not have these
// buttons yet. The caller decides on the size; it is applied here once and does not follow a later
// change of the setting.
void BuildMainToolBar(QToolBar& bar, CMainFrame& frame, bool large)
{
    // Icons are square: 24 by 24 pixels for a large bar, otherwise 16 by 16.
    const int size = large ? 24 : 16;
    bar.setIconSize(QSize(size, size));
    // The frame's actions carry the commands' pictures.
    const RMenuItem buttons[] = {
        {RCmd::NewProject, "Create New Project"},
        {RCmd::ProjList, "Project List"},
        {RCmd::FileSave, "Save"},
        {0, ""},
        {RCmd::Print, "Print"},
        {RCmd::RefreshAll, "Refresh All"},
        {CRWndDwg::CmdShareExport, "Share Export"},
        {0, ""},
        {RCmd::UserPrefs, "User Preferences"},
        {RCmd::HelpIndex, "Corvada Help"},
        {RCmd::About, "About Application"},
    };
    // The same kind of rows as in the menus, but with texts free of & and shortcut, since they
    // label buttons: FileSave is "Save" here and "&Save...\tCtrl+S" in the File menu.
    for (const RMenuItem& b : buttons) {
        if (b.id == 0)
            bar.addSeparator();
        else
            bar.addAction(frame.CommandAction(b.id, QString::fromUtf8(b.text)));
    }
}

// Puts a bar's command buttons around the controls it already holds: one table goes ahead of the
// first existing action, a second one, used by the annotation bar alone, behind the last. The
// bar's own controls must therefore be in place before the call. A barId other than the three
// tested below adds nothing.
void AddBarButtons(QToolBar& bar, int barId, CMainFrame& frame)
{
    // The takeoff bar: tools first, then taking back, scale and zoom; its quantity combo box
    // and scale display follow.
    static const RMenuItem tko[] = {{RDoxEdCmd::Select, "Select"},
                                    {RDoxEdCmd::MultSel, "Multi-Select"},
                                    {0, ""},
                                    {RDoxEdCmd::NewArea, "Area"},
                                    {RDoxEdCmd::NewCount, "Count"},
                                    {RDoxEdCmd::NewLength, "Length"},
                                    {RDoxEdCmd::NewPerimeter, "Perimeter"},
                                    {RDoxEdCmd::Add2PtLines, "2 Point Line"},
                                    {RDoxEdCmd::Add2PtRects, "2 Point Rect"},
                                    {RDoxEdCmd::AddDisconnectedPt, "Disconnected Point"},
                                    {RDoxEdCmd::PolarMode, "Polar Mode"},
                                    {0, ""},
                                    {RDoxEdCmd::Undo, "Undo"},
                                    {RDoxEdCmd::Cancel, "Cancel"},
                                    {RDoxEdCmd::AddPts, "Add Points"},
                                    {RDoxEdCmd::EditPts, "Edit Points"},
                                    {0, ""},
                                    {CRWndDwg::CmdDwgScale, "Set Drawing Scale"},
                                    {CRWndDwg::CmdZoomFull, "Zoom Full"},
                                    {CRWndDwg::CmdZoomIn, "Zoom In"},
                                    {CRWndDwg::CmdZoomOut, "Zoom Out"},
                                    {CRWndDwg::CmdZoomRect, "Zoom Rectangle"},
                                    {0, ""}};
    // Unlike the other two leading tables, this one has no closing separator, so the bar's own
    // controls follow the last button without a line.
    static const RMenuItem psrch[] = {{RCmd::PSrchStart, "Start/Resume"},
                                      {RDoxEdCmd::AddAnoPSrchRect, "Add Search Rectangle"},
                                      {RDoxEdCmd::AddAnoPSrchPoly, "Add Search Polygon"},
                                      {CRWndDwg::CmdPSrchShow, "Show Search Areas"}};
    // The annotation bar: the kinds before its layer, thickness, transparency and colour
    // controls, the font and arrows after them.
    static const RMenuItem anoKinds[] = {{RDoxEdCmd::Select, "Select"},
                                         {0, ""},
                                         {RDoxEdCmd::AddAnoText, "Text"},
                                         {RDoxEdCmd::AddAnoLine, "Line"},
                                         {RDoxEdCmd::AddAnoRect, "Rectangle"},
                                         {RDoxEdCmd::AddAnoOval, "Oval"},
                                         {RDoxEdCmd::AddAnoCloud, "Cloud"},
                                         {RDoxEdCmd::AddAnoPoly, "Polygon"},
                                         {RDoxEdCmd::AddAnoScrb, "Freehand"},
                                         {RDoxEdCmd::AddAnoHiLt, "Highlight"},
                                         {RDoxEdCmd::AddAnoDim, "Dimension"},
                                         {RDoxEdCmd::AddAnoHLnk, "Drawing Link"},
                                         {0, ""}};
    // Starts with a separator because these buttons are appended behind the bar's own controls.
    static const RMenuItem anoAfter[] = {{0, ""},
                                         {RDoxEdCmd::AnoFont, "Font"},
                                         {RDoxEdCmd::AnoFontSz, "Auto-resize Font"},
                                         {RDoxEdCmd::AnoArrows, "Arrows"}};
    // Both spans start empty and only refer to the static tables above, so nothing is copied. An
    // empty span makes its loop below do nothing, which covers an unknown barId and the bars
    // without a second table.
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
    const auto action = [&frame](const RMenuItem& item) {
        return frame.CommandAction(item.id, QString::fromUtf8(item.text));
    };
    // "Edit Points" offers both ways of editing; one-point lines only when the look asks for them.
    int onePtLines = 0;
    // Without a preferences object the value stays 0 and the one-point button is left out.
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadBool(RPref::Look_1PtLineBtn, onePtLines);
    // The bar's first action is looked up once, before anything is inserted. Inserting each item
    // ahead of this same action keeps the table order: "Select", then "Multi-Select", then the old
    // first control. On an empty bar value(0) gives null, and Qt then appends instead, which
    // yields the same order.
    QAction* before = bar.actions().value(0);
    for (const RMenuItem& item : items) {
        if (item.id == 0) {
            bar.insertSeparator(before);
            continue;
        }
        QAction* a = action(item);
        bar.insertAction(before, a);
        // An action that already has a menu keeps it, so no second menu is built if
        // CommandAction() returns an action that has been through here before.
        if (item.id == RDoxEdCmd::EditPts && !a->menu()) {
            // The frame is made the parent because QAction::setMenu() does not take ownership; the
            // menu lives until the frame is destroyed.
            auto* ways = new QMenu(&frame);
            AddItems(*ways, frame,
                     {{RDoxEdCmd::EditPtsRegular, "Edit points with Regular editing"},
                      {RDoxEdCmd::EditPtsAdvanced, "Edit points with Advanced editing"}});
            frame.WatchMenu(*ways);
            a->setMenu(ways);
            // The bar creates the tool button when the action is inserted, so this lookup works
            // only after insertAction(). With MenuButtonPopup a click on the button still triggers
            // the action itself, and just the arrow beside it opens the two ways.
            if (auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(a)))
                button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        // Add2PtRects occurs only in the takeoff table, so the other bars never get this button.
        // It goes in right after the row just placed, between "2 Point Rect" and "Disconnected
        // Point".
        if (item.id == RDoxEdCmd::Add2PtRects && onePtLines)
            bar.insertAction(before, action({RDoxEdCmd::OnePtLines, "1 Point Line"}));
    }
    // Appending, not inserting, puts these behind the bar's own controls. The annotation bar ends
    // up as kinds, separator, controls, separator, then Font, Auto-resize Font and Arrows.
    for (const RMenuItem& item : after) {
        if (item.id == 0)
            bar.addSeparator();
        else
            bar.addAction(action(item));
    }
}
