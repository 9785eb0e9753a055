// The command line of the companion programs: none but the help.
#pragma once

#include <QString>
#include <QStringList>

struct RCompanionCommand {
    bool help = false;
    // A bad argument: the text for standard error.
    QString error;
};

RCompanionCommand ParseCompanionArguments(const QString& program, const QStringList& arguments);
