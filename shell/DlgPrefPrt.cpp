/*
 * Lays out the two printing settings and leaves their loading, checking and saving to CRPrefPage,
 * which gets their names and defaults.
 */
#include "shell/DlgPrefPrt.h"

#include "foundation/PrefNames.h"

#include <QFormLayout>

CDlgPrefPrt::CDlgPrefPrt(QWidget* parent) : CRPrefPage(QStringLiteral("Printing"), Idd, parent)
{
    auto* form = new QFormLayout(this);
    AddFlag(form, QStringLiteral("Adjust trace line widths for printer resolution"), RPref::Print_AdjLnWd, 0);
    AddColor(form, QStringLiteral("Scale Warning Color"), RPref::Print_SclWarnColor, 0xff);
}
