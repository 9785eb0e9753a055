// vrnoDBCvt: the database conversion program.
#include "companions/CompanionArgs.h"
#include "companions/vrnoDBCvt/vrnoDBCvtApp.h"

// Gives CompanionMain the help text and a callback that runs the application and returns its
// result.
int main(int argc, char** argv)
{
    return CompanionMain(argc, argv, QStringLiteral("vrnoDBCvt"), CvrnoDBCvtApp::HelpText(), [] {
        CvrnoDBCvtApp cvt;
        return cvt.InitInstance();
    });
}
