// The program's side of the start-up figure: the program's own start, linked as the program is
// (none of the bench's libraries), that says so once its start's events are handled and leaves
// without the end's work.
#include "shell/AppRoot.h"
#include "shell/SorbelApp.h"

#include <QApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    CSorbelApp::StartFontConfig();
    QApplication app(argc, argv);
    SetUpProgram();
    CSorbelApp program;
    if (!program.InitInstance({}))
        return 1;
    QCoreApplication::processEvents();
    std::fputs("idle\n", stdout);
    std::fflush(stdout);
    _exit(0);
}
