// The "Printing" page of the preferences: line widths for the printer and the scale warning colour.
#pragma once

#include "shell/PrefPage.h"

class CDlgPrefPrt : public CRPrefPage {
    Q_OBJECT
public:
    enum : int { Idd = 244 };
    explicit CDlgPrefPrt(QWidget* parent = nullptr);
};
