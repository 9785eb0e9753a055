// The save file window: the default extension on a typed name, and the replace question asked
// through the message seam, where No keeps the window open.
#include "foundation/widgets/SaveFileDlg.h"

#include "foundation/MsgBox.h"
#include "platform/testing/TestEnv.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Runs CRSaveFileDlg::Ask over a table of typed names and checks the returned path, whether the
// window stayed open, and the replace question. The callback that types the name is registered
// before Ask, because Ask blocks until the window closes. The question itself is answered from the
// RMsgBoxRecorder queue.
TEST(SaveFileDlg, AnExistingFileIsReplacedOnlyOnYes)
{
    const QString folder = vrnotest::MakeTempFolder(QStringLiteral("save"));
    const QString existing = folder + QStringLiteral("/MallExport.tpx");
    ASSERT_TRUE(vrnotest::WriteFile(existing, "earlier"));
    struct Case {
        const char* what;
        QString typed;
        int answer;  // to the replace question; 0 when none comes
        QString chosen;
    };
    const Case cases[] = {
        {"a new name takes the default extension", folder + QStringLiteral("/Other"), 0, folder + QStringLiteral("/Other.tpx")},
        {"Yes replaces", existing, IDYES, existing},
        {"No keeps the window open", existing, IDNO, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RMsgBoxRecorder boxes;
        // Only a case that expects the question queues a reply, and the recorder is new for each
        // case, so the request count below is exact.
        if (c.answer)
            boxes.QueueAnswer(c.answer);
        bool open = false;
        vrnotest::WhenModalShows([&](QWidget* w) {
            auto* dlg = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dlg, nullptr);
            vrnotest::ChooseFile(*dlg, c.typed);
            open = dlg->isVisible();
            // After No the window would go on blocking Ask, so it is rejected here and Ask returns
            // an empty string.
            if (open)
                dlg->reject();
        });
        const QString chosen = CRSaveFileDlg::Ask(nullptr, QStringLiteral("Save project as..."), folder,
                                                  QStringLiteral("Project Export (*.tpx);;All files (*)"), QStringLiteral("tpx"));
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(open, c.answer == IDNO);
        // A fatal check, because the lines below index the first request.
        ASSERT_EQ(boxes.Requests().size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(boxes.Requests()[0].text, QStringLiteral("MallExport.tpx already exists.\nDo you want to replace it?"));
            EXPECT_EQ(boxes.Requests()[0].caption, QStringLiteral("Save project as..."));
        }
    }
    EXPECT_EQ(vrnotest::ReadFile(existing), QByteArray("earlier")) << "the window itself writes nothing";
}

}  // namespace
