// "Pause Downloading": until resumed or until a clock time, and the clock arithmetic of a timed
// pause.
#pragma once

#include <QDateTime>
#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;
class QRadioButton;

struct RPauseTime {
    int RestartMinute = 0;  // minutes after midnight
    int Day = 0;            // the day of the month the pause was set on
    int Tomorrow = 0;
    QString Text;           // "%02d:%02d AM"
};

// "HH:MM" from 1:00 to 12:59 with the half of the day; none when invalid (said when asking)
// or when the user did not want to wait for tomorrow.
std::optional<RPauseTime> ParsePauseTime(const QString& text, bool pm, const QDateTime& now, bool ask);
// 0 when the pause ends now, else the milliseconds to the next check.
int TimedPauseCheck(const RPauseTime& pause, const QDateTime& now);
// "Paused until %02d:%02d %s %s".
QString PausedUntilText(const RPauseTime& pause, const QDateTime& now);

class CDlgPause : public QDialog {
public:
    // The clock is the queue's, so that the restart time and the timer agree.
    explicit CDlgPause(QWidget* parent = nullptr,
                       std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); });

    void accept() override;
    // 0 until manually resumed, 1 until the time.
    int Mode() const;
    const RPauseTime& Time() const { return m_time; }

private:
    void EnableTime();

    QRadioButton* m_manual;
    QRadioButton* m_timed;
    QLineEdit* m_text;
    QRadioButton* m_am;
    QRadioButton* m_pm;
    RPauseTime m_time;
    std::function<QDateTime()> m_now;
};
