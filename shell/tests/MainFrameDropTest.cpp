// Files dragged onto the main window: a drawing file opens as the document; drags without a
// local file are refused.
#include "model/drawing/SorbelDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/testing/TestEnv.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/tests/ShellEnv.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>

namespace {

class MainFrameDropTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
        m_dwg = AddDrawing(m_proj, QStringLiteral("Ground Floor"));
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(WaitFor([&] { return Doc().GetDwg() && CSbvCmdMgr::Get()->IsProjOpen(); }));
    }
    // Drags the data over the main window and drops it there; whether the drag was accepted.
    bool DragAndDrop(const QMimeData& data)
    {
        CMainFrame* frame = m_app->GetFrame();
        const QPoint at = frame->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame, &drop);
        return drop.isAccepted();
    }

    QString m_proj, m_dwg;
};

TEST_F(MainFrameDropTest, DroppedDrawingFileOpensAsTheDocument)
{
    const QString file = vrnotest::MakeTempFolder(QStringLiteral("loose")) + QStringLiteral("/Site Plan.tif");
    QImage page(800, 600, QImage::Format_Mono);
    page.fill(1);
    ASSERT_TRUE(page.save(file, "TIFF"));
    QMimeData data;
    // A web address comes first; the local file is what opens.
    data.setUrls({QUrl(QStringLiteral("https://example.invalid/plan.tif")), QUrl::fromLocalFile(file)});
    ASSERT_TRUE(DragAndDrop(data));
    ASSERT_NE(Doc().GetDwg(), nullptr);
    EXPECT_EQ(Doc().GetDwg()->GetVals().File, file);
    EXPECT_TRUE(Doc().GetDwg()->GetID().isEmpty());
    EXPECT_EQ(Doc().GetTitle(), QStringLiteral("Site Plan"));
    // A file outside the project database closes the project.
    EXPECT_FALSE(CSbvCmdMgr::Get()->IsProjOpen());
}

TEST_F(MainFrameDropTest, DragWithoutALocalFileIsRefused)
{
    QMimeData text;
    text.setText(QStringLiteral("/tmp/plan.tif"));
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.invalid/plan.tif"))});
    for (const QMimeData* data : {&text, &web}) {
        EXPECT_FALSE(DragAndDrop(*data));
        ASSERT_NE(Doc().GetDwg(), nullptr);
        EXPECT_EQ(Doc().GetDwg()->GetID(), m_dwg);
    }
}

}  // namespace
