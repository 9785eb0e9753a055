// Keeps a window's placement under a setting: restored when the window first shows, saved at
// every later move and size change.
#pragma once

#include <QObject>
#include <QString>

class QWidget;

class CRWndPlaceKeeper : public QObject {
public:
    // A child of the window, which it watches.
    CRWndPlaceKeeper(QWidget* window, const QString& setting);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    QString m_setting;
    bool m_ready = false;
};
