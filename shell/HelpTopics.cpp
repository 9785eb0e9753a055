// Help topics and the help window.
#include "shell/HelpTopics.h"

#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/SbvPrefs.h"
#include "foundation/UrlUtil.h"
#include "platform/ui/HelpWindow.h"

#include <QFileInfo>
#include <QUrl>

#include <memory>
#include <span>

namespace {

// Maps control, dialog and command IDs to help pages and shows them in one shared help window.
// ShowShellHelpTopic picks the topic with HelpTopicFor, according to the kind of command bar in
// use, and ShowHelpFile finds the help folder and creates the window or uses it again. The window
// lives in the static pointer behind HelpWindow, which GetHelpWindow and CloseHelpWindow also use.
// A topic is a page name, in many rows followed by "#" and a place on that page.
struct RHelpRow {
    int id;
    const char* topic;
};

// A key may be listed twice; the first row wins.
const RHelpRow kClassicTopics[] = {
    {1012, "CtrlPanel.html#Ctl1012"}, {1159, "CtrlPanel.html#Ctl1159"}, {1087, "CtrlPanel.html#Ctl1087"},
    {1158, "CtrlPanel.html#Ctl1158"}, {1130, "CtrlPanel.html#Ctl1130"}, {100, "AboutDlg.html"},
    {276, "DlgAngle.html"}, {351, "DlgArrow.html"}, {445, "DlgBchPrtCnfg.html"}, {448, "DlgBchPrtSel.html"},
    {444, "DlgBchPrtStat.html"}, {268, "DlgBdCdList.html"}, {270, "DlgBdCdLkup.html"}, {269, "DlgBdCdProp.html"},
    {131, "DlgBirdVw.html"}, {454, "Dialogs.html#Dlg454"}, {507, "DlgBrkdnCatList.html"},
    {508, "DlgBrkdnCatProp.html"}, {509, "DlgBrkdnDfltList.html"}, {550, "DlgBrkdnDfltProp.html"},
    {551, "DlgBrkdnTko.html"}, {460, "Dialogs.html#Dlg460"}, {253, "DlgDnldSel.html"}, {282, "PPgDocPrgFlt.html"},
    {281, "PPgDocPrgSel.html"}, {163, "DlgDocument.html"}, {241, "DlgDocDim.html"}, {188, "DlgDocDlt.html"},
    {750, "DlgDocImpErr.html"}, {453, "DlgDocObs.html"}, {161, "DlgDocScan.html"}, {249, "DlgDnldMult.html"},
    {239, "DlgDoxCopyDwg.html"}, {465, "DlgDoxCopyScale.html"}, {166, "DlgDoxDesc.html"}, {246, "DlgDoxList.html"},
    {395, "DlgPrtInit.html"}, {275, "DlgDoxSelect.html"}, {289, "DlgDwg.html"}, {230, "DlgDwgCmpAlign.html"},
    {235, "Dialogs.html#Dlg235"}, {228, "DlgDwgCmpList.html"}, {229, "DlgDwgCmpProp.html"},
    {285, "DlgDocImpXst.html"}, {449, "DlgDwgList.html"}, {421, "DlgImpDirScan.html"}, {409, "Dialogs.html#Dlg409"},
    {426, "DlgImpDwgProp.html"}, {441, "Dialogs.html#Dlg441"}, {405, "PPgImpWzNmMap.html"},
    {406, "Dialogs.html#Dlg406"}, {407, "Dialogs.html#Dlg407"}, {404, "PPgImpWzProj.html"},
    {423, "DlgImpRename.html"}, {424, "DlgImpRotation.html"}, {428, "Dialogs.html#Dlg428"},
    {429, "Dialogs.html#Dlg429"}, {284, "PPgExpZipFlt.html"}, {283, "PPgExpZipSel.html"},
    {259, "DlgExtInstFmla.html"}, {476, "DlgExtProjDflt.html"}, {256, "DlgExtStdEdit.html"},
    {258, "Dialogs.html#Dlg258"}, {386, "Dialogs.html#Dlg386"}, {254, "DlgExtStdList.html"},
    {379, "DlgFontEdit.html"}, {343, "DlgFtpSite.html"}, {278, "DlgGridGen.html"}, {194, "DlgHelpTip.html"},
    {456, "DlgHintBkupCmplt.html"}, {148, "Dialogs.html#Dlg148"}, {149, "Dialogs.html#Dlg149"},
    {137, "Dialogs.html#Dlg137"}, {138, "Dialogs.html#Dlg138"}, {463, "DlgHintDwgCmp2Pt.html"},
    {464, "Dialogs.html#Dlg464"}, {184, "DlgHintHLnk.html"}, {481, "Dialogs.html#Dlg481"}, {397, "DlgHintPolar.html"},
    {357, "Dialogs.html#Dlg357"}, {401, "DlgHintPSrchRvw.html"}, {389, "DlgHintPSrchVw.html"},
    {497, "DlgHintPtSym.html"}, {132, "DlgImgEnh.html"}, {437, "Dialogs.html#Dlg437"}, {469, "DlgExtInstRiser.html"},
    {332, "DlgIssList.html"}, {335, "DlgIssProp.html"}, {170, "DlgItemBrkdn.html"}, {176, "DlgItemImp.html"},
    {171, "DlgItemProp.html"}, {203, "DlgPrtItem.html"}, {174, "DlgItemTree.html"}, {473, "DlgExtJoistDet.html"},
    {187, "DlgLayerList.html"}, {193, "DlgLayerMntList.html"}, {186, "DlgLayerMnt.html"},
    {451, "Dialogs.html#Dlg451"}, {450, "Dialogs.html#Dlg450"}, {394, "DlgMultExp.html"}, {212, "DlgNegWarn.html"},
    {170, "DlgItemBrkdn.html"}, {461, "DlgNTS.html"}, {250, "DlgPause.html"}, {141, "DlgUserPrefs.html"},
    {267, "DlgPrefBdCd.html"}, {219, "DlgPrefXHair.html"}, {459, "DlgPrefCvt.html"}, {242, "DlgPrefFile.html"},
    {218, "DlgPrefDwg.html"}, {396, "DlgPrefExp.html"}, {217, "DlgPrefGen.html"}, {365, "DlgPrefHint.html"},
    {435, "DlgPrefImp.html"}, {362, "DlgPrefLook.html"}, {244, "DlgPrefPrt.html"}, {358, "DlgPrefPSrch.html"},
    {207, "PPgPrjWzDflt.html"}, {209, "Dialogs.html#Dlg209"}, {208, "PPgPrjWzPrj.html"}, {751, "DlgProjProp.html"},
    {189, "Dialogs.html#Dlg189"}, {211, "DlgProjDlt.html"}, {510, "DlgProjImpWBS.html"}, {392, "DlgProjList.html"},
    {457, "DlgProjMove.html"}, {251, "DlgDocProp.html"}, {452, "DlgProxy.html"}, {151, "DlgPrtDwg.html"},
    {353, "DlgPSrchPat.html"}, {354, "DlgPSrchProg.html"}, {402, "DlgPSrchRef.html"}, {356, "DlgPSrchRvw.html"},
    {498, "DlgPtSymDragEdit.html"}, {500, "Dialogs.html#Dlg500"}, {499, "DlgPtSymList.html"},
    {297, "Dialogs.html#Dlg297"}, {296, "Dialogs.html#Dlg296"}, {468, "DlgQCmpDet.html"}, {466, "DlgQCmpList.html"},
    {478, "DlgRFolder.html"}, {602, "DlgCCnfgSave.html"}, {479, "DlgRNewFolder.html"}, {474, "DlgExtRollDet.html"},
    {147, "DlgScaleDetEdit.html"}, {146, "DlgScaleDetList.html"}, {190, "DlgScaleDflt.html"},
    {134, "DlgScaleDwg.html"}, {133, "DlgScale.html"}, {143, "DlgScaleStdList.html"}, {347, "DlgShrExp.html"},
    {348, "DlgShrImp.html"}, {273, "DlgStdsImpExp.html"}, {512, "DlgStdSecSetup.html"}, {165, "DlgTrDoxList.html"},
    {145, "DlgTrace.html"}, {506, "DlgTraceGrid.html"}, {505, "DlgTraceMult.html"}, {144, "DlgTraceStdList.html"},
    {277, "DlgTraceStdTree.html"}, {181, "Dialogs.html#Dlg181"}, {518, "DlgZipImport.html"}, {33039, "Contents.html"},
    {33040, "Index.html"}, {33041, "Index.html#Search"}, {167, "AnoToolBar.html"}, {367, "CtrlPanel.html"},
    {309, "ItemToolBar.html"}, {128, "MainWindow.html"}, {371, "MainWindow.html"}, {157, "ProjToolBar.html"},
    {370, "ProjToolBar.html"}, {292, "MainToolBar.html"}, {375, "MainToolBar.html"}, {140, "TkoToolBar.html"},
    {366, "CtrlPanel.html"}, {33043, "MainMenu.html#Cmd33043"}, {33312, "MainMenu.html#Cmd33312"},
    {33044, "MainMenu.html#Cmd33044"}, {57664, "MainMenu.html#Cmd57664"}, {57665, "MainMenu.html#Cmd57665"},
    {33294, "MainMenu.html#Cmd33294"}, {33296, "MainMenu.html#Cmd33296"}, {33295, "MainMenu.html#Cmd33295"},
    {33298, "MainMenu.html#Cmd33298"}, {33297, "MainMenu.html#Cmd33297"}, {33232, "MainMenu.html#Cmd33232"},
    {33233, "MainMenu.html#Cmd33233"}, {33234, "MainMenu.html#Cmd33234"}, {33235, "MainMenu.html#Cmd33235"},
    {33354, "ProjToolBar.html#Cmd33354"}, {33355, "ProjToolBar.html#Cmd33355"}, {33360, "ProjToolBar.html#Cmd33360"},
    {33364, "ProjToolBar.html#Cmd33364"}, {33365, "ProjToolBar.html#Cmd33365"}, {33399, "RibbonDwg.html#ZipImport"},
    {57669, "MainWindow.html#ContextHelp"}, {32891, "TkoToolBar.html#Cmd32891"}, {32827, "TkoToolBar.html#Cmd32827"},
    {32828, "TkoToolBar.html#Cmd32828"}, {32807, "TkoToolBar.html#Cmd32807"}, {32805, "TkoToolBar.html#Cmd32805"},
    {32851, "AnoToolBar.html#Cmd32851"}, {32818, "AnoToolBar.html#Cmd32818"}, {32802, "TkoToolBar.html#Cmd32802"},
    {32817, "AnoToolBar.html#Cmd32817"}, {32810, "TkoToolBar.html#Cmd32810"}, {32824, "AnoToolBar.html#Cmd32824"},
    {32806, "TkoToolBar.html#Cmd32806"}, {32893, "TkoToolBar.html#Cmd32893"}, {32894, "TkoToolBar.html#Cmd32894"},
    {32819, "AnoToolBar.html#Cmd32819"}, {32820, "AnoToolBar.html#Cmd32820"}, {32821, "AnoToolBar.html#Cmd32821"},
    {32823, "AnoToolBar.html#Cmd32823"}, {32804, "TkoToolBar.html#Cmd32804"}, {32830, "TkoToolBar.html#Cmd32830"},
    {32838, "AnoToolBar.html#Cmd32838"}, {32861, "AnoToolBar.html#Cmd32861"}, {32853, "AnoToolBar.html#Cmd32853"},
    {32816, "AnoToolBar.html#Cmd32816"}, {32813, "AnoToolBar.html#Cmd32813"}, {32803, "TkoToolBar.html#Cmd32803"},
    {32815, "AnoToolBar.html#Cmd32815"}, {32872, "AnoToolBar.html#Cmd32872"}, {32859, "PSrchToolBar.html#Cmd32859"},
    {32860, "PSrchToolBar.html#Cmd32860"}, {32814, "AnoToolBar.html#Cmd32814"}, {32835, "AnoToolBar.html#Cmd32835"},
    {32812, "AnoToolBar.html#Cmd32812"}, {32873, "AnoToolBar.html#Cmd32873"}, {32811, "TkoToolBar.html#Cmd32811"},
    {32898, "TkoToolBar.html#Cmd32898"}, {32852, "TkoToolBar.html#Cmd32852"}, {32808, "TkoToolBar.html#Cmd32808"},
    {32809, "TkoToolBar.html#Cmd32809"}, {32801, "TkoToolBar.html#Cmd32801"}, {57634, "MainMenu.html#Cmd57634"},
    {33207, "MainMenu.html#Cmd33207"}, {57635, "MainMenu.html#Cmd57635"}, {57637, "MainMenu.html#Cmd57637"},
    {57643, "MainMenu.html#Cmd57643"}, {33370, "ProjToolBar.html#Cmd33370"}, {33085, "MainMenu.html#Cmd33085"},
    {33126, "MainMenu.html#Cmd33126"}, {33276, "MainMenu.html#Cmd33276"}, {33311, "MainMenu.html#Cmd33311"},
    {33373, "ProjToolBar.html#Cmd33373"}, {33371, "ProjToolBar.html#Cmd33371"}, {57607, "MainMenu.html#Cmd57607"},
    {57606, "MainMenu.html#Cmd57606"}, {33035, "MainMenu.html#Cmd33035"}, {33128, "MainMenu.html#Cmd33128"},
    {33034, "MainMenu.html#Cmd33034"}, {33246, "MainMenu.html#Cmd33246"}, {57603, "MainMenu.html#Cmd57603"},
    {33073, "MainMenu.html#Cmd33073"}, {33372, "ProjToolBar.html#Cmd33372"}, {33238, "MainMenu.html#Cmd33238"},
    {57667, "MainMenu.html#Cmd57667"}, {33247, "MainMenu.html#Cmd33247"}, {33320, "MainMenu.html#Cmd33320"},
    {33242, "MainMenu.html#Cmd33242"}, {33345, "MainMenu.html#Cmd33345"}, {33209, "MainMenu.html#Cmd33209"},
    {33038, "MainMenu.html#Cmd33038"}, {33239, "MainMenu.html#Cmd33239"}, {33045, "MainMenu.html#Cmd33045"},
    {33155, "MainMenu.html#Cmd33155"}, {33046, "MainMenu.html#Cmd33046"}, {33133, "MainMenu.html#Cmd33133"},
    {33132, "MainMenu.html#Cmd33132"}, {33131, "MainMenu.html#Cmd33131"}, {33274, "MainMenu.html#Cmd33274"},
    {33275, "MainMenu.html#Cmd33275"}, {33022, "MainMenu.html#Cmd33022"}, {33031, "MainMenu.html#Cmd33031"},
    {33007, "MainMenu.html#Cmd33007"}, {32795, "TkoToolBar.html#Cmd32795"}, {33095, "MainMenu.html#Cmd33095"},
    {33096, "MainMenu.html#Cmd33096"}, {33089, "MainMenu.html#Cmd33089"}, {33097, "MainMenu.html#Cmd33097"},
    {33003, "MainMenu.html#Cmd33003"}, {33004, "MainMenu.html#Cmd33004"}, {33381, "ProjToolBar.html#Cmd33381"},
    {33385, "ProjToolBar.html#Cmd33385"}, {33386, "ProjToolBar.html#Cmd33386"}, {33391, "ProjToolBar.html#Cmd33391"},
    {33392, "ProjToolBar.html#Cmd33392"}, {33394, "ProjToolBar.html#Cmd33394"}, {32798, "TkoToolBar.html#Cmd32798"},
    {32775, "MainMenu.html#Cmd32775"}, {33123, "MainMenu.html#Cmd33123"}, {33078, "MainMenu.html#Cmd33078"},
    {33080, "MainMenu.html#Cmd33080"}, {33074, "MainMenu.html#Cmd33074"}, {33293, "MainMenu.html#Cmd33293"},
    {32781, "MainMenu.html#Cmd32781"}, {33092, "MainMenu.html#Cmd33092"}, {33049, "MainMenu.html#Cmd33049"},
    {33023, "MainMenu.html#Cmd33023"}, {32782, "MainMenu.html#Cmd32782"}, {33030, "MainMenu.html#Cmd33030"},
    {33129, "MainMenu.html#Cmd33129"}, {33029, "MainMenu.html#Cmd33029"}, {32786, "MainMenu.html#Cmd32786"},
    {32250, "PSrchToolBar.html#Cmd32250"}, {32783, "PSrchToolBar.html#Cmd32783"},
    {33248, "PSrchToolBar.html#Cmd33248"}, {32777, "MainMenu.html#Cmd32777"}, {32779, "MainMenu.html#Cmd32779"},
    {32780, "MainMenu.html#Cmd32780"}, {32778, "MainMenu.html#Cmd32778"}, {33059, "MainMenu.html#Cmd33059"},
    {33061, "MainMenu.html#Cmd33061"}, {33062, "MainMenu.html#Cmd33062"}, {33060, "MainMenu.html#Cmd33060"},
    {33321, "MainMenu.html#Cmd33321"}, {33323, "MainMenu.html#Cmd33323"}, {33324, "MainMenu.html#Cmd33324"},
    {33322, "MainMenu.html#Cmd33322"}, {59393, "MainWindow.html#StatusBar"}, {32797, "TkoToolBar.html#Cmd32797"},
    {59392, "MainWindow.html#ToolBar"}, {32771, "MainMenu.html#Cmd32771"}, {32772, "MainMenu.html#Cmd32772"},
    {32773, "MainMenu.html#Cmd32773"}, {32774, "MainMenu.html#Cmd32774"},
};

// Rows that apply only while the ribbon is shown; they are searched before the classic ones. ID
// 33073 leads to RibbonDwg.html here but to MainMenu.html in the classic table. An ID needs a row
// here only when its ribbon page differs or when the classic table lacks it, since a failed search
// goes on there: the dialogs are nearly all listed only in the classic table. As there, the first
// of two rows with the same ID wins; 7688 is listed twice with the same topic.
const RHelpRow kRibbonTopics[] = {
    {456, "DlgHintBkupCmplt.html"}, {33043, "RibbonSettings.html#Cmd33043"}, {33312, "RibbonSettings.html#Cmd33312"},
    {33044, "RibbonSettings.html#Cmd33044"}, {57664, "RibbonFile.html#Cmd57664"}, {57665, "RibbonFile.html#Cmd57665"},
    {33294, "RibbonFile.html#Cmd33294"}, {33296, "RibbonFile.html#Cmd33296"}, {33295, "RibbonFile.html#Cmd33295"},
    {33298, "RibbonFile.html#Cmd33298"}, {33297, "RibbonFile.html#Cmd33297"}, {33354, "RibbonHome.html#Cmd33354"},
    {33355, "RibbonHome.html#Cmd33355"}, {33364, "RibbonDwg.html#Cmd33364"}, {33370, "RibbonDwg.html#Cmd33370"},
    {33371, "RibbonDwg.html#Cmd33371"}, {33372, "RibbonDwg.html#Cmd33372"}, {33373, "RibbonDwg.html#Cmd33373"},
    {33398, "RibbonView.html#HideAssigned"}, {33381, "RibbonHome.html#Cmd33381"}, {33385, "RibbonDwg.html#Cmd33385"},
    {33386, "RibbonHome.html#Cmd33386"}, {33387, "RibbonHome.html#Cmd33387"}, {33391, "RibbonDwg.html#Cmd33391"},
    {33392, "RibbonHome.html#Cmd33392"}, {33394, "RibbonView.html#Cmd33394"}, {33395, "RibbonDwg.html#Cmd33395"},
    {33396, "RibbonDwg.html#Cmd33396"}, {33397, "RibbonView.html#Bridge"}, {57669, "Ribbon.html#ContextHelp"},
    {32891, "RibbonHome.html#Cmd32891"}, {32827, "RibbonHome.html#Cmd32827"}, {32828, "RibbonHome.html#Cmd32828"},
    {32807, "RibbonHome.html#Cmd32807"}, {32805, "RibbonHome.html#Cmd32805"}, {32851, "RibbonAnnotate.html#Cmd32851"},
    {32818, "RibbonAnnotate.html#Cmd32818"}, {32802, "RibbonHome.html#Cmd32802"},
    {32817, "RibbonAnnotate.html#Cmd32817"}, {32810, "RibbonHome.html#Cmd32810"}, {32806, "RibbonHome.html#Cmd32806"},
    {32893, "RibbonHome.html#Cmd32893"}, {32894, "RibbonHome.html#Cmd32894"}, {32820, "RibbonAnnotate.html#Cmd32820"},
    {32821, "RibbonAnnotate.html#Cmd32821"}, {32823, "RibbonAnnotate.html#Cmd32823"},
    {32804, "RibbonHome.html#Cmd32804"}, {32830, "RibbonHome.html#Cmd32830"}, {32874, "RibbonHome.html#Cmd32874"},
    {32838, "RibbonAnnotate.html#Cmd32838"}, {32875, "RibbonHome.html#Cmd32875"},
    {32861, "RibbonAnnotate.html#Cmd32861"}, {32853, "RibbonAnnotate.html#Cmd32853"},
    {32816, "RibbonAnnotate.html#Cmd32816"}, {32876, "RibbonHome.html#Cmd32876"},
    {32813, "RibbonAnnotate.html#Cmd32813"}, {32803, "RibbonFile.html#Cmd32803"},
    {32815, "RibbonAnnotate.html#Cmd32815"}, {32877, "RibbonHome.html#Cmd32877"},
    {32872, "RibbonAnnotate.html#Cmd32872"}, {32860, "RibbonDwg.html#Cmd32860"}, {32859, "RibbonDwg.html#Cmd32859"},
    {32814, "RibbonAnnotate.html#Cmd32814"}, {32835, "RibbonAnnotate.html#Cmd32835"},
    {32812, "RibbonAnnotate.html#Cmd32812"}, {32811, "RibbonHome.html#Cmd32811"}, {32898, "RibbonHome.html#Cmd32898"},
    {32852, "RibbonHome.html#Cmd32852"}, {32801, "RibbonHome.html#Cmd32801"}, {33207, "RibbonView.html#Cmd33207"},
    {33085, "RibbonDwg.html#Cmd33085"}, {33126, "RibbonDwg.html#Cmd33126"}, {33276, "RibbonDwg.html#Cmd33276"},
    {33311, "RibbonDwg.html#Cmd33311"}, {57607, "RibbonFile.html#Cmd57607"}, {57606, "RibbonFile.html#Cmd57606"},
    {33035, "RibbonFile.html#Cmd33035"}, {33128, "RibbonFile.html#Cmd33128"}, {33034, "RibbonFile.html#Cmd33034"},
    {33246, "RibbonFile.html#Cmd33246"}, {57603, "RibbonFile.html#Cmd57603"}, {33073, "RibbonDwg.html#Cmd33073"},
    {33238, "RibbonFile.html#Cmd33238"}, {57667, "RibbonFile.html#Cmd57667"}, {33247, "RibbonFile.html#Cmd33247"},
    {33320, "RibbonFile.html#Cmd33320"}, {33242, "RibbonFile.html#Cmd33242"}, {33345, "RibbonFile.html#Cmd33345"},
    {33209, "RibbonFile.html#Cmd33209"}, {33038, "RibbonFile.html#Cmd33038"}, {33239, "RibbonFile.html#Cmd33239"},
    {33274, "RibbonSettings.html#Cmd33274"}, {33275, "RibbonSettings.html#Cmd33275"},
    {33022, "RibbonSettings.html#Cmd33022"}, {33031, "RibbonSettings.html#Cmd33031"},
    {33007, "RibbonHome.html#Cmd33007"}, {32795, "RibbonHome.html#Cmd32795"}, {33095, "RibbonSettings.html#Cmd33095"},
    {33096, "RibbonSettings.html#Cmd33096"}, {33089, "RibbonSettings.html#Cmd33089"},
    {33097, "RibbonSettings.html#Cmd33097"}, {33336, "RibbonSettings.html#Cmd33336"},
    {33003, "RibbonSettings.html#Cmd33003"}, {33004, "RibbonSettings.html#Cmd33004"},
    {33450, "RibbonFile.html#ProjRecent"}, {7600, "RibbonAnnotate.html#Group7600"},
    {7602, "RibbonAnnotate.html#Group7602"}, {7604, "RibbonAnnotate.html#Group7604"},
    {7601, "RibbonAnnotate.html#Group7601"}, {7580, "RibbonDwg.html#Group7580"}, {7582, "RibbonDwg.html#Group7582"},
    {7596, "RibbonDwg.html#Group7596"}, {7581, "RibbonDwg.html#Group7581"}, {7598, "RibbonDwg.html#Group7598"},
    {7584, "RibbonDwg.html#Group7584"}, {7594, "RibbonDwg.html#Group7594"}, {7500, "RibbonHome.html#Group7500"},
    {7502, "RibbonHome.html#Group7502"}, {7504, "RibbonHome.html#Group7504"}, {7506, "RibbonHome.html#Group7506"},
    {7513, "RibbonHome.html#Group7513"}, {7514, "RibbonHome.html#Group7514"}, {7516, "RibbonHome.html#Group7516"},
    {7520, "RibbonHome.html#Group7520"}, {7522, "RibbonHome.html#Group7522"}, {7530, "RibbonHome.html#Group7530"},
    {7640, "RibbonPlanroom.html#Group7640"}, {7642, "RibbonPlanroom.html#Group7642"},
    {7680, "RibbonSettings.html#Group7680"}, {7690, "RibbonSettings.html#Group7690"},
    {7688, "RibbonSettings.html#Group7688"}, {7688, "RibbonSettings.html#Group7688"},
    {7686, "RibbonSettings.html#Group7686"}, {7684, "RibbonSettings.html#Group7684"},
    {7682, "RibbonSettings.html#Group7682"}, {7560, "RibbonView.html#Group7560"}, {7564, "RibbonView.html#Group7564"},
    {7566, "RibbonView.html#Group7566"}, {7562, "RibbonView.html#Group7562"}, {32775, "RibbonView.html#Cmd32775"},
    {33123, "RibbonView.html#Cmd33123"}, {33080, "RibbonView.html#Cmd33080"}, {33074, "RibbonDwg.html#Cmd33074"},
    {33293, "RibbonDwg.html#Cmd33293"}, {32781, "RibbonDwg.html#Cmd32781"}, {33092, "RibbonView.html#Cmd33092"},
    {33023, "RibbonView.html#Cmd33023"}, {32782, "RibbonView.html#Cmd32782"}, {33030, "RibbonHome.html#Cmd33030"},
    {33129, "RibbonView.html#Cmd33129"}, {33029, "RibbonHome.html#Cmd33029"}, {32250, "RibbonDwg.html#Cmd32250"},
    {32783, "RibbonDwg.html#Cmd32783"}, {32777, "RibbonDwg.html#Cmd32777"}, {32779, "RibbonDwg.html#Cmd32779"},
    {32780, "RibbonDwg.html#Cmd32780"}, {32778, "RibbonDwg.html#Cmd32778"}, {33059, "RibbonDwg.html#Cmd33059"},
    {33061, "RibbonDwg.html#Cmd33061"}, {33062, "RibbonDwg.html#Cmd33062"}, {33060, "RibbonDwg.html#Cmd33060"},
    {33321, "RibbonDwg.html#Cmd33321"}, {33323, "RibbonDwg.html#Cmd33323"}, {33324, "RibbonDwg.html#Cmd33324"},
    {33322, "RibbonDwg.html#Cmd33322"}, {32771, "RibbonView.html#Cmd32771"}, {32772, "RibbonView.html#Cmd32772"},
    {32773, "RibbonView.html#Cmd32773"}, {32774, "RibbonView.html#Cmd32774"},
};

// The ID whose row in the classic table is Contents.html. It is the last resort of HelpTopicFor
// and the start page of a new help window. That row has to stay in kClassicTopics: both uses take
// the result of the search without testing it for null. The ribbon table has no row for it, so
// both look it up in the classic one.
constexpr int kContentsId = 33039;

// A linear search in table order, which is what makes the first of two equal IDs win; the tables
// are not sorted, so a binary search would not work on them. The span lets one function serve both
// tables whatever their lengths. Null means no row, and HelpTopicFor uses that to go on to its
// next choice. The text returned is a string literal, so it stays valid for the whole run and
// nobody frees it.
const char* FindTopic(std::span<const RHelpRow> table, int id)
{
    for (const RHelpRow& row : table) {
        if (row.id == id)
            return row.topic;
    }
    return nullptr;
}

// Holds the one help window. It returns a reference to the pointer itself, not to the window, so
// that ShowHelpFile can put in a new window and CloseHelpWindow can empty it. The static is set up
// at the first call and is null until ShowHelpFile has created a window. Without CloseHelpWindow,
// the window would be destroyed only with the other statics at the end of the program.
std::unique_ptr<RHelpWindow>& HelpWindow()
{
    static std::unique_ptr<RHelpWindow> window;
    return window;
}

}  // namespace

