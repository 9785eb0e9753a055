// The conversion program's command line: the help, and clear refusals of anything else.
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct RRun {
    int code = -1;
    QString out;
    QString err;
};

RRun RunProgram(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral(VRNO_DBCVT), arguments);
    RRun run;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    run.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

TEST(DbCvtProgramTest, HelpAndBadArguments)
{
    struct Case {
        QStringList arguments;
        int code;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {{QStringLiteral("--help")}, 0, "Usage: vrnoDBCvt [--help]", ""},
        {{QStringLiteral("-h")}, 0, "Exit codes: 0 the conversion completed", ""},
        {{QStringLiteral("--folder"), QStringLiteral("/tmp")}, 2, "",
         "vrnoDBCvt: unknown argument \"--folder\"\nvrnoDBCvt takes no arguments; try \"vrnoDBCvt --help\"."},
        {{QStringLiteral("--help"), QStringLiteral("extra")}, 2, "", "unknown argument \"extra\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const RRun run = RunProgram(c.arguments);
        EXPECT_EQ(run.code, c.code) << qPrintable(run.err);
        if (*c.out)
            EXPECT_TRUE(run.out.contains(QLatin1String(c.out))) << qPrintable(run.out);
        else
            EXPECT_TRUE(run.out.isEmpty()) << qPrintable(run.out);
        if (*c.err)
            EXPECT_TRUE(run.err.contains(QLatin1String(c.err))) << qPrintable(run.err);
        else
            EXPECT_TRUE(run.err.isEmpty()) << qPrintable(run.err);
    }
}


}  // namespace
