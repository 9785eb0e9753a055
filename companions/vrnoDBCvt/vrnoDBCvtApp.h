// The conversion program: its help, the engine for local files, and its window.
#pragma once

#include <QString>


class CvrnoDBCvtApp {
public:
    // The exit codes of the program.
    enum Exit { Completed = 0, NotCompleted = 1 };

    static QString HelpText();

    // Runs the window modally over the databases in the data folder (none: the program's own
    // folder), with the settings object made and the engine started for local files; then
    // stops the engine and deletes the settings object. Completed when the conversion ran
    // to its end.
    int InitInstance(const QString& dataFolder = {});
};

// Starts the engine for local files only; "Could not initialize CTree (%d)" and false when it
// cannot.
bool StartLocalCTree();