// Tries up to three lookups and so has a topic for any ID. With the ribbon, 33043 gives
// "RibbonSettings.html#Cmd33043", and without it "MainMenu.html#Cmd33043". ID 100 has no ribbon
// row and gives "AboutDlg.html" either way. The group 7500 is known only to the ribbon table, so
// without the ribbon it ends at "Contents.html", as does an ID that neither table lists.
QString HelpTopicFor(int id, bool ribbon)
{
    const char* topic = ribbon ? FindTopic(kRibbonTopics, id) : nullptr;
    // Reached both without the ribbon and when the ribbon table has no row, so the classic table
    // serves as the common base. A command listed only there, such as 33232, opens its
    // MainMenu.html entry even while the ribbon is shown.
    if (!topic)
        topic = FindTopic(kClassicTopics, id);
    // An unknown ID opens the contents page instead of failing, so a caller need not know which
    // IDs have help.
    if (!topic)
        topic = FindTopic(kClassicTopics, kContentsId);
    // The topics consist of ASCII characters only, which Latin-1 converts unchanged; a topic with
    // other characters would need a different conversion.
    return QString::fromLatin1(topic);
}

// Builds the path below the installation folder, each call adding one part to the same string.
// Nothing is cached, so a changed installation folder takes effect at the next call. It does not
// look at the disk; ShowHelpFile tests whether the folder is there.
QString GetHelpFolder()
{
    const CSbvPrefs* prefs = GetAppPrefs();
    // Without preferences the path starts out empty and gets only the two fixed parts; the folder
    // test in ShowHelpFile then decides whether help can be shown.
    QString folder = prefs ? prefs->GetInstDir() : QString();
    AppendPathPart(folder, QStringLiteral("Help"));
    AppendPathPart(folder, QStringLiteral("Corvada50Help"));
    return folder;
}

