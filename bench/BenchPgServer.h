// The throwaway PostgreSQL cluster of a benchmark, started with the tests' script (its path in
// VRNO_PG_SCRIPT) on first use and stopped at exit.
#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <unistd.h>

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

    // Processor seconds of the cluster's server processes that have ended (sessions that
    // closed), from its main process's record; -1 when it cannot be read.
    double EndedSessionsCpuSeconds() const
    {
        QFile base(m_state + QStringLiteral("/base"));
        if (!base.open(QIODevice::ReadOnly))
            return -1;
        QFile pidFile(QString::fromLocal8Bit(base.readAll().trimmed()) + QStringLiteral("/main/postmaster.pid"));
        if (!pidFile.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray pid = pidFile.readLine().trimmed();
        QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        // The fields after the command's closing parenthesis; cutime and cstime are the 14th
        // and 15th of them.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 15)
            return -1;
        return double(fields[13].toLongLong() + fields[14].toLongLong()) / double(sysconf(_SC_CLK_TCK));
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
