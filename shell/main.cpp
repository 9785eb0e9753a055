// The main program.
#include "shell/AppRoot.h"
#include "shell/SorbelApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltrano"));
    QApplication::setOrganizationName(QStringLiteral("Veltrano"));
    // The main window's closing ends the program, after it asked what it needs to ask.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallAppServices();
    CSorbelApp program;
    return program.Run(QApplication::arguments().mid(1));
}
