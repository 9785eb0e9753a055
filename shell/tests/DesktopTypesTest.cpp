// The program's file types on the desktop: the entry passes the desktop's own check, the
// desktop tells a project file's type and names this program for it, and removal takes out
// only what the program wrote.
#include "platform/testing/TestEnv.h"
#include "shell/DesktopTypes.h"
#include "shell/tests/ShellEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace {

class DesktopTypesTest : public ShellTest {
protected:
    // The tool's output, as a desktop session runs it (a GNOME session asks GLib for types).
    static QString Run(const QString& tool, const QStringList& args, int* exitCode = nullptr)
    {
        // The desktop name is set in a copy of the environment that only the child process gets;
        // the test's own environment stays as it is.
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
        process.setProcessEnvironment(env);
        process.start(tool, args);
        // A tool that cannot start or runs longer than 30 seconds fails the check, but the test
        // goes on with whatever output there is.
        EXPECT_TRUE(process.waitForFinished(30000)) << tool.toStdString();
        if (exitCode)
            *exitCode = process.exitCode();
        // Both streams are joined, so a complaint on the error stream also spoils a comparison;
        // trimming drops the line end that the tools print.
        return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()).trimmed();
    }
    static QString MimeApps()
    {
        // A list that does not exist reads as empty text.
        QFile file(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                   QStringLiteral("/mimeapps.list"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(DesktopTypesTest, TheDesktopKnowsTheTypesAndRemovalLeavesOtherProgramsDefaults)
{
    // Both tools come from the system, so a machine without them skips the test instead of failing
    // it.
    if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        GTEST_SKIP() << "the desktop's tools are not installed";
    const QString mimeApps =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/mimeapps.list");
    // Another program's default is put in place first; at the end the list must match this text
    // exactly.
    ASSERT_TRUE(vrnotest::WriteFile(mimeApps, "[Default Applications]\ntext/plain=editor.desktop\n"));
    // A program path with a blank and a quote still makes one argument.
    QString error;
    ASSERT_TRUE(RegisterDesktopTypes(QStringLiteral("/opt/Vel trano/bin/\"Veltrano\""), &error))
        << error.toStdString();

    int code = -1;
    // The entry must pass without even a warning, so the output has to be empty as well as the
    // exit code 0.
    const QString check = Run(QStringLiteral("desktop-file-validate"), {DesktopEntryPath()}, &code);
    EXPECT_EQ(code, 0) << check.toStdString();
    EXPECT_TRUE(check.isEmpty()) << check.toStdString();
    QFile entry(DesktopEntryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // The file holds two backslashes before each inner quote. The desktop entry rules undo escapes
    // twice: reading the string turns two backslashes into one, then reading the quoted argument
    // turns backslash and quote into a plain quote. The outer quotes keep the blank inside one
    // argument, and %f stands for the file to open.
    EXPECT_TRUE(entry.readAll().contains("Exec=\"/opt/Vel trano/bin/\\\\\"Veltrano\\\\\"\" %f\n"));

    const QString folder = vrnotest::MakeTempFolder(QStringLiteral("files"));
    int count = 0;
    const RDesktopType* types = DesktopTypes(&count);
    ASSERT_EQ(count, 8);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(types[i].ext);
        const QString file = folder + QStringLiteral("/Mall") + QLatin1String(types[i].ext);
        // All the files have the same content, so only the extension can tell their types apart.
        // They must really exist, because the tool refuses to give the type of a missing file.
        ASSERT_TRUE(vrnotest::WriteFile(file, "Project{ }\n"));
        EXPECT_EQ(Run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("filetype"), file}),
                  QLatin1String(types[i].mimeType));
        EXPECT_EQ(Run(QStringLiteral("xdg-mime"),
                      {QStringLiteral("query"), QStringLiteral("default"), QLatin1String(types[i].mimeType)}),
                  QStringLiteral("veltrano.desktop"));
    }
    // Registering again changes nothing.
    const QString listed = MimeApps();
    // The error text is optional. An unchanged list shows that a second run adds no duplicate
    // entries.
    ASSERT_TRUE(RegisterDesktopTypes(QStringLiteral("/opt/Vel trano/bin/\"Veltrano\"")));
    EXPECT_EQ(MimeApps(), listed);

    // Removal deletes the entry and the type package and takes this program's lines out of the
    // shared list, leaving the seeded section and its line.
    ASSERT_TRUE(UnregisterDesktopTypes(&error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(DesktopEntryPath()));
    EXPECT_FALSE(QFileInfo::exists(MimePackagePath()));
    EXPECT_EQ(MimeApps(), "[Default Applications]\ntext/plain=editor.desktop\n");
    // The file itself is still there, only its type is no longer known. What the desktop answers
    // instead depends on the machine, so the check just rules out the old type.
    EXPECT_NE(Run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("filetype"),
                                               folder + QStringLiteral("/Mall.tpx")}),
              QStringLiteral("application/x-veltrano-tpx"));
}

}  // namespace
