// Checks before a measurement starts or is stored: the page scale, not-to-scale lengths, and
// the negative-area warning and main quantity of a measurement.
#include "editing/editor/SbvDoxEd.h"
#include "editing/editor/MeasChecks.h"

#include "stores/SbvProjDBMgr.h"
#include "model/drawing/SorbelDwg.h"
#include "editing/editor/DlgNegWarn.h"
#include "editing/editor/DoxEdHooks.h"
#include "editing/editor/DoxEdHost.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"
#include "standards/dialogs/DlgScaleDflt.h"
#include "standards/dialogs/StdScaleStoreDB.h"

// True lets the measurement go on with a page scale in place. A scale set for the whole file is
// offered first, then the project's default, then a plain question. Opening the scale dialog still
// returns false: the caller stops, and the dialog is given the command.
bool CSbvDoxEd::CheckPageScale(UINT command)
{
    CSorbelDwg* dwg = GetDwg();
    if (!dwg)
        return false;
    if (CRScale* scale = dwg->GetPageScale(); scale && !scale->Unset) {
        if (!dwg->NeedsOwnPageScale())
            return true;
        const QString text = QStringLiteral("The scale for this page:\n    %1\nwas set for the ENTIRE multi-page file\n\n"
                                            "Do you want to use it for this page?")
                                 .arg(scale->GetText());
        if (RMessageBox(text, MB_YESNO | MB_ICONQUESTION, {}, GetOwner()) == IDYES) {
            // Copied first, because scale points at what the drawing holds and SetPageScale may
            // replace it. Any answer but Yes goes on below as if the page had no scale.
            const CRScale copy = *scale;
            dwg->SetPageScale(copy, -1);
            return true;
        }
    }
    if (!dwg->ConfirmDpiMismatch())
        return false;
    QString dfltName;
    CSbvProjDBMgr* mgr = dwg->GetProjID().isEmpty() ? nullptr : CSbvProjDBMgr::Get();
    // Without a project ID, an open database or a default scale for the project, the plain
    // question at the end is asked.
    if (mgr && mgr->IsOpen() && mgr->GetProjScale(dwg->GetProjID(), dfltName)) {
        CStdScaleStoreDB store;
        CDlgScaleDflt dlg(&store, GetOwner());
        dlg.SetDesc(dfltName);
        const int answer = dlg.exec();
        if (answer == CDlgScaleDflt::IdUseSelected) {
            CRScale scale;
            // This entry is a flag on the scale and is not looked up in the store.
            if (dlg.GetDesc() == QLatin1String("Not to Scale"))
                scale.SetNotToScale(1);
            else if (!store.LoadStdScale(dlg.GetDesc(), scale, nullptr))
                return false;
            dwg->SetPageScale(scale, -1);
            return true;
        }
        if (answer == CDlgScaleDflt::IdSetScale)
            m_window.OpenScaleDlg(command);
        return false;
    }
    if (RMessageBox(QStringLiteral("You must set the scale first.  Set it now?"), MB_YESNO | MB_ICONQUESTION, {},
                    GetOwner()) == IDYES)
        m_window.OpenScaleDlg(command);
    return false;
}

// False means that the lengths dialog has taken over and the caller must stop. Mode 0 checks
// nothing, mode 1 asks first, and any other mode opens the dialog without a question.
bool CSbvDoxEd::CheckNotToScale(int mode)
{
    CSbvDoxTko* tko = GetEditTko();
    if (mode == 0 || !tko || !tko->NeedsNTS())
        return true;
    if (mode == 1) {
        const QString text = QStringLiteral("The measurement you're working on is Not to Scale\nand you have not "
                                            "entered its dimensions.\n\nDo you want to do that now?");
        if (RMessageBox(text, MB_YESNO | MB_ICONQUESTION, {}, GetOwner()) != IDYES)
            return true;
    }
    const auto& open = GetDoxEdHooks().openNtsDlg;
    // Without the lengths dialog the measurement is stored without lengths.
    if (!open)
        return true;
    open(*this, *tko);
    return false;
}

// Returns -1 without a doxel or trace, for an unlisted kind and for a variable without a name.
// varName may be null and is written only together with 4.
int GetMainQtyCode(const CSbvDox* dox, QString* varName)
{
    const CRTrace* trace = dox ? dox->GetTrace() : nullptr;
    if (!trace)
        return -1;
    switch (trace->GetKind()) {
    case CRTrace::Area:
        return 3;
    case CRTrace::Count:
        return 0;
    case CRTrace::Length:
        return 1;
    case CRTrace::Perimeter:
        return 2;
    case CRTrace::Variable: {
        const QString name = trace->GetDataTypeName(0);
        if (name.isEmpty())
            return -1;
        if (varName)
            *varName = name;
        return 4;
    }
    default:
        return -1;
    }
}

// An area of -12 warns for a measurement with one item, but not for one with two; an area of 0
// does not warn.
bool NeedsNegAreaWarning(const CSbvDoxTko* tko, int qtyCode)
{
    return tko && (qtyCode == 3 || qtyCode == 13) && tko->GetItemCount() == 1 && tko->GetArea() < 0.0;
}

// The result tells whether the warning was shown, not what the user chose. It is on without
// preferences; switching it off in the dialog stores 0, and later calls return false at once.
bool WarnNegArea(const CSbvDoxTko* tko, int qtyCode, QWidget* parent)
{
    CSbvPrefs* prefs = GetAppPrefs();
    int on = 1;
    if (prefs)
        prefs->ReadBool(RPref::Takeoff_NegWarn, on);
    if (!on || !NeedsNegAreaWarning(tko, qtyCode))
        return false;
    CDlgNegWarn dlg(parent);
    dlg.SetShowAgain(true);
    dlg.exec();
    if (!dlg.GetShowAgain() && prefs)
        prefs->WriteInt(RPref::Takeoff_NegWarn, 0);
    return true;
}
