// The password prompt: the one way the system asks the user for a password. The program's
// window layer installs the dialog at start-up; tests install a responder that answers.
#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

// 1 with the typed text in password (empty when nothing was typed), 0 when cancelled.
using RPswdPromptHandler = std::function<int(QString& password, QWidget* parent)>;

// Asks for a password; 1 with it, 0 when the user cancelled (the output is untouched then).
// Without a dialog or a responder nobody can answer, which counts as cancelled.
int RPasswordPrompt(QString& password, QWidget* parent = nullptr);

void SetPasswordPromptShower(RPswdPromptHandler shower);
// Takes precedence over the shower while set; returns the previous responder.
RPswdPromptHandler SetPasswordPromptResponder(RPswdPromptHandler responder);

// Answers every prompt during its lifetime from a queue of typed texts, then cancels; counts
// the prompts.
class RPswdPromptRecorder {
public:
    RPswdPromptRecorder();
    ~RPswdPromptRecorder();
    RPswdPromptRecorder(const RPswdPromptRecorder&) = delete;
    RPswdPromptRecorder& operator=(const RPswdPromptRecorder&) = delete;

    void QueueAnswer(const QString& password) { m_answers.push_back(password); }
    int Count() const { return m_count; }

private:
    std::vector<QString> m_answers;
    int m_count = 0;
    RPswdPromptHandler m_previous;
};
