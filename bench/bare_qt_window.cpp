// The baseline of the start-up figure: a plain Qt program, loading none of the project's
// libraries, that shows a main window and says so once its start's events are handled. With
// `--text` the window shows one menu and a status text: the least a window with words costs.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    const bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Veltrano"));
    if (text) {
        window.menuBar()->addMenu(QStringLiteral("&File"));
        window.statusBar()->showMessage(QStringLiteral("Ready"));
    }
    window.showMaximized();
    QCoreApplication::processEvents();
    std::fputs("idle\n", stdout);
    std::fflush(stdout);
    _exit(0);
}
