// The command identifiers of the drawing window's document editor: the commands 32801 to 32901
// that its menus, bars and keys send, the rows its context menu runs itself, and the commands
// of the editor's tool bars. Here because the editor, its snapping and tools, the ribbon and
// the command pictures all name them.
#pragma once

#include "platform/wintypes.h"

namespace RDoxEdCmd {
enum : UINT {
    // The editor's range: ids outside it are not the editor's.
    First = 32801,
    Last = 32901,

    Undo = 32801,
    Cancel = 32802,
    NewTko = 32803,
    MoveCopy = 32804,
    AddPts = 32805,
    EditPts = 32806,
    AddDisconnectedPt = 32807,
    EditTrace = 32808,
    SelectStdTrace = 32809,
    EditDesc = 32810,
    Select = 32811,
    AddAnoText = 32812,
    AddAnoLine = 32813,
    AddAnoRect = 32814,
    AddAnoOval = 32815,
    AddAnoHLnk = 32816,
    AnoTextColor = 32817,
    AnoBkColor = 32818,
    AnoFont = 32819,
    AnoFontSz = 32820,
    AnoLineThk = 32821,
    Delete = 32822,
    AnoLayer = 32823,
    AssignSel = 32824,
    HiddenLayerNotice = 32825,
    CreateArc = 32826,
    Add2PtLines = 32827,
    Add2PtRects = 32828,
    ReturnQty = 32829,
    MultSel = 32830,
    // Ids that are no editor command: disabled, like PtUncounted, which the context menu runs
    // itself.
    NoCmdA = 32831,
    ShowInMeasList = 32832,
    EditExt = 32833,
    CreateIssue = 32834,
    AddAnoScrb = 32835,
    SelectFromList = 32836,
    AnglePitch = 32837,
    AddAnoCloud = 32838,
    // The extension commands run 32839 to 32848, less PnlValue: among them the steps of the
    // first three number variables (the drawing window's Space, Tab and "1" keys) and the riser
    // window (its plus and minus keys).
    ExtFirst = 32839,
    ExtLast = 32848,
    ExtStepVar1 = 32842,
    ExtStepVar2 = 32843,
    ExtStepVar3 = 32844,
    PnlValue = 32845,
    ExtRiser = 32847,
    NoCmdB = 32849,
    MeasEdit = 32850,
    AnoArrows = 32851,
    AnoTrans = 32852,
    AddAnoHiLt = 32853,
    DeletePt = 32854,
    PtUncounted = 32855,
    NoCmdC = 32856,
    ContinueOnDwg = 32857,
    Crosshair = 32858,
    AddAnoPSrchRect = 32859,
    AddAnoPSrchPoly = 32860,
    AddAnoDim = 32861,
    GroupDelete = 32862,
    SplitGroup = 32863,
    SplitToEnd = 32864,
    Cutout = 32865,
    Merge = 32866,
    FlipH = 32867,
    FlipV = 32868,
    Rot90 = 32869,
    Rot180 = 32870,
    Rot270 = 32871,
    AddAnoPoly = 32872,
    EditNts = 32873,
    // A new measurement of the standard trace "Area", "Count", "Length" or "Perimeter", in
    // that order.
    NewArea = 32874,
    NewCount = 32875,
    NewLength = 32876,
    NewPerimeter = 32877,
    EasyTrace = 32878,
    DimGenHorz = 32879,
    DimGenVert = 32880,
    DimGenHorzVert = 32881,
    DimGenParallel = 32882,
    DimGenParPerp = 32883,
    RepeatFav = 32884,
    Crawl = 32885,
    CrawlAndBack = 32886,
    CrawlCancel = 32887,
    CrawlUndoPt = 32888,
    SelectAll = 32889,
    Leader = 32890,
    OnePtLines = 32891,
    OnePtLinesToDox = 32892,
    EditPtsRegular = 32893,
    EditPtsAdvanced = 32894,
    ReversePts = 32895,
    PolarMode = 32896,
    SnapLineSeg = 32897,
    PolarAngles = 32898,
    SnapPolyline = 32899,
    SnapPtLine = 32900,
    SnapAlternate = 32901,

    // The measurement tool bar: the negative-area check of its combo box, then the focus back.
    TkoNegCheck = 33001,
    // The keyboard focus goes back to the drawing window.
    BarFocus = 33053,
};
}

