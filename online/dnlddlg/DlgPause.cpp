// The pause dialog and the timed pause.
#include "online/dnlddlg/DlgPause.h"

#include "foundation/MsgBox.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

std::optional<RPauseTime> ParsePauseTime(const QString& text, bool pm, const QDateTime& now, bool ask)
{
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && text[i].isSpace())
            ++i;
    };
    auto digits = [&](int& value, bool& any) {
        value = 0;
        any = false;
        while (i < text.size() && text[i].isDigit() && value < 10000) {
            value = value * 10 + text[i].digitValue();
            any = true;
            ++i;
        }
    };
    skipBlanks();
    int hours = 0, minutes = 0;
    bool anyHours = false, anyMinutes = false;
    digits(hours, anyHours);
    bool valid = anyHours && i < text.size() && text[i] == QLatin1Char(':');
    if (valid) {
        ++i;
        digits(minutes, anyMinutes);
        skipBlanks();
        valid = i == text.size() && hours >= 1 && hours <= 12 && minutes <= 59;
    }
    if (!valid) {
        if (ask)
            RMessageBox(QStringLiteral("Restart time must be specified as HH:MM from 1:00 to 12:59."), MB_OK | MB_ICONEXCLAMATION);
        return std::nullopt;
    }
    RPauseTime time;
    time.Text = QString::asprintf("%02d:%02d %s", hours, minutes, pm ? "PM" : "AM");
    time.Day = now.date().day();
    time.RestartMinute = minutes + 60 * ((hours == 12 ? 0 : hours) + (pm ? 12 : 0));
    const int current = now.time().hour() * 60 + now.time().minute();
    if (current < time.RestartMinute)
        return time;
    if (ask) {
        const QByteArray t = time.Text.toUtf8();
        if (RMessageBox(QString::asprintf("%s has passed today.  Wait until %s tomorrow?", t.constData(), t.constData()),
                        MB_YESNO | MB_ICONQUESTION) != IDYES)
            return std::nullopt;
    }
    time.Tomorrow = 1;
    return time;
}

int TimedPauseCheck(const RPauseTime& pause, const QDateTime& now)
{
    const int d = pause.RestartMinute - (now.time().hour() * 60 + now.time().minute());
    if (d <= 0 && (!pause.Tomorrow || now.date().day() != pause.Day))
        return 0;
    return d == 1 ? 1000 : 60000;
}

QString PausedUntilText(const RPauseTime& pause, const QDateTime& now)
{
    const int hour = pause.RestartMinute / 60;
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    const bool tomorrow = pause.Tomorrow && now.date().day() == pause.Day;
    return QString::asprintf("Paused until %02d:%02d %s %s", hour12, pause.RestartMinute % 60, hour < 12 ? "AM" : "PM",
                             tomorrow ? "tomorrow" : "today");
}

CDlgPause::CDlgPause(QWidget* parent, std::function<QDateTime()> now) : QDialog(parent), m_now(std::move(now))
{
    setObjectName(QStringLiteral("DlgPause"));
    setWindowTitle(QStringLiteral("Pause Downloading"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_manual = new QRadioButton(QStringLiteral("Until manually resumed"));
    m_manual->setObjectName(QStringLiteral("manual"));
    m_timed = new QRadioButton(QStringLiteral("Until time (HH:MM) :"));
    m_timed->setObjectName(QStringLiteral("timed"));
    m_text = new QLineEdit;
    m_text->setObjectName(QStringLiteral("time"));
    m_text->setMaxLength(5);
    m_am = new QRadioButton(QStringLiteral("AM"));
    m_am->setObjectName(QStringLiteral("am"));
    m_pm = new QRadioButton(QStringLiteral("PM"));
    m_pm->setObjectName(QStringLiteral("pm"));
    auto* modes = new QButtonGroup(this);
    modes->addButton(m_manual);
    modes->addButton(m_timed);
    auto* halves = new QButtonGroup(this);
    halves->addButton(m_am);
    halves->addButton(m_pm);
    grid->addWidget(m_manual, 0, 0, 1, 3);
    grid->addWidget(m_timed, 1, 0);
    grid->addWidget(m_text, 1, 1);
    grid->addWidget(m_am, 1, 2);
    grid->addWidget(m_pm, 1, 3);
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgPause::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgPause::reject);
    m_manual->setChecked(true);
    (m_now().time().hour() >= 12 ? m_pm : m_am)->setChecked(true);
    connect(m_manual, &QRadioButton::toggled, this, [this] { EnableTime(); });
    connect(m_timed, &QRadioButton::toggled, this, [this](bool on) {
        EnableTime();
        if (on)
            m_text->setFocus();
    });
    EnableTime();
}

void CDlgPause::EnableTime()
{
    const bool timed = m_timed->isChecked();
    m_text->setEnabled(timed);
    m_am->setEnabled(timed);
    m_pm->setEnabled(timed);
}

int CDlgPause::Mode() const { return m_timed->isChecked() ? 1 : 0; }

void CDlgPause::accept()
{
    if (Mode() == 1) {
        const std::optional<RPauseTime> time = ParsePauseTime(m_text->text(), m_pm->isChecked(), m_now(), true);
        if (!time) {
            m_text->setFocus();
            return;
        }
        m_time = *time;
    }
    QDialog::accept();
}
