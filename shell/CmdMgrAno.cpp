// The command manager's annotation slots: the two colour icons, the colour chooser of the
// annotation commands, the annotation shown in the bars, and their installation for the
// document editors.
#include "shell/CmdMgrAno.h"

#include "editing/editor/DoxEdHooks.h"
#include "editing/editor/SbvDoxEd.h"
#include "guikit/ColorIcon.h"
#include "model/doxels/SbvDoxAno.h"
#include "shell/BarIfc.h"
#include "shell/CmdMgr.h"

#include <QToolBar>

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

CSbvCmdMgr* Mgr() { return CSbvCmdMgr::Find(); }

QToolBar* AsBar(QWidget* bar) { return qobject_cast<QToolBar*>(bar); }

}  // namespace

int CSbvCmdMgr::SetColorIcon(QToolBar* bar, int which, COLORREF colour)
{
    CRColorIcon* icon = GetColorIcon(bar, which);
    if (!icon || icon->GetColor() == colour)
        return 0;
    icon->SetColor(colour);
    InvalidateBars();
    return 1;
}

int CSbvCmdMgr::SetAnoColor(QToolBar* bar, int which, COLORREF colour) { return SetColorIcon(bar, which, colour); }

COLORREF CSbvCmdMgr::GetAnoColor(QToolBar* bar, int which)
{
    const CRColorIcon* icon = GetColorIcon(bar, which);
    return icon ? icon->GetColor() : 0;
}

bool CSbvCmdMgr::PickAnoColor(QToolBar* bar, int which, bool fromMenu, QWidget* owner)
{
    // A variant without colour icons holds the colour chosen in its own controls.
    if (!GetColorIcon(bar, which) && !fromMenu)
        return true;
    COLORREF colour = GetAnoColor(bar, which);
    // A colour accepted as it was is still the user's choice (a selection of mixed colours
    // becomes that colour).
    if (!RunColorDialog(colour, true, fromMenu, owner))
        return false;
    SetAnoColor(bar, which, colour);
    return true;
}

void CSbvCmdMgr::ClearCurTko()
{
    m_curTko = nullptr;
    m_curDim.reset();
}

void CSbvCmdMgr::ShowAnoOf(QToolBar* bar, const CSbvDoxAno* ano, int selFlags)
{
    m_curDim.reset();
    if (ano && ano->GetAnoVals().KindCode == CSbvDoxAno::KindDim && ano->GetPointCount() > 0)
        m_curDim.reset(static_cast<CSbvDoxAno*>(ano->Clone().release()));
    COLORREF text = 0;
    COLORREF back = kWhite;
    // Without an annotation the slider stays where the user left it.
    int transparency = GetAnoTransparency(bar);
    QString layer;
    QString thickness;
    if (ano) {
        const RAnoVals& vals = ano->GetAnoVals();
        text = vals.LineColor;
        if (vals.Caps & CSbvDoxAno::CapBkColor)
            back = vals.BkColor;
        transparency = vals.Trans;
        if (selFlags & CSbvDoxEd::SelLayer)
            layer = vals.LayerID;
        if (selFlags & CSbvDoxEd::SelLineThk)
            thickness = QString::asprintf("%d", vals.LineThk);
    }
    if (auto* own = dynamic_cast<RAnoBar*>(bar))
        own->ShowAnoProps(text, back, transparency, layer, thickness);
    else
        ShowAnoProps(text, back, transparency, layer, thickness);
    UpdateScaleText();
}

void InstallCmdMgrAno()
{
    RDoxEdHooks hooks = GetDoxEdHooks();
    hooks.pickAnoColor = [](QWidget* bar, int which, bool fromMenu, QWidget* owner) {
        CSbvCmdMgr* mgr = Mgr();
        return mgr && mgr->PickAnoColor(AsBar(bar), which, fromMenu, owner);
    };
    hooks.anoColor = [](QWidget* bar, int which) {
        CSbvCmdMgr* mgr = Mgr();
        return mgr ? mgr->GetAnoColor(AsBar(bar), which) : COLORREF(0);
    };
    hooks.anoLayer = [](QWidget* bar) {
        CSbvCmdMgr* mgr = Mgr();
        return mgr ? mgr->GetAnoLayer(AsBar(bar)) : QString();
    };
    hooks.anoLineThk = [](QWidget* bar) {
        CSbvCmdMgr* mgr = Mgr();
        return mgr ? mgr->GetAnoLineThickness(AsBar(bar)) : 1;
    };
    hooks.anoTrans = [](QWidget* bar) {
        CSbvCmdMgr* mgr = Mgr();
        return mgr ? mgr->GetAnoTransparency(AsBar(bar)) : 128;
    };
    hooks.showAno = [](QWidget* bar, const CSbvDoxAno* ano, int selFlags) {
        if (CSbvCmdMgr* mgr = Mgr())
            mgr->ShowAnoOf(AsBar(bar), ano, selFlags);
    };
    SetDoxEdHooks(std::move(hooks));
}
