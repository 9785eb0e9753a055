// Which help topic a window or control stands for, F1, and the context help mode in which the
// next click on a button or window opens that one's topic.
#pragma once

#include <QObject>

class QWidget;

// The help id of the widget: a command button's command, else the nearest enclosing page or
// dialog that names its help id (the "helpId" property, else a numeric object name of its
// window); the main window is 128.
int HelpIdOf(const QWidget* widget);

// While on, the next left click anywhere opens the topic of what it hit instead of acting on
// it; Escape or a right click ends the mode without help.
class RContextHelpMode : public QObject {
public:
    static void Start();
    static bool IsOn();
    static void Stop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
