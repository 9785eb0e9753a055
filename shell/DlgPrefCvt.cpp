/*
 * Lets the user set how strongly greys are converted for four uses, with one slider each and a
 * ramp before and after conversion. A slider works in steps from 0 to 14, while the preferences
 * hold the step times kStepSize. m_steps stands between the two: LoadPrefs fills it and sets the
 * sliders from it, OnSlide refreshes it from them, and SavePrefs writes it.
 */
#include "shell/DlgPrefCvt.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/widgets/OwnerBtns.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>

#include <algorithm>

namespace {

struct RCvtSlider {
    const char* title;
    QLatin1String setting;
    int dfltStep;
};
// The row's position is the slider's index, and its setting also serves as the slider's object
// name. The defaults are steps, not stored values: 8 is stored as 8 * 17 = 136.
const RCvtSlider kCvt[CDlgPrefCvt::kSliders] = {
    {"Conversion for viewing PDF pages", RPref::GrayCvt_View, 8},
    {"Conversion for Pattern Search", RPref::GrayCvt_PSrch, 4},
    {"Conversion for Drawing Compare", RPref::GrayCvt_DwgCmp, 12},
    {"Conversion for Line Crawl", RPref::GrayCvt_Crawl, 7},
};
// The stored value is the step times this.
constexpr int kStepSize = 17;

}  // namespace

CDlgPrefCvt::CDlgPrefCvt(QWidget* parent) : CRPrefPage(QStringLiteral("Convert"), Idd, parent)
{
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < kSliders; ++i) {
        auto* group = new QGroupBox(QString::fromLatin1(kCvt[i].title), this);
        auto* grid = new QGridLayout(group);
        m_sliders[i] = new QSlider(Qt::Horizontal, group);
        m_sliders[i]->setObjectName(QString(kCvt[i].setting));
        // Fifteen steps: 0 to 14.
        m_sliders[i]->setRange(0, 14);
        m_sliders[i]->setSingleStep(1);
        m_sliders[i]->setPageStep(1);
        m_sliders[i]->setTickPosition(QSlider::TicksBelow);
        auto* before = new CRBtnGrayCvt(group);
        m_after[i] = new CRBtnGrayCvt(group);
        // Set on the "After" ramp alone, which then follows the slider through SetLevel; the
        // "Before" ramp stays as it is.
        m_after[i]->m_bThreshold = 1;
        for (CRBtnGrayCvt* ramp : {before, m_after[i]}) {
            ramp->setFixedHeight(18);
            ramp->setFocusPolicy(Qt::NoFocus);
        }
        grid->addWidget(m_sliders[i], 0, 0, 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("Before :"), group), 1, 0);
        grid->addWidget(before, 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("After :"), group), 2, 0);
        grid->addWidget(m_after[i], 2, 1);
        layout->addWidget(group);
        m_steps[i] = kCvt[i].dfltStep;
        connect(m_sliders[i], &QSlider::valueChanged, this, [this] { OnSlide(); });
    }
    layout->addStretch();
}

void CDlgPrefCvt::OnSlide()
{
    // Reads all sliders whichever one moved, so it must not run while some still show old
    // positions.
    for (int i = 0; i < kSliders; ++i) {
        m_steps[i] = m_sliders[i]->value();
        m_after[i]->SetLevel(m_steps[i]);
    }
}

void CDlgPrefCvt::LoadPrefs(CSbvPrefs& prefs)
{
    CRPrefPage::LoadPrefs(prefs);
    for (int i = 0; i < kSliders; ++i) {
        int stored = kCvt[i].dfltStep * kStepSize;
        prefs.ReadInt(QString(kCvt[i].setting), stored);
        // The division drops the remainder: a stored 140 gives step 8 and is saved as 136. A
        // stored 255 gives 15 and is held to 14, and a negative value ends at 0.
        m_steps[i] = std::clamp(stored / kStepSize, 0, 14);
    }
    for (int i = 0; i < kSliders; ++i) {
        // Without the blocker, setting the first slider would run OnSlide, which would overwrite
        // the steps just loaded for the others with their old positions. The ramp is therefore
        // updated directly.
        const QSignalBlocker block(m_sliders[i]);
        m_sliders[i]->setValue(m_steps[i]);
        m_after[i]->SetLevel(m_steps[i]);
    }
}

void CDlgPrefCvt::showEvent(QShowEvent* e)
{
    CRPrefPage::showEvent(e);
    m_sliders[0]->setFocus(Qt::OtherFocusReason);
}

void CDlgPrefCvt::SavePrefs(CSbvPrefs& prefs)
{
    CRPrefPage::SavePrefs(prefs);
    for (int i = 0; i < kSliders; ++i)
        prefs.WriteInt(QString(kCvt[i].setting), m_steps[i] * kStepSize);
}
