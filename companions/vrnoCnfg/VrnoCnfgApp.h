// The server configuration program: its help and its window.
#pragma once

#include <QString>

class CVrnoCnfgApp {
public:
    enum Exit { Saved = 0, Cancelled = 1 };

    static QString HelpText();

    // Runs the window modally, then deletes the settings object; Saved when OK stored the
    // configuration.
    int InitInstance();
};
