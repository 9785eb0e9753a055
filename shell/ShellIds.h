// Command identifiers and window messages of the main program that several of its windows
// send or handle: the framework's, the main window protocol's and the command manager's. The
// drawing window's editor names its own commands in RDoxEdCmd (foundation/DoxEdCmds.h).
#pragma once

#include "platform/wintypes.h"

namespace RCmd {
enum : UINT {
    // Framework commands.
    Undo = 57643,
    Redo = 57644,
    FileSave = 57603,
    PrintSetup = 57606,
    Print = 57607,
    PrintDirect = 57608,
    PrintPreview = 57609,
    About = 57664,
    Exit = 57665,
    HelpFinder = 57667,
    ContextHelpMode = 57669,
    Help = 57670,
    HelpDefault = 57671,
    // Main window protocol and the start.
    GrabQty = 3400,
    DrillDown = 3401,
    AsnChanged = 3402,
    ProjChanged = 3403,
    BrkdnImport = 3411,
    Startup = 33021,
    TipOfDay = 33038,
    UserID = 33044,
    FocusBack = 33053,
    OpenLinkFile = 33055,
    NoOp = 33208,
    RefreshCurDwg = 33288,
    // Preferences, help, the maker's web pages and the notification service.
    Prefs = 33043,
    WebTour = 33238,
    WebVideos = 33239,
    WebSupportSession = 33209,
    WebForum = 33247,
    WebDemo = 33320,
    WebTrainGuide = 33345,
    WebSupportCenter = 33471,
    CheckUpdates = 33328,
    ShowNotifications = 33242,
    // Main frame.
    ProjBar = 157,
    TkoBar = 32797,
    AnoBar = 32798,
    PSrchBar = 33248,
    EditStdScales = 33003,
    EditStdTraces = 33004,
    EditStdLayers = 33031,
    EditStdBidCodes = 33095,
    EditBrkdnCats = 33344,
    StdSecSetup = 33346,
    Back = 33029,
    Forward = 33030,
    ExportStds = 33096,
    ImportStdsFrom = 33097,
    ImportStds = 33098,
    MoveProjFolder = 33316,
    ProjRestore = 33034,
    ProjBackup = 33035,
    ProjBackupZip = 33128,
    DwgListWnd = 33311,
    ProjListWnd = 33246,
    // Command manager.
    GoToPage = 33351,
    OpenKeptDwg = 33352,
    DeleteCurDwg = 33353,
    NextDwg = 33361,
    CompareToLatest = 33362,
    PrevDwg = 33363,
    ScanDwgs = 33364,
    OpenDwgFile = 33371,
    RefreshPlanroom = 33372,
    GenerateGridDwg = 33373,
    GoToTypedPage = 33376,
    NextPage = 33383,
    PrevPage = 33384,
    ProjProps = 33385,
    RefreshAll = 33394,
    NewProject = 33391,
    StartEstLink = 33397,
    ImportZipDwgs = 33399,
    RecentFirst = 33450,
    RecentLast = 33469,
};
}

// Messages posted to the main window by work that runs outside its call chain.
namespace RMsg {
enum : UINT {
    BchPrtAdvance = 1131,  // a batch-print worker finished its job
    DwgAdded = 1132,       // the import session added a drawing or page
};
}
