// The "Look" page of the preferences: the opacity of measurements drawn over the drawing, rubber
// banding, the extension indicators, and the looks read at start-up (colours, bar size, ribbon
// and its buttons) with the offer to restart.
#pragma once

#include "shell/PrefPage.h"

class QCheckBox;
class QComboBox;

class CDlgPrefLook : public CRPrefPage {
    Q_OBJECT
public:
    enum : int { Idd = 362 };
    explicit CDlgPrefLook(QWidget* parent = nullptr);

    void LoadPrefs(CSbvPrefs& prefs) override;
    void SavePrefs(CSbvPrefs& prefs) override;

    // "Automatically restart the application when preferences are saved".
    bool GetRestart() const;
    QCheckBox* GetRestartBox() const { return m_restart; }

private:
    void OnStartupChanged();

    QCheckBox* m_restart;
};
