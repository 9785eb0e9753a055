/*
 * Builds the page for appearance settings and moves the four overlay opacities between whole
 * percentages in the controls and fractions in CRGdipMgr. The opacity rows use the base class for
 * input but are left out of its storing; LoadPrefs fills them from a CRGdipMgr and SavePrefs
 * writes them back through another. The settings in the start-up group share one handler that
 * ticks the restart box. That box is not stored: each load clears it, and GetRestart reports it to
 * the caller.
 */
#include "shell/DlgPrefLook.h"

#include "drawing/imaging/GdipMgr.h"
#include "foundation/PaintMgrKwds.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>

#include <cmath>

namespace {

// The opacity fields, for levels 1 to 4 of the overlay renderer.
constexpr QLatin1String kOpacity[4] = {QLatin1String("Opacity/Fill"), QLatin1String("Opacity/Line"),
                                       QLatin1String("Opacity/Point"), QLatin1String("Opacity/Focus")};

}  // namespace

CDlgPrefLook::CDlgPrefLook(QWidget* parent) : CRPrefPage(QStringLiteral("Look"), Idd, parent)
{
    auto* form = new QFormLayout(this);
    // Not settings of their own: "TransparencyPcnt" holds the four.
    const char* labels[4] = {"Measurement Fill opacity (0-100%) :", "Measurement Line opacity (0-100%) :",
                             "Measurement Point opacity (0-100%) :", "Focus Indicator opacity (0-100%) :"};
    // These defaults matter only until LoadPrefs puts the stored levels in their place.
    const int dflts[4] = {50, 80, 80, 75};
    // One index ties label, default and field name together, and the level is the index plus one:
    // i = 3 is the focus indicator, level 4, default 75. The three arrays must keep the same
    // order.
    for (int i = 0; i < 4; ++i) {
        AddInt(form, QString::fromLatin1(labels[i]), kOpacity[i], dflts[i], 0, 100);
        SkipStore(kOpacity[i]);
    }
    AddFlag(form, QStringLiteral("Show rubber banding before mouse is pressed :"), RPref::DwgView_RBand, 0);
    AddFlag(form, QStringLiteral("Show rubber banding for counts :"), RPref::DwgView_RBandCnt, 0);
    AddFlag(form, QStringLiteral("Display valid extension indicators :"), RPref::Look_ValExtInd, 1);
    // Kept as they are; no control shows them.
    AddValue(RPref::Look_Shadow, RKind::Int, 2);
    AddValue(RPref::Look_SyncEst, RKind::Flag, 0);

    auto* startup =
        new QGroupBox(QStringLiteral("Changes to the settings below will take effect the next time you start the "
                                     "application"),
                      this);
    auto* startupForm = new QFormLayout(startup);
    QComboBox* look = AddCombo(startupForm, QStringLiteral("Window/control look and coloring :"), RPref::Look_PaintMgr, 3,
                               {{QStringLiteral("Office 2007 Blue"), 0},
                                {QStringLiteral("Office 2007 Black"), 1},
                                {QStringLiteral("Office 2007 Silver"), 2},
                                {QStringLiteral("Office 2010 Blue"), 3},
                                {QStringLiteral("Office 2010 Black"), 4},
                                {QStringLiteral("Office 2010 Silver"), 5}},
                               PaintMgrKwds());
    // The settings object itself counts a missing value as large bars; the page shows it off.
    const std::pair<const char*, std::pair<QLatin1String, int>> boxes[] = {
        {"Use large (24 pixel) toolbars :", {RPref::Look_Toolbar24, 0}},
        {"Use ribbon bar :", {RPref::Look_RibbonBar, 0}},
        {"Show trace buttons in ribbon bar :", {RPref::Look_TraceBtns, 1}},
        {"Show batch import button in ribbon bar :", {RPref::Look_BatchImpBtn, 0}},
        {"Show 1 point line button in ribbon bar :", {RPref::Look_1PtLineBtn, 0}},
        {"Show 2 point line button in ribbon bar :", {RPref::Look_2PtLineBtn, 1}},
        {"Show 2 Point rectangle button in ribbon bar :", {RPref::Look_2PtRectBtn, 1}},
    };
    for (const auto& [label, setting] : boxes) {
        QCheckBox* box = AddFlag(startupForm, QString::fromLatin1(label), setting.first, setting.second);
        // The clicked signal comes from the user and not from setChecked, so filling the page does
        // not offer a restart.
        connect(box, &QCheckBox::clicked, this, [this] { OnStartupChanged(); });
    }
    // Like clicked, activated is sent for a user's choice and not for a change made by code; it
    // also comes when the same entry is picked again.
    connect(look, &QComboBox::activated, this, [this] { OnStartupChanged(); });
    form->addRow(startup);
    m_restart = new QCheckBox(QStringLiteral("Automatically restart the application when preferences are saved"), this);
    form->addRow(m_restart);
}

// The box is enabled as well as ticked, since GetRestart wants both. The user may untick it
// afterwards, but the next change in the start-up group ticks it again.
void CDlgPrefLook::OnStartupChanged()
{
    m_restart->setEnabled(true);
    m_restart->setChecked(true);
}

bool CDlgPrefLook::GetRestart() const { return m_restart->isEnabled() && m_restart->isChecked(); }

void CDlgPrefLook::LoadPrefs(CSbvPrefs& prefs)
{
    CRPrefPage::LoadPrefs(prefs);
    CRGdipMgr opacities;
    opacities.ReadOpacitySettings();
    // Rounded and not cut off: a level of 0.29 times 100 can come out just below 29, and a plain
    // cast would show 28.
    for (int i = 0; i < 4; ++i)
        SetInt(kOpacity[i], int(std::lround(opacities.GetLevel(i + 1) * 100)));
    // Comes after the SetInt calls, which replaced values the base class had already loaded.
    ShowValues();
    m_restart->setChecked(false);
    m_restart->setEnabled(false);
}

void CDlgPrefLook::SavePrefs(CSbvPrefs& prefs)
{
    CRPrefPage::SavePrefs(prefs);
    CRGdipMgr opacities;
    // The reverse of the load: 75 in the focus field becomes 0.75 for level 4.
    for (int i = 0; i < 4; ++i)
        opacities.SetLevel(i + 1, GetInt(kOpacity[i]) * 0.01);
    // Has to come before the reload below, so that the new levels are there to be picked up.
    opacities.WriteOpacitySettings();
    // The open drawing shows them at its next repaint.
    if (CRGdipMgr* shown = GetGdipMgr())
        shown->ReloadOpacity();
}
