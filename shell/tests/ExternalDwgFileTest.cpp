// Drawing records whose file is no drawing: documents go to the desktop's opener, programs and
// scripts never do, other files only once the user agrees.
#include "foundation/DesktopOpen.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/testing/TestEnv.h"
#include "model/projects/SbvDwgTag.h"
#include "shell/CmdMgr.h"
#include "shell/tests/ShellEnv.h"

#include <QFile>
#include <QUrl>

namespace {

class ExternalDwgFileTest : public ShellTest {
protected:
    void TearDown() override
    {
        SetDesktopOpener({});
        ShellTest::TearDown();
    }
};

TEST_F(ExternalDwgFileTest, OnlyDocumentsReachTheDesktopOpener)
{
    struct Case {
        const char* file;
        QByteArray content;
        bool executable;
        int answer;  // to the question about an unknown type; 0: none asked
        bool opened;
    };
    const Case cases[] = {
        {"Specs.doc", "text", false, 0, true},
        {"Install.sh", "#!/bin/sh\necho hi\n", false, 0, false},
        {"Viewer.desktop", "[Desktop Entry]\nExec=sh\n", false, 0, false},
        // A program does not become a document by its name.
        {"Schedule.txt", "#!/bin/sh\necho hi\n", true, 0, false},
        {"Notes.xyz", "data", false, IDNO, false},
        {"Notes2.xyz", "data", false, IDYES, true},
    };
    const QString proj = AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
    AddDrawing(proj, QStringLiteral("A Ground Floor"));
    QStringList ids;
    for (const Case& c : cases) {
        const QString file = ProjectFolder(proj) + QLatin1Char('/') + QString::fromLatin1(c.file);
        ASSERT_TRUE(vrnotest::WriteFile(file, c.content));
        if (c.executable)
            QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ExeOwner);
        ids << AddDrawingFile(proj, QStringLiteral("Z ") + QString::fromLatin1(c.file), file);
    }
    GetAppPrefs()->WriteStr(RPref::LastProjID, proj);
    QList<QUrl> opened;
    SetDesktopOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitFor([] { return CSbvCmdMgr::Get()->IsProjOpen(); }));
    for (qsizetype n = 0; n < ids.size(); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.file);
        opened.clear();
        m_boxes->Clear();
        if (c.answer)
            m_boxes->QueueAnswer(c.answer);
        CSbvDwgTag* record = CSbvCmdMgr::Get()->FindDwgById(ids[n]);
        ASSERT_NE(record, nullptr);
        // Handed outside, the file is not the program's drawing.
        EXPECT_EQ(CSbvCmdMgr::Get()->OpenDwgTag(*record, false), 0);
        EXPECT_EQ(opened.size(), c.opened ? 1 : 0);
        if (c.opened) {
            EXPECT_EQ(opened.value(0).toLocalFile(), record->DocFile);
        }
        // A refused program is explained; a document opens without a word.
        EXPECT_EQ(m_boxes->Texts().isEmpty(), c.opened && !c.answer) << qPrintable(m_boxes->Texts().join('|'));
    }
}

}  // namespace
