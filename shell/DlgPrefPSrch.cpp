/*
 * Builds the pattern search page, where the numbers go through the base class and the seven
 * colours are handled here. The colours live twice, in the buttons and in m_values: LoadPrefs
 * reads them into the array and then the buttons, Validate copies the buttons back, and SavePrefs
 * writes the array. A newly picked colour is stored only if Validate succeeded first.
 */
#include "shell/DlgPrefPSrch.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/widgets/OwnerBtns.h"
#include "model/search/PSrchPrefs.h"

#include <QFormLayout>

#include <algorithm>

CDlgPrefPSrch::CDlgPrefPSrch(QWidget* parent) : CRPrefPage(QStringLiteral("Pattern Search"), Idd, parent)
{
    // The labels, buttons and values are all arrays of seven, and the loops below count to seven;
    // this stops the build if the number of colours changes without them.
    static_assert(kPSrchColorCount == 7);
    auto* form = new QFormLayout(this);
    const char* labels[7] = {"Background color when NOT selected:",
                             "Background color when selected:",
                             "Foreground color for both old and new:",
                             "Foreground color for OLD only:",
                             "Foreground color for NEW only:",
                             "Rectangle color for Review on Drawing - Selected:",
                             "Retangle color for Review on Drawing - NOT Selected:"};
    for (int i = 0; i < 7; ++i) {
        m_colors[i] = new CRBtnColor(this);
        m_colors[i]->setObjectName(QStringLiteral("PSrchColor%1").arg(i + 1));
        m_colors[i]->setFixedSize(40, 22);
        form->addRow(QString::fromLatin1(labels[i]), m_colors[i]);
    }
    // Gives the array defined colours before the first LoadPrefs.
    std::copy(std::begin(kPSrchColorDefaults), std::end(kPSrchColorDefaults), m_values);
    AddInt(form, QStringLiteral("Review on Drawing rectangle pad size (pixels):"), RPref::PSrchRvwPad, 20, 0, 100);
    AddInt(form, QStringLiteral("Importance of foreground match (over background):"), RPref::PSrchFgrd, 60, 0, 100);
    AddInt(form, QStringLiteral("Maximum number of drawings cached for searching:"), RPref::PSrchBitmapMax, 10, 1, 50);
    // Sixteen can be typed; the buttons stop at fifteen.
    AddInt(form, QStringLiteral("Maximum number of simultaneous background searches:"), RPref::PSrchThreadMax, 1, 1,
           16, 1, 15);
}

void CDlgPrefPSrch::LoadPrefs(CSbvPrefs& prefs)
{
    CRPrefPage::LoadPrefs(prefs);
    // Without a stored value the processors decide; the page offers no more than it accepts.
    int threads = GetPSrchThreadMax(prefs);
    QString stored;
    // Only whether a value is stored matters here; its text is not used. With nothing stored, a
    // result of 24 becomes 16 and one of 8 stays 8, while a stored value is not capped at this
    // point.
    if (!prefs.ReadStr(RPref::PSrchThreadMax, stored))
        threads = std::min(threads, 16);
    SetInt(RPref::PSrchThreadMax, threads);
    ShowValues();
    ReadPSrchColors(prefs, m_values);
    for (int i = 0; i < 7; ++i)
        m_colors[i]->SetColor(m_values[i]);
}

bool CDlgPrefPSrch::Validate()
{
    if (!CRPrefPage::Validate())
        return false;
    // Reached only when the base checks passed, so a failed check leaves the array as it was.
    for (int i = 0; i < 7; ++i)
        m_values[i] = m_colors[i]->m_clr;
    return true;
}

void CDlgPrefPSrch::SavePrefs(CSbvPrefs& prefs)
{
    CRPrefPage::SavePrefs(prefs);
    WritePSrchColors(prefs, m_values);
}
