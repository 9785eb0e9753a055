// The main program.
#include "shell/AppRoot.h"
#include "shell/SorbelApp.h"

#include <QApplication>

// Starts the font configuration before QApplication exists, then hands the arguments after the
// program name to Run, whose result becomes the exit code.
int main(int argc, char** argv)
{
    CSorbelApp::StartFontConfig();
    QApplication app(argc, argv);
    SetUpProgram();
    CSorbelApp program;
    return program.Run(QApplication::arguments().mid(1));
}
