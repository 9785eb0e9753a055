/*
 * Lays out the close-up window's settings and leaves their loading, checking and saving to
 * CRPrefPage.
 */
#include "shell/DlgPrefXHair.h"

#include "foundation/PrefNames.h"

#include <QFormLayout>

CDlgPrefXHair::CDlgPrefXHair(QWidget* parent) : CRPrefPage(QStringLiteral("Close-up"), Idd, parent)
{
    auto* form = new QFormLayout(this);
    AddInt(form, QStringLiteral("Window size (pixels) :"), RPref::XHair_Size, 100, 20, 400);
    // Counted in tenths, so the highest value, 50, is five seconds; the default of 0 means no
    // delay.
    AddInt(form, QStringLiteral("Display delay (tenths of a second) :"), RPref::XHair_Delay, 0, 0, 50);
    AddInt(form, QStringLiteral("Zoom percentage :"), RPref::XHair_Zoom, 100, 20, 200);
    AddCombo(form, QStringLiteral("Measurement display :"), RPref::XHair_Dim, 1,
             {{QStringLiteral("None"), 0}, {QStringLiteral("Decimal"), 1}, {QStringLiteral("Feet/Inches"), 2}});
    AddFlag(form, QStringLiteral("Show close-up even when zoomed in :"), RPref::XHair_Always, 0);
}
