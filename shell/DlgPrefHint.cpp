/*
 * Lists the switches for the program's hint and notification windows, one tick box for each. The
 * constructor only ties labels to settings through AddFlag; nothing here reads or writes the
 * preferences itself.
 */
#include "shell/DlgPrefHint.h"

#include "foundation/PrefNames.h"

#include <QFormLayout>

CDlgPrefHint::CDlgPrefHint(QWidget* parent) : CRPrefPage(QStringLiteral("Hints"), Idd, parent)
{
    auto* form = new QFormLayout(this);
    // The number after the setting is its default, so this hint is shown until the user unticks
    // it.
    AddFlag(form, QStringLiteral("Show hint windows when setting scales"), RPref::HintUse_Scale, 1);
    AddFlag(form, QStringLiteral("Show hint window for multi-page measurements"), RPref::HintUse_MultiPgMeas, 1);
    AddFlag(form, QStringLiteral("Show hint window for pattern search - pattern drag"), RPref::HintUse_PSrch, 1);
    AddFlag(form, QStringLiteral("Show hint window for pattern search - search area drag"), RPref::HintUse_PSrchVw, 1);
    AddFlag(form, QStringLiteral("Show hint window for pattern search - review on drawing"), RPref::HintUse_PSrchRvw, 1);
    AddFlag(form, QStringLiteral("Show hint window when point snapping is enabled"), RPref::HintUse_Polar, 1);
    // Governs only the hint about PLN files; whether the program handles them at all is
    // PlnFile_Handle on the "Files" page.
    AddFlag(form, QStringLiteral("Show hint window for PLN file handling"), RPref::PlnFile_ShowDlg, 1);
    AddFlag(form, QStringLiteral("Show Notification window for newsletters and upgrades"), RPref::HintUse_Notify, 1);
    AddFlag(form, QStringLiteral("Show hint window for backup completion"), RPref::HintUse_BkupCmplt, 1);
    // Stored the other way round: a ticked box skips nothing.
    AddFlag(form, QStringLiteral("Show hint windows for drawing compare help"), RPref::DwgCmp_HelpSkip, 0, true);
    // A setting of its own, apart from the compare help above, so either can be turned off without
    // the other.
    AddFlag(form, QStringLiteral("Show hint windows for drawing compare two point alignment"), RPref::HintUse_DwgCmp2Pt, 1);
    AddFlag(form, QStringLiteral("Show hint window when opening drawing files"), RPref::HintUse_OpenDwg, 1);
    AddFlag(form, QStringLiteral("Show hint window when dragging point symbols"), RPref::HintUse_PtSym, 1);
    AddFlag(form, QStringLiteral("Show hint window for efficient zoom/scroll"), RPref::HintUse_PanZoom, 1);
    AddFlag(form, QStringLiteral("Show hint window for empty trace tree folders"), RPref::HintUse_TraceTree, 1);
}
