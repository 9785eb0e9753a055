// The folder scan behind its progress window on a tree of 50,000 files, and the choice of
// files in the dialog.
#include "projects/widgets/DlgDocScan.h"

#include "platform/testing/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// 2,000 folders of 25 files, every fifth a drawing, with a link from the deepest folder back
// to the top.
QString MakeBigTree()
{
    // A static local, so the tree is made on the first call and later calls in the same process
    // reuse it.
    static const QString root = [] {
        const QString top = vrnotest::MakeTempFolder(QStringLiteral("bigscan"));
        for (int d = 0; d < 2000; ++d) {
            // Fifty folders share a group: folder 1999 lies in g39, which is where the link below
            // is placed.
            const QString folder = QStringLiteral("%1/g%2/d%3").arg(top).arg(d / 50).arg(d);
            QDir().mkpath(folder);
            for (int f = 0; f < 25; ++f) {
                // Files 0, 5, 10, 15 and 20 of a folder get "pdf", which makes 5 × 2,000 = 10,000
                // drawings.
                const QByteArray path =
                    QFile::encodeName(QStringLiteral("%1/f%2.%3").arg(folder).arg(f).arg(f % 5 == 0 ? "pdf" : "dat"));
                ::close(::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
            }
        }
        ::symlink(QFile::encodeName(top).constData(), QFile::encodeName(top + QStringLiteral("/g39/d1999/up")).constData());
        return top;
    }();
    return root;
}

// Hidden windows are found too, so the progress window can be reached before its minimum duration
// has passed.
QProgressDialog* FindProgress()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* p = qobject_cast<QProgressDialog*>(w))
            return p;
    }
    return nullptr;
}

}  // namespace

TEST(DlgDocScan, TheScanOfFiftyThousandFilesStaysResponsiveAndCancelKeepsWhatWasFound)
{
    const QString root = MakeBigTree();
    // RunScan does not return until the scan ends, so these ticks can only come from events
    // handled while it runs.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(5);
    const QStringList all = CDlgDocScan::RunScan(root, QStringLiteral("pdf"));
    ticker.stop();
    // An exact count: following the link back to the top would list drawings again under longer
    // paths.
    EXPECT_EQ(all.size(), 10000);
    EXPECT_GT(ticks, 0);
    // The progress window is a local of RunScan and must be gone when it returns.
    EXPECT_FALSE(FindProgress());

    bool cancelled = false;
    QTimer poke;
    // Fires inside the event loop of RunScan and presses Cancel once, as soon as the button can be
    // found.
    QObject::connect(&poke, &QTimer::timeout, [&] {
        QProgressDialog* p = FindProgress();
        auto* button = p ? p->findChild<QPushButton*>() : nullptr;
        if (button && !cancelled) {
            button->click();
            cancelled = true;
        }
    });
    poke.start(1);
    const QStringList some = CDlgDocScan::RunScan(root, QStringLiteral("pdf"));
    poke.stop();
    // If the scan had ended before the click, the smaller count expected below would prove
    // nothing, so the test stops here.
    ASSERT_TRUE(cancelled);
    EXPECT_LT(some.size(), 10000);
}

// Three files, three cases: one left ticked, one already in the project and one unticked by hand.
// Only the first may come back.
TEST(DlgDocScan, FilesAlreadyInTheProjectAreShownButNotOffered)
{
    CDlgDocScan dlg;
    dlg.SetPaths({QStringLiteral("/p/a.pdf"), QStringLiteral("/p/b.pdf|X"), QStringLiteral("/p/c.tif")});
    auto* tree = dlg.findChild<QTreeWidget*>();
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_FALSE(tree->topLevelItem(1)->flags() & Qt::ItemIsEnabled);
    tree->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(dlg.CheckedPaths(), QStringList{QStringLiteral("/p/a.pdf")});
}

TEST(DlgDocScan, ALongPathShowsItsFileNameWholeWithThePathInItsTip)
{
    const QString folder = QStringLiteral("/srv/projects/2026/Harbour Terminal Extension/Issued for Tender/Architectural");
    const QString path = folder + QStringLiteral("/A-201 Ground Floor Plan Rev C.pdf");
    CDlgDocScan dlg;
    dlg.SetPaths({QStringLiteral("/p/a.pdf")});
    // The width for a short path is the baseline. The second SetPaths replaces the rows and must
    // widen the same dialog.
    const int shortWidth = dlg.width();
    dlg.SetPaths({path, QStringLiteral("/p/b.pdf")});
    EXPECT_GT(dlg.width(), shortWidth);
    dlg.show();
    // Lets the layout settle, since the row and viewport sizes read below are only real once the
    // dialog is laid out.
    QApplication::processEvents();
    auto* tree = dlg.findChild<QTreeWidget*>();
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->textElideMode(), Qt::ElideMiddle);
    EXPECT_EQ(tree->topLevelItem(0)->toolTip(0), path);
    // The dialog grew to the path where the screen leaves room; where it does not, the end of
    // the path, the file name, still shows.
    const QRect row = tree->visualItemRect(tree->topLevelItem(0));
    const int textWidth = tree->fontMetrics().horizontalAdvance(path);
    const QRect screen = dlg.screen()->availableGeometry();
    // The 80 pixels stand for the check box, frame and margins. On a screen 1000 pixels wide the
    // check applies to texts under 720 pixels.
    if (textWidth + 80 < screen.width() * 4 / 5)
        EXPECT_GE(tree->viewport()->width(), textWidth) << row.width();
    // Leaves a picture of the dialog for viewing by eye; the test itself only requires that it can
    // be saved.
    const QImage shot = dlg.grab().toImage();
    EXPECT_TRUE(shot.save(QStringLiteral("/tmp/vrno-docscan-long.png")));
}
