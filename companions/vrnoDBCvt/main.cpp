// vrnoDBCvt: the database conversion program.
#include "companions/CompanionArgs.h"
#include "companions/vrnoDBCvt/vrnoDBCvtApp.h"
#include "foundation/widgets/MsgBoxShow.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const RCompanionCommand command = ParseCompanionArguments(QStringLiteral("vrnoDBCvt"), arguments);
    if (!command.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(command.error));
        return CvrnoDBCvtApp::BadArguments;
    }
    if (command.help) {
        std::fputs(qPrintable(CvrnoDBCvtApp::HelpText()), stdout);
        return CvrnoDBCvtApp::Completed;
    }
    QApplication app(argc, argv);
    InstallWidgetMessageBox();
    CvrnoDBCvtApp cvt;
    return cvt.InitInstance();
}
