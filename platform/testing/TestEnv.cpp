// Per-process test environment.
#include "platform/testing/TestEnv.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

namespace vrnotest {

// Gives tests their folders and files under the process's root, and drives dialogs, menus and
// widgets as a user would. The root is set by the test main before any case runs. Modal dialogs
// block their caller, so a responder is armed beforehand: a timer that polls from the dialog's own
// event loop, acts once and ends. Armed timers are listed so that those left over can be ended
// after the case.
extern QString g_testRoot;

QString TestRoot() { return g_testRoot; }

QString MakeTempFolder(const QString& hint)
{
    static std::atomic<int> counter{0};
    // The counter is shared by all hints: "shot" then "dir" give shot-1 and dir-2.
    const QString path = QStringLiteral("%1/tmp/%2-%3").arg(g_testRoot, hint).arg(++counter);
    QDir().mkpath(path);
    return path;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    // A file that can't be opened and an empty one both give empty bytes.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QStringList ListTree(const QString& folder)
{
    QStringList entries;
    // Hidden and System bring in dot files and broken links too.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        entries << QDir(folder).relativeFilePath(it.filePath()) + QLatin1Char(' ') +
                       QString::number(it.fileInfo().isDir() ? 0 : it.fileInfo().size());
    }
    entries.sort();
    return entries;
}

namespace {

// Responders armed by the running case that have not met their dialog yet.
QList<QPointer<QTimer>>& PendingResponders()
{
    // A QPointer turns null when its timer is deleted, so responders that have fired need not be
    // taken off the list.
    static QList<QPointer<QTimer>> pending;
    return pending;
}

}  // namespace

int EndPendingResponders()
{
    int ended = 0;
    for (const QPointer<QTimer>& timer : PendingResponders()) {
        // An inactive timer has met its dialog and already awaits its own deletion, so it is not
        // counted.
        if (timer && timer->isActive()) {
            ++ended;
            delete timer;
        }
    }
    PendingResponders().clear();
    return ended;
}

void WhenModalShows(std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    PendingResponders() << timer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // The modal widget is asked for first, so a popup open over a dialog is not the one handed
        // to act.
        QWidget* shown = QApplication::activeModalWidget();
        if (!shown)
            shown = QApplication::activePopupWidget();
        if (!shown)
            return;
        // Stopped before act, which may run an event loop where the timer would fire again. The
        // deletion is deferred because the running lambda belongs to the timer's connection.
        timer->stop();
        timer->deleteLater();
        act(shown);
    });
    timer->start(10);
}

void WhenMenuShows(int command)
{
    auto* timer = new QTimer;
    PendingResponders() << timer;
    QObject::connect(timer, &QTimer::timeout, [timer, command] {
        // Asks for the popup alone, so a modal dialog beneath doesn't hide the menu; a popup that
        // is no menu leaves the timer waiting.
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup)
            return;
        timer->stop();
        timer->deleteLater();
        for (QAction* a : popup->actions()) {
            // An entry without data reads as 0; if several match, the last one becomes active.
            if (a->data().toInt() == command)
                popup->setActiveAction(a);
        }
        QTest::keyClick(popup, Qt::Key_Return);
    });
    timer->start(10);
}

void ChooseFile(QFileDialog& dlg, const QString& path)
{
    dlg.selectFile(path);
    if (auto* name = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(path);
    // QFileDialog makes accept protected, so it is called through QDialog, where it is public;
    // being virtual, the file dialog's own version still runs.
    static_cast<QDialog&>(dlg).accept();
}

void AnswerFileDialog(const QString& path)
{
    WhenModalShows([path](QWidget* shown) {
        auto* dlg = qobject_cast<QFileDialog*>(shown);
        if (!dlg) {
            // The responder is spent by now, and the unexpected widget stays open.
            qWarning("a file dialog was expected, %s showed", shown->metaObject()->className());
            return;
        }
        if (path.isEmpty())
            dlg->reject();
        else
            ChooseFile(*dlg, path);
    });
}

QStringList ListTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

void PickInCombo(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text);
    // A failed ASSERT returns from this function only, so the caller's case runs on.
    ASSERT_GE(index, 0) << qPrintable(text);
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    // The list ignores the release of the click that opened it for a double-click interval.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // visualRect is in the viewport's coordinates, so the click goes to the viewport and not to
    // the view.
    const QRect item = view->visualRect(combo->model()->index(index, 0));
    // On a loaded machine the first click can still fall in that interval: click again while
    // the list stays open.
    for (int attempt = 0; attempt < 3 && view->window()->isVisible(); ++attempt) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        // Returns as soon as the list closes; three tries wait about 6 seconds at most.
        QTest::qWaitFor([&] { return !view->window()->isVisible(); }, 2000);
    }
    EXPECT_FALSE(view->window()->isVisible()) << qPrintable(text);
}

void ClickRadio(QRadioButton* radio, Qt::KeyboardModifiers keys)
{
    QStyleOptionButton option;
    option.initFrom(radio);
    // The style says where the indicator lies, so the click lands on it even when the widget is
    // much wider than its text.
    const QRect indicator = radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio);
    QTest::mouseClick(radio, Qt::LeftButton, keys, indicator.center());
}

}  // namespace vrnotest

// Kept outside the namespace because GoogleTest finds it by argument-dependent lookup, and QString
// is a global type.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
