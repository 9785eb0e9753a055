// A stand-in main program window for the libraries' hosts: a protocol server listening under
// the main window's name on a thread of its own, recording what it receives.
#pragma once

#include "platform/ipc/IpcChannel.h"

#include <QMutex>
#include <QThread>

#include <atomic>
#include <vector>

// A protocol server on a thread of its own, so that the host's blocking calls can be answered.
class RServerThread : public QThread {
public:
    RServerThread(const QString& name, DWORD replyCode = 0, QByteArray reply = {})
        : m_name(name), m_replyCode(replyCode), m_reply(std::move(reply))
    {
        start();
        while (!m_ready)
            QThread::msleep(5);
    }
    ~RServerThread() override
    {
        quit();
        wait();
    }
    bool Listening() const { return m_listening; }
    std::vector<RIpcMessage> Messages()
    {
        QMutexLocker hold(&m_lock);
        return m_messages;
    }

protected:
    void run() override
    {
        RIpcServer server;
        m_listening = server.Listen(m_name);
        server.SetHandler([&](const RIpcMessage& m) {
            {
                QMutexLocker hold(&m_lock);
                m_messages.push_back(m);
            }
            // A grab request is answered on its own connection, as the main program does.
            if (m.code == 3400 && m_replyCode)
                server.Send(m.connection, m_replyCode, m_reply);
        });
        m_ready = true;
        exec();
    }

private:
    QString m_name;
    DWORD m_replyCode;
    QByteArray m_reply;
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_listening{false};
    QMutex m_lock;
    std::vector<RIpcMessage> m_messages;
};

