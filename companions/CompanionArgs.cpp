// Reading the companion programs' command line.
#include "companions/CompanionArgs.h"

RCompanionCommand ParseCompanionArguments(const QString& program, const QStringList& arguments)
{
    RCompanionCommand command;
    for (const QString& a : arguments) {
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            command.help = true;
            continue;
        }
        command.error = QStringLiteral("%1: unknown argument \"%2\"\n%1 takes no arguments; try \"%1 --help\".")
                            .arg(program, a);
        break;
    }
    return command;
}
