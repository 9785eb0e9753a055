// The "Convert" page of the preferences: the grey level at which grey and colour pages turn
// into black and white, for viewing, pattern search, drawing compare and line crawl, each with
// the grey ramp before and after.
#pragma once

#include "shell/PrefPage.h"

class CRBtnGrayCvt;
class QSlider;

class CDlgPrefCvt : public CRPrefPage {
    Q_OBJECT
public:
    enum : int { Idd = 459 };
    static constexpr int kSliders = 4;
    explicit CDlgPrefCvt(QWidget* parent = nullptr);

    void LoadPrefs(CSbvPrefs& prefs) override;
    void SavePrefs(CSbvPrefs& prefs) override;

    QSlider* GetSlider(int i) const { return m_sliders[i]; }
    CRBtnGrayCvt* GetAfter(int i) const { return m_after[i]; }
    int GetStep(int i) const { return m_steps[i]; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void OnSlide();

    QSlider* m_sliders[kSliders];
    CRBtnGrayCvt* m_after[kSliders];
    int m_steps[kSliders];
};
