// Message-box seam.
#include "foundation/MsgBox.h"

#include "foundation/ServiceSlot.h"

#include <QStringList>

#include <cstdio>
#include <mutex>

namespace {

// The program's message window; a test's responder answers before it.
struct RMsgBoxServices {
    RSlot<int(const RMsgBoxRequest& request)> shower{"RMsgBoxServices.shower"};
};

// Guards the responder and the shower slot alike.
std::mutex g_lock;
RMsgBoxHandler g_responder;

RSlot<int(const RMsgBoxRequest& request)>& Shower() { return RSlotTableOf<RMsgBoxServices>::Get().shower; }

}  // namespace

int RMsgBoxDefaultAnswer(UINT type)
{
    // Rows follow the box type, columns the default button. A box with fewer than three buttons
    // repeats its last one.
    static const int first[][3] = {
        {IDOK, IDOK, IDOK},          // MB_OK
        {IDOK, IDCANCEL, IDCANCEL},  // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL},
        {IDYES, IDNO, IDNO},
        {IDRETRY, IDCANCEL, IDCANCEL},
    };
    UINT kind = type & MB_TYPEMASK;
    // Types beyond the table are answered like a plain OK box, which keeps the row index in range.
    if (kind > MB_RETRYCANCEL)
        kind = MB_OK;
    // MB_YESNO with MB_DEFBUTTON2 has 0x100 here, giving column 1 and so IDNO. A fourth default
    // button has no column and falls back to the first.
    const UINT button = (type & MB_DEFMASK) >> 8;
    return first[kind][button > 2 ? 0 : button];
}

int RMessageBox(const QString& text, UINT type, const QString& caption, QWidget* parent)
{
    // Copied under the lock but called without it, since a box may stay open for long and its
    // handler may show another or change the handlers.
    RMsgBoxHandler handler;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        handler = g_responder ? g_responder : static_cast<const RMsgBoxHandler&>(Shower());
    }
    const RMsgBoxRequest request{text, caption, type, parent};
    if (handler)
        return handler(request);
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    return RMsgBoxDefaultAnswer(type);
}

void SetMessageBoxShower(RMsgBoxHandler shower)
{
    std::lock_guard<std::mutex> hold(g_lock);
    Shower() = std::move(shower);
}

RMsgBoxHandler SetMessageBoxResponder(RMsgBoxHandler responder)
{
    std::lock_guard<std::mutex> hold(g_lock);
    RMsgBoxHandler previous = std::move(g_responder);
    g_responder = std::move(responder);
    return previous;
}

RMsgBoxRecorder::RMsgBoxRecorder()
{
    // The responder holds this object's address, which is why the recorder cannot be copied.
    // Nested recorders must end in reverse order, as each puts back the responder it found.
    m_previous = SetMessageBoxResponder([this](const RMsgBoxRequest& request) {
        m_requests.push_back(request);
        if (!m_answers.empty()) {
            // Answers leave in the order they were queued.
            const int answer = m_answers.front();
            m_answers.erase(m_answers.begin());
            return answer;
        }
        return RMsgBoxDefaultAnswer(request.type);
    });
}

RMsgBoxRecorder::~RMsgBoxRecorder() { SetMessageBoxResponder(std::move(m_previous)); }

void RMsgBoxRecorder::QueueAnswer(int answer) { m_answers.push_back(answer); }

QStringList RMsgBoxRecorder::Texts() const
{
    QStringList texts;
    for (const RMsgBoxRequest& r : m_requests)
        texts.append(r.text);
    return texts;
}
