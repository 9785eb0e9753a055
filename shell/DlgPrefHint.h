// The "Hints" page of the preferences: one box per hint window, ticked to show it.
#pragma once

#include "shell/PrefPage.h"

class CDlgPrefHint : public CRPrefPage {
    Q_OBJECT
public:
    enum : int { Idd = 365 };
    explicit CDlgPrefHint(QWidget* parent = nullptr);
};
