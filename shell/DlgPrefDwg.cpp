/*
 * Builds the drawing settings page and carries its values between controls and stored preferences.
 * Fields made with AddInt, AddFlag, AddColor and AddCombo are left to CRPrefPage to load, check
 * and save, while the snap angle boxes and the two inch read-outs are handled here. The angles go
 * from ReadAngSnap into m_angSnapFlags and the boxes, come back into the array in Validate, and
 * leave through WriteAngSnap, so Validate has to run before SavePrefs or the flags as loaded are
 * written again.
 */
#include "shell/DlgPrefDwg.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/widgets/OwnerBtns.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

// A resolution of zero or less is replaced by 96, because ShowInches divides by m_dpi and the snap
// default is derived from it.
CDlgPrefDwg::CDlgPrefDwg(int dpi, QWidget* parent)
    : CRPrefPage(QStringLiteral("Drawing"), Idd, parent), m_dpi(dpi > 0 ? dpi : 96)
{
    auto* form = new QFormLayout(this);
    AddInt(form, QStringLiteral("Line scroll percentage :"), RPref::DwgView_LineFactor, 20, 5, 100);
    AddInt(form, QStringLiteral("Page scroll percentage :"), RPref::DwgView_PageFactor, 80, 5, 100);
    AddInt(form, QStringLiteral("Zoom in/out percentage :"), RPref::DwgView_ZoomFactor, 100, 5, 100);
    // Passing no form makes the field without giving it a row, so it can share one with its inch
    // label.
    CRPrefSpin* sens = AddInt(nullptr, {}, RPref::DwgView_Sensitivity, 6, 1, 20);
    m_sensInches = new QLabel(this);
    auto* sensRow = new QHBoxLayout;
    sensRow->addWidget(sens);
    sensRow->addWidget(m_sensInches);
    form->addRow(QStringLiteral("Point editing sensitivity :"), sensRow);
    AddInt(form, QStringLiteral("Degrees between arc points :"), RPref::DwgView_ArcDegrees, 12, 1, 45);
    AddFlag(form, QStringLiteral("Warn on negative areas :"), RPref::Takeoff_NegWarn, 1);
    AddInt(form, QStringLiteral("Point symbol sizing factor :"), RPref::Takeoff_PtSzPcnt, 100, 0, 100);

    auto* xhairRow = new QHBoxLayout;
    xhairRow->addWidget(AddFlag(nullptr, QStringLiteral("Crosshair display, color, width :"), RPref::DwgView_XHairUse, 0));
    xhairRow->addWidget(AddColor(nullptr, {}, RPref::DwgView_XHairColor, 0xff0000));
    xhairRow->addWidget(AddInt(nullptr, {}, RPref::DwgView_XHairWidth, 3, 1, 9));
    xhairRow->addWidget(AddFlag(nullptr, QStringLiteral("Show Cursor"), RPref::DwgView_XHairCursor, 1));
    form->addRow(xhairRow);

    auto* rbandRow = new QHBoxLayout;
    rbandRow->addWidget(AddColor(nullptr, {}, RPref::DwgView_RBandColor, 0));
    rbandRow->addWidget(AddInt(nullptr, {}, RPref::DwgView_RBandWidth, 1, 1, 9));
    rbandRow->addWidget(AddFlag(nullptr, QStringLiteral("Use trace line color"), RPref::DwgView_RBandTrace, 1));
    form->addRow(QStringLiteral("Rubberbanding color, width :"), rbandRow);

    AddFlag(form, QStringLiteral("Disable polar mode when counting :"), RPref::DwgView_PolarCntOff, 0);
    auto* snapRow = new QHBoxLayout;
    // fromUtf8 reads these narrow literals, so the compiler has to store the degree and half signs
    // as UTF-8.
    const char* angles[4] = {"15\u00b0", "22\u00bd\u00b0", "30\u00b0", "45\u00b0"};
    for (int i = 0; i < 4; ++i) {
        m_angSnap[i] = new QCheckBox(QString::fromUtf8(angles[i]), this);
        snapRow->addWidget(m_angSnap[i]);
    }
    form->addRow(QStringLiteral("Polar mode snap angles :"), snapRow);

    // The default is a quarter of an inch in pixels: 96 / 4 = 24, which the label shows as 0.2500
    // inches.
    CRPrefSpin* snap = AddInt(nullptr, {}, RPref::DwgView_SnapSense, m_dpi / 4, 1, 100);
    m_snapInches = new QLabel(this);
    auto* snapSenseRow = new QHBoxLayout;
    snapSenseRow->addWidget(snap);
    snapSenseRow->addWidget(m_snapInches);
    form->addRow(QStringLiteral("Snap sensitivity :"), snapSenseRow);

    AddCombo(form, QStringLiteral("Imperial/Metric scale usage :"), RPref::ScaleUseImpMet, 0,
             {{QStringLiteral("Mostly use Imperial"), 0},
              {QStringLiteral("Always use Imperial"), 1},
              {QStringLiteral("Mostly use Metric"), 2},
              {QStringLiteral("Always use Metric"), 3}});
    AddInt(form, QStringLiteral("Default curved line degrees :"), RPref::DwgView_ArcLine, 45, -180, 180);

    for (CRPrefSpin* field : {sens, snap})
        connect(field, &QSpinBox::valueChanged, this, [this] {
            if (m_ready)
                ShowInches();
        });
}

void CDlgPrefDwg::ShowInches()
{
    // A value out of its range leaves the read-out as it was.
    const auto show = [this](QLabel* label, QLatin1String setting) {
        // The spin box is looked up by object name, which has to equal the setting's name.
        auto* field = findChild<QSpinBox*>(QString(setting));
        const RBound* b = Find(setting);
        if (field->value() >= b->min && field->value() <= b->max)
            label->setText(QString::asprintf("%5.4lf inches", double(field->value()) / m_dpi));
    };
    show(m_sensInches, RPref::DwgView_Sensitivity);
    show(m_snapInches, RPref::DwgView_SnapSense);
}

void CDlgPrefDwg::LoadPrefs(CSbvPrefs& prefs)
{
    // Filling the fields fires valueChanged, so the read-outs are held back until all values are
    // in and then refreshed once.
    m_ready = false;
    CRPrefPage::LoadPrefs(prefs);
    prefs.ReadAngSnap(m_angSnapFlags);
    for (int i = 0; i < 4; ++i)
        m_angSnap[i]->setChecked(m_angSnapFlags[i + 1] != 0);
    ShowInches();
    m_ready = true;
}

void CDlgPrefDwg::TakeAngSnap()
{
    // Entry 0 has no box and is set to 1; box i belongs to entry i + 1, so the 30 degree box (i =
    // 2) sets entry 3.
    m_angSnapFlags[0] = 1;
    for (int i = 0; i < 4; ++i)
        m_angSnapFlags[i + 1] = m_angSnap[i]->isChecked() ? 1 : 0;
}

bool CDlgPrefDwg::Validate()
{
    TakeAngSnap();
    return CRPrefPage::Validate();
}

void CDlgPrefDwg::SavePrefs(CSbvPrefs& prefs)
{
    CRPrefPage::SavePrefs(prefs);
    prefs.WriteAngSnap(m_angSnapFlags);
}
