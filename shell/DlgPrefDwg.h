// The "Drawing" page of the preferences: scrolling, zoom, point picking, arcs, crosshair and
// rubber band, polar snap angles, snapping and the scales offered.
#pragma once

#include "shell/PrefPage.h"

class QCheckBox;
class QLabel;

class CDlgPrefDwg : public CRPrefPage {
    Q_OBJECT
public:
    enum : int { Idd = 218 };
    // dpi: the screen's horizontal resolution, for the inch read-outs and the snap default.
    explicit CDlgPrefDwg(int dpi, QWidget* parent = nullptr);

    void LoadPrefs(CSbvPrefs& prefs) override;
    void SavePrefs(CSbvPrefs& prefs) override;
    bool Validate() override;

    QLabel* GetSensInches() const { return m_sensInches; }
    QLabel* GetSnapInches() const { return m_snapInches; }
    QCheckBox* GetAngSnapBox(int flag) const { return m_angSnap[flag - 1]; }

private:
    void ShowInches();
    void TakeAngSnap();

    int m_dpi;
    int m_angSnapFlags[5] = {1, 0, 0, 0, 0};
    QCheckBox* m_angSnap[4];
    QLabel* m_sensInches;
    QLabel* m_snapInches;
    bool m_ready = false;
};
