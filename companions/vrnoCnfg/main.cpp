// VrnoCnfg: the server configuration program.
#include "companions/CompanionArgs.h"
#include "companions/vrnoCnfg/VrnoCnfgApp.h"
#include "foundation/widgets/MsgBoxShow.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const RCompanionCommand command = ParseCompanionArguments(QStringLiteral("VrnoCnfg"), arguments);
    if (!command.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(command.error));
        return CVrnoCnfgApp::BadArguments;
    }
    if (command.help) {
        std::fputs(qPrintable(CVrnoCnfgApp::HelpText()), stdout);
        return CVrnoCnfgApp::Saved;
    }
    QApplication app(argc, argv);
    InstallWidgetMessageBox();
    CVrnoCnfgApp cnfg;
    return cnfg.InitInstance();
}
