// Log sets: line prefixes, counts, the shown file and its removal at exit.
#include "foundation/LogSet.h"

#include "foundation/DesktopOpen.h"
#include "foundation/PathFns.h"
#include "platform/testing/TestEnv.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <thread>

namespace {

// Records what would have been opened, and the file's text at that moment.
class FakeViewer {
public:
    FakeViewer()
    {
        // The lambda holds this object's address, so the viewer must stay where it is while
        // installed. The opener it replaces is kept for the destructor.
        m_previous = SetDesktopOpener([this](const QUrl& url) {
            urls.push_back(url);
            // Read during the call, so the test sees what a real viewer would have found in the
            // file when asked to open it.
            texts.push_back(vrnotest::ReadFile(url.toLocalFile()));
            return answer;
        });
    }
    // Without this the installed lambda would outlive the object it points to.
    ~FakeViewer() { SetDesktopOpener(m_previous); }

    std::vector<QUrl> urls;
    std::vector<QByteArray> texts;
    bool answer = true;

private:
    RDesktopOpener m_previous;
};

}  // namespace

TEST(LogSet, LinesAreAlignedByNineCharacterKindPrefixes)
{
    CRLogSet log;
    log.AddWarning(QStringLiteral("Drawing not found"));
    log.AddErrorF("Unable to read \"%s\" (%d)", "a.tif", 5);
    log.AddInfoF("%d drawings imported", 3);
    log.Add(CRLogSet::Info, QString::fromUtf8("Pl\xC3\xA4ne"));
    // Each prefix takes nine characters: "Warning: " has one space after the colon, "Error:   "
    // has three, and information lines get nine spaces, so the texts start in the same column.
    EXPECT_EQ(log.Format(false), QByteArray("Warning: Drawing not found\n"
                                            "Error:   Unable to read \"a.tif\" (5)\n"
                                            "         3 drawings imported\n"
                                            "         Pl\xC3\xA4ne\n"));
    EXPECT_EQ(CRLogSet().Format(true), QByteArray());
}

TEST(LogSet, CountsErrorsAndWarnings)
{
    CRLogSet log;
    log.AddError(QStringLiteral("a"));
    log.AddWarningF("%s", "b");
    log.AddErrorF("%s", "c");
    log.AddInfo(QStringLiteral("d"));
    int warnings = -1;
    // Errors are the return value and warnings go out through the optional pointer; the
    // information line counts in neither.
    EXPECT_EQ(log.CountErrors(&warnings), 2);
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(log.CountErrors(), 2);
    log.Clear();
    EXPECT_EQ(log.CountErrors(&warnings), 0);
    EXPECT_EQ(warnings, 0);
}

TEST(LogSet, TimesAreThoseOfTheLinesNotOfTheShowing)
{
    CRLogSet log;
    log.AddInfo(QStringLiteral("first"));
    const qint64 firstTime = log.Lines()[0].time;
    // Line times are whole seconds, so this waits up to a second for the clock to move on.
    // Otherwise both lines could carry the same time and the test would prove nothing.
    while (QDateTime::currentSecsSinceEpoch() == firstTime)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    log.AddError(QStringLiteral("second"));
    const auto stamp = [](qint64 t) {
        return QDateTime::fromSecsSinceEpoch(t).toString(QStringLiteral("HH:mm:ss ")).toUtf8();
    };
    EXPECT_NE(log.Lines()[1].time, firstTime);
    // The time goes in front of the kind prefix, and each line keeps its own.
    EXPECT_EQ(log.Format(true), stamp(firstTime) + "         first\n" + stamp(log.Lines()[1].time)
                                    + "Error:   second\n");
}

TEST(LogSet, ShowWritesAPrivateTextFileAndOpensIt)
{
    FakeViewer viewer;
    CRLogSet log;
    log.AddWarning(QStringLiteral("w"));
    ASSERT_TRUE(log.Show(false));
    ASSERT_EQ(viewer.urls.size(), 1u);
    const QString path = viewer.urls[0].toLocalFile();
    EXPECT_TRUE(path.startsWith(GetUserTempFolder() + QStringLiteral("/Pub"))) << path.toStdString();
    EXPECT_TRUE(path.endsWith(QStringLiteral(".txt")));
    EXPECT_EQ(viewer.texts[0], QByteArray("Warning: w\n"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask drops the file type bits; what remains is read and write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // An empty set gives an empty file; a refusing viewer is reported.
    viewer.answer = false;
    // Show passes the opener's refusal on as its own result, though the file was written and the
    // opener called.
    EXPECT_FALSE(CRLogSet().Show(true));
    ASSERT_EQ(viewer.urls.size(), 2u);
    // A second showing gets a file of its own instead of overwriting the first.
    EXPECT_NE(viewer.urls[1], viewer.urls[0]);
    EXPECT_EQ(viewer.texts[1], QByteArray());
}

TEST(LogSet, NothingIsOpenedWhenTheFileCannotBeWritten)
{
    FakeViewer viewer;
    const QString folder = GetUserTempFolder();
    // A file where the temporary folder should be makes every temporary file fail.
    const QString aside = folder + QStringLiteral(".aside");
    ASSERT_TRUE(QFile::rename(folder, aside));
    ASSERT_TRUE(vrnotest::WriteFile(folder, "in the way"));
    CRLogSet log;
    log.AddInfo(QStringLiteral("x"));
    const bool shown = log.Show(false);
    // The folder is put back before anything is checked, so later tests find it even if this one
    // fails. The blocking file goes first, as QFile::rename does not overwrite.
    QFile::remove(folder);
    QFile::rename(aside, folder);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(viewer.urls.empty());
}

TEST(LogSetDeathTest, ShownFilesAreRemovedWhenTheProgramEnds)
{
    // The statement below runs in a child process whose variables are lost to this one, so the
    // child leaves the shown path in this file.
    const QString note = vrnotest::MakeTempFolder() + QStringLiteral("/shown-path");
    // std::exit runs the exit handlers and static destructors, which gives the removal its chance
    // to happen, but it does not destroy the block's local objects.
    EXPECT_EXIT(
        {
            FakeViewer viewer;
            CRLogSet log;
            log.AddInfo(QStringLiteral("x"));
            if (log.Show(false))
                vrnotest::WriteFile(note, viewer.urls[0].toLocalFile().toUtf8());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const QString shown = QString::fromUtf8(vrnotest::ReadFile(note));
    // An empty path would pass the next check without any file having been shown.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(shown));
}
