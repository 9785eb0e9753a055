// The "Close-up" page of the preferences: what the crosshair magnifier shows and when.
#pragma once

#include "shell/PrefPage.h"

class CDlgPrefXHair : public CRPrefPage {
    Q_OBJECT
public:
    enum : int { Idd = 219 };
    explicit CDlgPrefXHair(QWidget* parent = nullptr);
};
