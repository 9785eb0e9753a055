// The one place the system shows a message or asks a question. The program's window layer
// installs a shower at start-up; tests install a responder that records the text and answers.
#pragma once

#include "platform/wintypes.h"

#include <QString>

#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

struct RMsgBoxRequest {
    QString text;
    QString caption;
    UINT type = MB_OK;
    QWidget* parent = nullptr;
};

using RMsgBoxHandler = std::function<int(const RMsgBoxRequest&)>;

// Shows the message and returns the answer (IDOK, IDYES, IDNO, IDCANCEL, ...).
int RMessageBox(const QString& text, UINT type = MB_OK, const QString& caption = {},
                QWidget* parent = nullptr);

// The answer a box gives when nobody can answer: its default button.
int RMsgBoxDefaultAnswer(UINT type);

// Installed once by the window layer; without one, messages go to standard error.
void SetMessageBoxShower(RMsgBoxHandler shower);

// Takes precedence over the shower while set; returns the previous responder.
RMsgBoxHandler SetMessageBoxResponder(RMsgBoxHandler responder);

// Records every message shown during its lifetime and answers from a queue of answers
// (then with the default button).
class RMsgBoxRecorder {
public:
    RMsgBoxRecorder();
    ~RMsgBoxRecorder();
    RMsgBoxRecorder(const RMsgBoxRecorder&) = delete;
    RMsgBoxRecorder& operator=(const RMsgBoxRecorder&) = delete;

    void QueueAnswer(int answer);
    const std::vector<RMsgBoxRequest>& Requests() const { return m_requests; }
    QStringList Texts() const;
    void Clear() { m_requests.clear(); }

private:
    std::vector<RMsgBoxRequest> m_requests;
    std::vector<int> m_answers;
    RMsgBoxHandler m_previous;
};
