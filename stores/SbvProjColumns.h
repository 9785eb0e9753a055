// The column table of the project database: every bound column with its table, in the
// numbering that GetColumnValue takes.
#pragma once

// X(table, field): the 151 bound columns, by table in the column table's order and by field in
// schema order. Not bound: Doxels.ZoomFactor, SorbelInfo.Key and the seven scale columns of
// DocScales, which the scale binder moves.
#define VRNO_PROJ_COLUMNS(X)                                                                              \
    X(Doxels, DoxID) X(Doxels, DocID) X(Doxels, DoxDesc) X(Doxels, DoxType) X(Doxels, DoxPage)            \
    X(Doxels, DoxBndLeft) X(Doxels, DoxBndTop) X(Doxels, DoxBndRight) X(Doxels, DoxBndBottom)             \
    X(Doxels, DoxGuid) X(Doxels, DoxExtID)                                                                \
    X(DoxelAsn, NodeID) X(DoxelAsn, DoxelID) X(DoxelAsn, UomDisplay) X(DoxelAsn, View)                    \
    X(Documents, DocID) X(Documents, ProjID) X(Documents, DocDesc) X(Documents, DocType)                  \
    X(Documents, DocFile) X(Documents, ProjRelPath) X(Documents, RemoteURL) X(Documents, Rotation)        \
    X(Documents, Source) X(Documents, DrawingNum) X(Documents, CurrVersRemID)                             \
    X(Documents, NextVersRemID) X(Documents, PrevVersRemID) X(Documents, Version) X(Documents, Formats)   \
    X(Documents, Hidden) X(Documents, PageCount) X(Documents, IsSpec) X(Documents, PostDate)              \
    X(Documents, RemDelete) X(Documents, NewPostDate)                                                     \
    X(ItemBrkdn, Level) X(ItemBrkdn, Desc) X(ItemBrkdn, CharType) X(ItemBrkdn, Length)                    \
    X(ItemBrkdn, Padding) X(ItemBrkdn, PadChar) X(ItemBrkdn, Separator)                                   \
    X(ItemNode, NodeID) X(ItemNode, ContID) X(ItemNode, Level) X(ItemNode, BrkdnCode) X(ItemNode, Desc)   \
    X(ItemNode, Trace) X(ItemNode, DoxAsn) X(ItemNode, TraceOvrd) X(ItemNode, DataType)                   \
    X(ItemNode, ValidID) X(ItemNode, Value) X(ItemNode, DecPlaces) X(ItemNode, UomBase)                   \
    X(ItemNode, UomDisplay) X(ItemNode, ItemGuid) X(ItemNode, StdExtID) X(ItemNode, DTypNoun)             \
    X(ItemNode, BidCode) X(ItemNode, ValStatus) X(ItemNode, ProjID)                                       \
    X(SorbelInfo, LastID)                                                                                 \
    X(ProjPrefs, ProjID) X(ProjPrefs, UserID) X(ProjPrefs, PrefKey)                                       \
    X(Projects, ProjID) X(Projects, ProjDesc) X(Projects, ProjFolder) X(Projects, ProjScale)              \
    X(Projects, RemoteID) X(Projects, LastProjSpecID) X(Projects, AutoSave) X(Projects, SubFolder)        \
    X(Projects, ProjGuid) X(Projects, BidDate) X(Projects, Hidden) X(Projects, Customer)                  \
    X(Projects, Location) X(Projects, AutoRef) X(Projects, ProjSize) X(Projects, ProjType)                \
    X(DocScales, DocID) X(DocScales, ScaleID) X(DocScales, DetDesc) X(DocScales, DetPage)                 \
    X(DocScales, DetLeft) X(DocScales, DetTop) X(DocScales, DetRight) X(DocScales, DetBottom)             \
    X(Guids, Guid) X(Guids, GuidType) X(Guids, ID)                                                        \
    X(ItemUser, ItemID) X(ItemUser, UserID) X(ItemUser, AllFlag) X(ItemUser, DoxFlag) X(ItemUser, ValFlag) \
    X(DocDwgCmp, DwgCmpID) X(DocDwgCmp, Desc) X(DocDwgCmp, OldDwgID) X(DocDwgCmp, OldPage)                \
    X(DocDwgCmp, NewProjID) X(DocDwgCmp, NewDwgID) X(DocDwgCmp, NewFile) X(DocDwgCmp, NewPage)            \
    X(DocDwgCmp, NewWidth) X(DocDwgCmp, NewHeight) X(DocDwgCmp, NewRelRotate) X(DocDwgCmp, NewDpi)        \
    X(DocDwgCmp, Alignment) X(DocDwgCmp, CvtFile) X(DocDwgCmp, CvtRotation)                               \
    X(Issue, IssueID) X(Issue, Desc) X(Issue, Guid) X(Issue, CreateName) X(Issue, CreateUser)             \
    X(Issue, PostTime) X(Issue, StatOrig) X(Issue, StatCurr) X(Issue, CanChgStat)                         \
    X(IssueAsn, IssueID) X(IssueAsn, DocDoxID) X(IssueAsn, Type) X(IssueAsn, View)                        \
    X(WBProjDflt, WBProjID) X(WBProjDflt, WBStdsCatID) X(WBProjDflt, WBProjDfltID) X(WBProjDflt, DfltKey) \
    X(Label, LabelID) X(Label, ContID) X(Label, RemoteID) X(Label, Name) X(Label, LastUpdate)             \
    X(Label, DnldURL) X(Label, Sequence) X(Label, PostDate) X(Label, DocCount) X(Label, ExtDesc)          \
    X(DwgLabelAsn, LabelID) X(DwgLabelAsn, DrawingID)                                                     \
    X(PSrchPatDef, PatDefID)                                                                              \
    X(PSrchDwgSrch, DwgSrchID) X(PSrchDwgSrch, PatDefID) X(PSrchDwgSrch, DrawingID)                       \
    X(PSrchDwgSrch, Page) X(PSrchDwgSrch, UserID) X(PSrchDwgSrch, Status) X(PSrchDwgSrch, AreaID)

// Column numbers, named table_field.
enum RProjCol : int {
// Turns one pair of the list into one enumerator: X(Doxels, DocID) becomes Doxels_DocID followed
// by a comma. The table prefix keeps repeated field names apart, such as DocID in Doxels,
// Documents and DocScales, while the same pair entered twice fails to compile as a redefinition.
// Only this helper is undefined afterwards; VRNO_PROJ_COLUMNS stays available, so an including
// file can pass its own two-argument macro and get its entries in the same order as these numbers.
#define VRNO_PROJ_COL_ENUM(table, field) table##_##field,
    // Each number is the position of the pair in the list, counted from 0. Doxels has 11 pairs and
    // takes 0 to 10, so DoxelAsn_NodeID is 11 and Documents_DocID is 15. A pair inserted in the
    // middle moves every later number up by one: code that uses the names follows when it is
    // rebuilt, but a number written out or stored elsewhere would then mean another column.
    // ProjColCount stands after the last pair and so equals the number of pairs.
    VRNO_PROJ_COLUMNS(VRNO_PROJ_COL_ENUM)
#undef VRNO_PROJ_COL_ENUM
    ProjColCount
};

// Stops the build when a pair is added or removed without changing the number here; the comment
// above the list gives the same count and has to change with it. Only the total is checked:
// swapping two pairs, or replacing one with another, still gives 151 although the numbers then
// mean other columns. Valid column numbers run from 0 to 150, and ProjColCount itself is not a
// column.
static_assert(ProjColCount == 151, "the column table binds 151 columns");
