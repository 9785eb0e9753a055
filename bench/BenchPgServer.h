// The throwaway PostgreSQL cluster of a benchmark, started with the tests' script (its path in
// VRNO_PG_SCRIPT) on first use and stopped at exit.
#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace bench {

// The throwaway cluster: started on first use, stopped at exit.
class CRBenchServer {
public:
    ~CRBenchServer()
    {
        if (m_started)
            Script(QStringLiteral("stop"));
    }
    int Port()
    {
        if (!m_tried) {
            m_tried = true;
            m_state = m_dir.path() + QStringLiteral("/pg");
            m_started = Script(QStringLiteral("start"));
        }
        if (!m_started)
            return 0;
        QFile f(m_state + QStringLiteral("/main.port"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : 0;
    }

private:
    bool Script(const QString& command)
    {
        QProcess p;
        p.start(QStringLiteral("bash"), {QStringLiteral(VRNO_PG_SCRIPT), command, m_state});
        return p.waitForFinished(120000) && p.exitCode() == 0;
    }

    QTemporaryDir m_dir;
    bool m_tried = false;
    bool m_started = false;
    QString m_state;
};

}  // namespace bench
