// A user answering the database-server login dialogs of a test with the keyboard and the
// mouse, and the fresh server's state files.
#pragma once

#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>

// The fresh server's state file ("port", "password").
QString LoginStateFile(const char* name);

// What the user does in one showing of the login dialog.
struct RLoginAnswer {
    QString user;
    QString password;
    bool keep = false;
    bool cancel = false;
};

// Answers the login dialogs as they come up, one answer each, and notes what each showed; the
// first one's picture is saved to /tmp/vrno-dblogin.png.
class RLoginUser {
public:
    explicit RLoginUser(std::deque<RLoginAnswer> answers);

    int Shown() const { return m_shown; }
    const QStringList& UsersShown() const { return m_usersShown; }

private:
    void Answer();

    std::deque<RLoginAnswer> m_answers;
    QTimer m_timer;
    int m_shown = 0;
    QStringList m_usersShown;
};
