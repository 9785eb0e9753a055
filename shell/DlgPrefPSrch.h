// The "Pattern Search" page of the preferences: the colours of the search windows, the review
// pad, the weight of the foreground, the drawings cached and the searches run at once.
#pragma once

#include "shell/PrefPage.h"

class CDlgPrefPSrch : public CRPrefPage {
    Q_OBJECT
public:
    enum : int { Idd = 358 };
    explicit CDlgPrefPSrch(QWidget* parent = nullptr);

    void LoadPrefs(CSbvPrefs& prefs) override;
    void SavePrefs(CSbvPrefs& prefs) override;
    bool Validate() override;

private:
    CRBtnColor* m_colors[7];
    COLORREF m_values[7];
};
