// The sub-editor base.
#include "editing/editor/DoxEdMgr.h"

#include "drawing/imaging/GdipMgr.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"

// Supplies the behaviour a sub-editor has until a derived class overrides it: most calls do
// nothing, and the returned flags tell the document editor whether to carry on with its own
// handling.
CSbvDoxEdMgr::~CSbvDoxEdMgr() = default;

void CSbvDoxEdMgr::Start()
{
    // These two values are used as they stand when there is no preference store.
    DWORD counted = 0x00FF0000;
    DWORD uncounted = 0x00FFFF00;
    if (CSbvPrefs* prefs = GetAppPrefs()) {
        prefs->ReadHex(RPref::EditPt_SelCntColor, counted);
        prefs->ReadHex(RPref::EditPt_SelUnCntColor, uncounted);
    }
    GetGdipMgr()->SetSelColors(counted, uncounted);
}

void CSbvDoxEdMgr::Draw(CRGdipGraphics&, const RDoxViewMap&, int, const RECT&) {}

bool CSbvDoxEdMgr::OnCommand(UINT) { return false; }

// True keeps the editor from showing its own menu.
bool CSbvDoxEdMgr::ShowContextMenu(POINT) { return true; }

void CSbvDoxEdMgr::SelectInRect(const RECT&) {}

void CSbvDoxEdMgr::OnKillFocus(QWidget*) {}

void CSbvDoxEdMgr::OnDwgChanged(CSbvDoxEd&) {}

bool CSbvDoxEdMgr::OnLButtonDown(POINT, int&, CSbvDoxEd&) { return true; }

void CSbvDoxEdMgr::OnLButtonUp(POINT, CSbvDoxEd&) {}

bool CSbvDoxEdMgr::GetCmdState(UINT, bool&, bool&) { return false; }

void CSbvDoxEdMgr::ForgetEditor(const CSbvDoxEd& editor)
{
    // A different editor going away must leave the link intact.
    if (m_editor == &editor)
        m_editor = nullptr;
}
