// The search of a project folder for drawing files: extensions, order, links and stopping.
#include "model/projects/DwgScan.h"

#include "platform/testing/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

namespace {

void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
}

}  // namespace

TEST(DwgScan, FindsListedExtensionsInOrderAndNeverFollowsLinks)
{
    const QString root = vrnotest::MakeTempFolder(QStringLiteral("scan"));
    for (const char* name : {"a/PLAN.PDF", "a/b/x.tif", "notes", "c.doc", "B/Same.pdf", "b/same.pdf", "z.Tif"})
        Touch(root + QLatin1Char('/') + QLatin1String(name));
    // A loop back to the top and a link to a folder that looks like a drawing.
    ASSERT_EQ(::symlink("..", QFile::encodeName(root + QStringLiteral("/a/b/loop")).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(root + QStringLiteral("/a")).constData(),
                        QFile::encodeName(root + QStringLiteral("/folder.pdf")).constData()),
              0);
    CRPathVisitDwgScan scan;
    QStringList paths;
    EXPECT_EQ(scan.Scan(root, paths, QStringLiteral("pdf;;tif;"), {}), 1);
    QStringList expected{root + "/a/b/x.tif", root + "/a/PLAN.PDF", root + "/B/Same.pdf", root + "/b/same.pdf",
                         root + "/z.Tif"};
    // The two that differ only in case are both there, in the order the walk met them.
    ASSERT_EQ(paths.size(), 5);
    EXPECT_EQ(paths.mid(0, 2), expected.mid(0, 2));
    EXPECT_EQ(paths[4], expected[4]);
    EXPECT_EQ(QSet<QString>(paths.begin(), paths.end()), QSet<QString>(expected.begin(), expected.end()));
    EXPECT_EQ(scan.Selected(), 5);
    EXPECT_EQ(scan.Visited(), 9);
    // An empty list walks nothing.
    QStringList none;
    EXPECT_EQ(scan.Scan(root, none, QStringLiteral(";"), {}), 0);
    EXPECT_TRUE(none.isEmpty());
}

TEST(DwgScan, AJobOnItsThreadCountsAndStopsWhenCancelled)
{
    const QString root = vrnotest::MakeTempFolder(QStringLiteral("scanjob"));
    for (int d = 0; d < 40; ++d)
        for (int f = 0; f < 100; ++f)
            Touch(QStringLiteral("%1/d%2/f%3.%4").arg(root).arg(d).arg(f).arg(f % 4 == 0 ? "pdf" : "txt"));
    {
        CRDwgScanJob job(root, QStringLiteral("pdf"));
        job.Start();
        const QStringList paths = job.TakePaths();
        EXPECT_TRUE(job.Done());
        EXPECT_EQ(paths.size(), 1000);
        EXPECT_EQ(job.Visited(), 4000);
        EXPECT_EQ(job.Selected(), 1000);
        EXPECT_TRUE(std::is_sorted(paths.begin(), paths.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        }));
    }
    CRDwgScanJob job(root, QStringLiteral("pdf"));
    job.Cancel();
    job.Start();
    const QStringList some = job.TakePaths();
    EXPECT_LT(job.Visited(), 4000);
    EXPECT_EQ(some.size(), job.Selected());
}
