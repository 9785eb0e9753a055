// The baseline of the start-up figure: a plain Qt program, loading none of the project's
// libraries, that shows a main window and says so once its start's events are handled.
#include <QApplication>
#include <QMainWindow>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Veltrano"));
    window.showMaximized();
    QCoreApplication::processEvents();
    std::fputs("idle\n", stdout);
    std::fflush(stdout);
    _exit(0);
}
