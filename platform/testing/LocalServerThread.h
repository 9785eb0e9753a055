// The thread of a local test server: listens on a free port of 127.0.0.1 and hands each new
// connection to Serve on its own event loop, so that blocking clients run on the test thread.
#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <future>

namespace vrnotest {

class LocalServerThread : public QThread {
public:
    ~LocalServerThread() override { Stop(); }

    // Starts the thread; the port it listens on (0 when it could not listen).
    quint16 Start()
    {
        std::future<quint16> port = m_portPromise.get_future();
        start();
        m_port = port.get();
        return m_port;
    }
    // Ends the loop and waits for the thread; the owner calls it before its members go.
    void Stop()
    {
        quit();
        wait();
    }
    quint16 Port() const { return m_port; }

protected:
    // Runs on the server's thread; the socket is the thread's.
    virtual void Serve(QTcpSocket* socket) = 0;

private:
    void run() override
    {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            m_portPromise.set_value(0);
            return;
        }
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket* socket = server.nextPendingConnection())
                Serve(socket);
        });
        m_portPromise.set_value(server.serverPort());
        exec();
    }

    std::promise<quint16> m_portPromise;
    quint16 m_port = 0;
};

}  // namespace vrnotest
