// A worksheet window that a drawing window owns: a child object of the drawing window, found by
// its name, deletes the window (a window of its own, made without a parent) with it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

template <class W>
class RToolWndHolder : public QObject {
public:
    RToolWndHolder(QObject* parent, const QString& name) : QObject(parent) { setObjectName(name); }
    ~RToolWndHolder() override { delete wnd.data(); }

    static RToolWndHolder* Find(const QWidget* dwgWnd, const QString& name)
    {
        return dwgWnd ? dwgWnd->findChild<RToolWndHolder*>(name, Qt::FindDirectChildrenOnly) : nullptr;
    }
    // The holder of the drawing window, made when it has none.
    static RToolWndHolder& Of(QWidget& dwgWnd, const QString& name)
    {
        RToolWndHolder* holder = Find(&dwgWnd, name);
        return holder ? *holder : *new RToolWndHolder(&dwgWnd, name);
    }
    static W* FindWnd(const QWidget* dwgWnd, const QString& name)
    {
        RToolWndHolder* holder = Find(dwgWnd, name);
        return holder ? holder->wnd.data() : nullptr;
    }

    QPointer<W> wnd;
};
