// VrnoCnfg: the server configuration program.
#include "companions/CompanionArgs.h"
#include "companions/vrnoCnfg/VrnoCnfgApp.h"

// Passes the arguments and help text to CompanionMain, with a callback that runs the window.
int main(int argc, char** argv)
{
    return CompanionMain(argc, argv, QStringLiteral("VrnoCnfg"), CVrnoCnfgApp::HelpText(), [] {
        CVrnoCnfgApp cnfg;
        return cnfg.InitInstance();
    });
}
