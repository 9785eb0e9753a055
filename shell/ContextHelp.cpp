// Help ids of windows and controls, and the context help mode.
#include "shell/ContextHelp.h"

#include "foundation/HelpTopic.h"
#include "platform/ui/RibbonWidgets.h"
#include "shell/MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>

#include <memory>

namespace {

constexpr int kMainWindowHelpId = 128;

// Holds the one instance of the mode; null means that the mode is off.
std::unique_ptr<RContextHelpMode>& Mode()
{
    static std::unique_ptr<RContextHelpMode> mode;
    return mode;
}

// Returns 0 for a widget without a command, and also for a tool button whose action data does not
// convert to a number.
int CommandOf(const QWidget* widget)
{
    if (const auto* ribbon = dynamic_cast<const RRibbonButton*>(widget))
        return int(ribbon->GetCmdID());
    if (const auto* button = qobject_cast<const QToolButton*>(widget); button && button->defaultAction())
        return button->defaultAction()->data().toInt();
    return 0;
}

}  // namespace

int HelpIdOf(const QWidget* widget)
{
    if (const int cmd = CommandOf(widget))
        return cmd;
    // The nearest widget with a positive "helpId" wins. At the window the climb ends: a dialog
    // with the object name "140" gives 140, while one without a number gets the main window's
    // topic.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        bool ok = false;
        if (const int id = w->property("helpId").toInt(&ok); ok && id > 0)
            return id;
        if (w->isWindow()) {
            if (qobject_cast<const CMainFrame*>(w))
                return kMainWindowHelpId;
            if (const int id = w->objectName().toInt(&ok); ok && id > 0)
                return id;
            break;
        }
    }
    return kMainWindowHelpId;
}

void RContextHelpMode::Start()
{
    if (Mode())
        return;
    Mode() = std::make_unique<RContextHelpMode>();
    // A filter on the application object sees events before their receivers do, which lets one
    // click on an arbitrary widget be caught.
    qApp->installEventFilter(Mode().get());
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
}

bool RContextHelpMode::IsOn() { return Mode() != nullptr; }

void RContextHelpMode::Stop()
{
    if (!Mode())
        return;
    // Balances the cursor set in Start; the tests on Mode in both keep the pair matched.
    QApplication::restoreOverrideCursor();
    // It filters nothing more at once (the release of the click that ended it reaches a widget
    // that saw no press, which ignores it); the filter may be the caller, so it goes once the
    // event is done.
    RContextHelpMode* mode = Mode().release();
    qApp->removeEventFilter(mode);
    mode->deleteLater();
}

bool RContextHelpMode::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // Qt also sends the press to the native window object, which is no widget; it is let
        // through so that the widget's own press follows.
        if (!widget)
            return false;
        const bool help = press->button() == Qt::LeftButton;
        const int id = HelpIdOf(widget);
        // The mode ends before the topic opens, so the help window gets the normal cursor and
        // normal clicks.
        Stop();
        if (help)
            ShowHelpTopic(id);
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // Swallowed for widgets while the mode is on, so that none of them acts on half a click.
        return qobject_cast<QWidget*>(watched) != nullptr;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            Stop();
            return true;
        }
        return false;
    default:
        return false;
    }
}
