// The "Points" page of the preferences: point editing and line crawl.
#pragma once

#include "shell/PrefPage.h"

class CDlgPrefPoints : public CRPrefPage {
    Q_OBJECT
public:
    enum : int { Idd = 495 };
    explicit CDlgPrefPoints(QWidget* parent = nullptr);
};
