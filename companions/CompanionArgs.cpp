// Reading the companion programs' command line and starting them.
#include "companions/CompanionArgs.h"

#include "foundation/widgets/MsgBoxShow.h"

#include <QApplication>

#include <cstdio>

// Turns a companion program's arguments into a help request, an error or a plain start, and acts
// on the result. Parsing stops at the first unknown argument but keeps a help flag already seen;
// CompanionMain tests the error first, so "--help x" ends with the bad-argument code and prints no
// help.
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

int CompanionMain(int argc, char** argv, const QString& program, const QString& help,
                  const std::function<int()>& run)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const RCompanionCommand command = ParseCompanionArguments(program, arguments);
    if (!command.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(command.error));
        return kCompanionBadArguments;
    }
    if (command.help) {
        std::fputs(qPrintable(help), stdout);
        return 0;
    }
    // Created only after both early returns, so the help and the error text need no display.
    QApplication app(argc, argv);
    InstallWidgetMessageBox();
    return run();
}
