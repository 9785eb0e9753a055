// The command line of the companion programs (none but the help) and their common start.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct RCompanionCommand {
    bool help = false;
    // A bad argument: the text for standard error.
    QString error;
};

// The exit code of a bad argument.
constexpr int kCompanionBadArguments = 2;

RCompanionCommand ParseCompanionArguments(const QString& program, const QStringList& arguments);

// The program's main: a bad argument goes to standard error (exit 2), the help to standard
// output (exit 0); else the application with the system's message boxes runs the window and
// gives the exit code.
int CompanionMain(int argc, char** argv, const QString& program, const QString& help,
                  const std::function<int()>& run);
