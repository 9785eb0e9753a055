// The main program.
#include "editing/editor/DwgDoxEd.h"
#include "editing/tools/WndToolStack.h"
#include "panels/bar/BarCPnl.h"
#include "shell/CmdMgrPanelsHost.h"
#include "shell/SorbelApp.h"
#include "shell/dwgwnd/ShellDwgWnd.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltrano"));
    QApplication::setOrganizationName(QStringLiteral("Veltrano"));
    // The main window's closing ends the program, after it asked what it needs to ask.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallShellDwgWnd();
    InstallCtrlPanels();
    // The document editor and the mouse tools come into the drawing windows through their hooks.
    InstallDoxEdWndHooks();
    InstallWndToolStack();
    InstallCmdMgrPanels();
    CSorbelApp program;
    return program.Run(QApplication::arguments().mid(1));
}