// Checks the folder, makes sure there is a window for it, then shows the topic. The result is
// false only when the folder is missing, which the user has been told by then, so a caller need
// not show a message of its own. True means that the window was asked for the topic; whether the
// page exists is not reported here.
bool ShowHelpFile(const QString& topic)
{
    const QString folder = GetHelpFolder();
    // False for a path that does not exist as well as for one that is a plain file. The test also
    // has to precede the comparison below, because canonicalFilePath returns an empty string for a
    // path that does not exist.
    if (!QFileInfo(folder).isDir()) {
        // The "%s" of asprintf expects UTF-8, hence toUtf8; the temporary byte array lives until
        // the whole statement is done, so the pointer stays valid for the call.
        RMessageBox(QString::asprintf("Help file is missing:\n    %s", folder.toUtf8().constData()));
        return false;
    }
    std::unique_ptr<RHelpWindow>& window = HelpWindow();
    // An existing window is used again as long as it shows the same folder, and is replaced when
    // the installation folder has changed since. The canonical path has symbolic links and ".."
    // parts resolved, so two spellings of one folder compare equal. This relies on GetFolder
    // reporting the canonical form too; if it gave the path as passed in, a link in it would cause
    // a new window at each call.
    if (!window || window->GetBrowser()->GetFolder() != QFileInfo(folder).canonicalFilePath()) {
        // The new window is complete before the assignment destroys the old one. Pointers that
        // callers got from GetHelpWindow earlier are invalid from then on.
        window = std::make_unique<RHelpWindow>(QStringLiteral("Corvada Help"), folder,
                                               QString::fromLatin1(FindTopic(kClassicTopics, kContentsId)));
        // The help's links to the maker's pages open in the browser; the viewer loads none.
        window->GetBrowser()->SetExternalOpener([](const QUrl& url) { OpenUrl(url.toString()); });
    }
    // Runs for a new window as well, so the contents page given to the constructor is only its
    // start page and the requested topic follows at once.
    window->ShowTopic(topic);
    return true;
}

// The entry point for callers that have an ID and not a page name. The bar is looked up at each
// call, so switching between ribbon and classic bars changes the topics without a restart. The
// result of ShowHelpFile is dropped because the message for a missing folder has been shown by
// then.
void ShowShellHelpTopic(int id)
{
    const CSbvPrefs* prefs = GetAppPrefs();
    // Without preferences the bar counts as classic; the null test has to come first, as the right
    // side uses the pointer.
    ShowHelpFile(HelpTopicFor(id, prefs && prefs->IsRibbonBar()));
}

// Null before the first help page was shown and after CloseHelpWindow; asking does not create a
// window. The static pointer keeps ownership, so the caller must not delete the window, and should
// fetch the pointer anew instead of keeping it, because ShowHelpFile may replace the window.
RHelpWindow* GetHelpWindow() { return HelpWindow().get(); }

// Destroys the window at once, not merely hides it, and does nothing when there is none. The
// pointer is null afterwards, so the next ShowHelpFile builds a new window, and help can be opened
// again after closing.
void CloseHelpWindow() { HelpWindow().reset(); }
