// Password-prompt seam.
#include "foundation/PswdPrompt.h"

#include "foundation/ServiceSlot.h"

#include <mutex>

namespace {

// Sends a password request to the handler in force: the responder if one is set, else the dialog
// in the service slot. One lock guards both. The recorder installs itself as responder and puts
// the previous one back when destroyed, so nested recorders must end in reverse order.
std::mutex g_lock;
RPswdPromptHandler g_responder;

// The program's password dialog.
struct RPswdServices {
    RSlot<int(QString& password, QWidget* parent)> dialog{"RPswdServices.dialog"};
};

RSlot<int(QString& password, QWidget* parent)>& Shower() { return RSlotTableOf<RPswdServices>::Get().dialog; }

}  // namespace

int RPasswordPrompt(QString& password, QWidget* parent)
{
    // The handler is copied under the lock but called after it is released, so it may itself set a
    // responder without deadlocking on this non-recursive mutex.
    RPswdPromptHandler handler;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        handler = g_responder ? g_responder : static_cast<const RPswdPromptHandler&>(Shower());
    }
    if (!handler)
        return 0;
    QString typed;
    if (!handler(typed, parent))
        return 0;
    password = typed;
    return 1;
}

void SetPasswordPromptShower(RPswdPromptHandler shower)
{
    std::lock_guard<std::mutex> hold(g_lock);
    Shower() = std::move(shower);
}

RPswdPromptHandler SetPasswordPromptResponder(RPswdPromptHandler responder)
{
    std::lock_guard<std::mutex> hold(g_lock);
    RPswdPromptHandler previous = std::move(g_responder);
    g_responder = std::move(responder);
    return previous;
}

RPswdPromptRecorder::RPswdPromptRecorder()
{
    m_previous = SetPasswordPromptResponder([this](QString& password, QWidget*) {
        ++m_count;
        if (m_answers.empty())
            return 0;
        password = m_answers.front();
        m_answers.erase(m_answers.begin());
        return 1;
    });
}

RPswdPromptRecorder::~RPswdPromptRecorder() { SetPasswordPromptResponder(std::move(m_previous)); }
