// Choosing a command of a context menu that is about to open, with the keys a user presses:
// the arrow into a sub-menu of the given title, Return on the command.
#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStringList>
#include <QTest>
#include <QTimer>

// Walks the open popups from the next event loop on until the command ran; an empty title
// stands for no sub-menu. The entries of the menu the command is in go to shown when given.
inline void WhenPopupShowsChoose(const QString& subTitle, int command, QStringList* shown = nullptr)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, subTitle, command, shown] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup)
            return;
        for (QAction* a : popup->actions()) {
            if (shown && a->data().toInt() == command && !a->menu()) {
                shown->clear();
                for (const QAction* entry : popup->actions())
                    *shown << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
            }
            if (a->data().toInt() == command && a->isEnabled() && !a->menu()) {
                timer->stop();
                timer->deleteLater();
                popup->setActiveAction(a);
                QTest::keyClick(popup, Qt::Key_Return);
                return;
            }
            if (a->menu() && !subTitle.isEmpty() && a->text() == subTitle && popup->activeAction() != a) {
                popup->setActiveAction(a);
                QTest::keyClick(popup, Qt::Key_Right);
                return;
            }
        }
    });
    timer->start(20);
}
