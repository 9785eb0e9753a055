// The import session end to end without windows: sources become records, named pages are
// written by the worker into the project folder and join the project, the sequence numbers
// and the last imported sequence follow, and the session ends with the purge of completed
// sources.
#include "import/session/tests/ImpTestEnv.h"

#include "drawing/imaging/SorbelImg.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "import/session/ImpHooks.h"
#include "import/session/ImpItems.h"
#include "import/session/VrnoImpMgr.h"
#include "model/import/VrnoNmMap.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvDwgUpdInfo.h"
#include "online/ftp/FtpSiteOps.h"
#include "platform/testing/LocalFtpServer.h"
#include "platform/testing/TestEnv.h"
#include "stores/SbvProjDBMgr.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <chrono>
#include <thread>

#include <tiffio.h>

namespace {

class ImpFlowTest : public ImpSessionTest {
protected:
    void SetUp() override
    {
        ImpSessionTest::SetUp();
        GetAppPrefs()->WriteInt(QString(RPref::ImportWriteTiff), 1);
        GetImpHooks().dwgChanged = [this](const CSbvDwgUpdInfo& notice) { m_notices << notice.DocID; };
    }
    void TearDown() override
    {
        GetImpHooks().dwgChanged = nullptr;
        ImpSessionTest::TearDown();
    }
    // Names the record as the naming dialog does and queues its Import item with the page
    // opened here.
    void Name(CVrnoImpDwgTag& record, const QString& file, int rotation = 0, const QString& sub = {})
    {
        record.OutputSubFolder = sub;
        record.OutputFolder = m_mgr->GetOutputRoot();
        if (!sub.isEmpty())
            record.OutputFolder += QLatin1Char('/') + sub;
        record.OutputFile = file;
        record.Rotation = rotation;
        record.Desc = QStringLiteral("Sheet ") + file;
        record.Queued = true;
        std::unique_ptr<CSorbelImg> image;
        if (!(record.SessionFile && rotation == 0)) {
            image = OpenDwgImg(record.SourcePath, false);
            ASSERT_NE(image, nullptr);
            ASSERT_TRUE(image->LoadPage(record.Page > 0 ? record.Page - 1 : 0));
        }
        m_mgr->AddJob(std::make_unique<CVrnoImpTItemImport>(record, std::move(image), m_mgr->MakePost(),
                                                            m_mgr->GetFtpSite()));
    }
    // Whether an Import item of the record waits or runs.
    bool ItemQueued(const CVrnoImpDwgTag& record)
    {
        const int number = record.Number;
        return m_mgr->Worker().FindJob(ImpItemImport, &number) != nullptr;
    }
    bool AllDone() const
    {
        for (const auto& r : m_mgr->Records()) {
            if (r->Queued)
                return false;
        }
        return true;
    }
    // Width and height of a TIFF file, (0, 0) when it does not read.
    // The drawing files of a folder, hidden ones included (the project's own file is not).
    static QStringList ImageFiles(const QString& folder)
    {
        return QDir(folder).entryList({QStringLiteral("*.tif"), QStringLiteral(".*")},
                                      QDir::Files | QDir::Hidden, QDir::Name);
    }
    static QSize TiffSize(const QString& path)
    {
        TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
        if (!tif)
            return {};
        uint32_t w = 0, h = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
        TIFFClose(tif);
        return QSize(int(w), int(h));
    }
    QStringList m_notices;
};

}  // namespace

TEST_F(ImpFlowTest, FivePagesOfThreeSourcesBecomeFiveNumberedDrawingsAndTheSourcesArePurged)
{
    UseProject();
    const QString sources = MakeSources();
    for (const char* file : {"set.pdf", "sub/a.tif", "sub/deep/b.tif"})
        m_mgr->AddSourceFile(sources + QLatin1Char('/') + QLatin1String(file), sources);
    ASSERT_EQ(m_mgr->Records().size(), 5u);
    QStringList shape;
    for (const auto& r : m_mgr->Records())
        shape << QStringLiteral("%1:%2:%3").arg(r->Name).arg(r->Page).arg(r->SourceSubFolder);
    EXPECT_EQ(shape, (QStringList{"set:1:", "set:2:", "set:3:", "a:0:sub", "b:0:sub\\deep"}));

    // "A-" & TriSequence from 5 on.
    m_mgr->SetSeqBase(4);
    CVrnoNmMap map;
    map.FmlaName = QStringLiteral("\"A-\" & TriSequence");
    m_mgr->SetNmMap(map);
    for (const auto& r : m_mgr->Records())
        Name(*r, QStringLiteral("A-%1.tif").arg(m_mgr->GetSeqBase() + r->GetSeq(), 3, 10, QLatin1Char('0')));
    ASSERT_TRUE(WaitFor([&] { return AllDone(); }));
    for (int n = 5; n <= 9; ++n) {
        const QString path = m_projFolder + QStringLiteral("/A-%1.tif").arg(n, 3, 10, QLatin1Char('0'));
        EXPECT_FALSE(TiffSize(path).isEmpty()) << qPrintable(path);
    }
    // Nothing of the hidden names the pages were written under is left.
    EXPECT_EQ(ImageFiles(m_projFolder).size(), 5) << qPrintable(ImageFiles(m_projFolder).join(QLatin1Char(',')));
    for (const auto& r : m_mgr->Records()) {
        EXPECT_TRUE(r->Complete);
        EXPECT_TRUE(r->Error.isEmpty()) << qPrintable(r->Error);
        EXPECT_FALSE(r->DocID.isEmpty());
    }
    CSbvDwgTagArray dwgs;
    CSbvProjDBMgr::Get()->ListDwgTags(dwgs, m_projId, false, true);
    ASSERT_EQ(dwgs.size(), 5u);
    EXPECT_EQ(dwgs.front()->Desc, QStringLiteral("Sheet A-005.tif"));
    EXPECT_EQ(m_notices.size(), 5);
    EXPECT_EQ(m_mgr->GetLastSeq(), 9);

    // Leaving with the purge: the Term item runs after the writes, then the sources go.
    RMsgBoxRecorder boxes;
    m_wnds->exitPurge = true;
    m_wnds->mainWnd = true;
    ASSERT_EQ(m_mgr->ShowExit(0), 1);
    ASSERT_EQ(m_wnds->exits.size(), 1u);
    EXPECT_EQ(m_wnds->exits[0].second.completeFiles, 3);
    ASSERT_TRUE(WaitFor([&] { return !m_wnds->mainWnd; }));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("3 source files deleted, 0 files kept")});
    EXPECT_TRUE(m_mgr->Records().empty());
    EXPECT_FALSE(QFileInfo::exists(sources + QStringLiteral("/set.pdf")));
    EXPECT_FALSE(QFileInfo::exists(sources + QStringLiteral("/sub/a.tif")));
}

TEST_F(ImpFlowTest, OutsideProjectModeNothingJoinsAProjectAndTheLastSequenceStays)
{
    const QString out = vrnotest::MakeTempFolder(QStringLiteral("out"));
    m_mgr->SetOutputFolder(out);
    const QString sources = MakeSources();
    m_mgr->AddSourceFile(sources + QStringLiteral("/sub/a.tif"), {});
    Name(*m_mgr->Records()[0], QStringLiteral("plain.tif"), 90, QStringLiteral("Level/2"));
    ASSERT_TRUE(WaitFor([&] { return AllDone(); }));
    // Turned a quarter: the landscape page becomes portrait (pages keep whole words of pixels).
    const QSize turned = TiffSize(out + QStringLiteral("/Level/2/plain.tif"));
    EXPECT_GE(turned.width(), 200);
    EXPECT_GT(turned.height(), turned.width());
    EXPECT_TRUE(m_notices.isEmpty());
    EXPECT_EQ(m_mgr->GetLastSeq(), 0);
    m_mgr->SetLastSeq(12);
    EXPECT_EQ(m_mgr->GetLastSeq(), 0);
}

TEST_F(ImpFlowTest, AnOutputThatAppearedMeanwhileIsNeverOverwritten)
{
    UseProject();
    const QString sources = MakeSources();
    m_mgr->AddSourceFile(sources + QStringLiteral("/sub/a.tif"), {});
    const QString taken = m_projFolder + QStringLiteral("/A-001.tif");
    ASSERT_TRUE(vrnotest::WriteFile(taken, "another user's file"));
    RMsgBoxRecorder boxes;
    Name(*m_mgr->Records()[0], QStringLiteral("A-001.tif"));
    ASSERT_TRUE(WaitFor([&] { return AllDone(); }));
    EXPECT_EQ(vrnotest::ReadFile(taken), QByteArray("another user's file"));
    const CVrnoImpDwgTag& record = *m_mgr->Records()[0];
    EXPECT_EQ(record.Error, QStringLiteral("Unable to create output file"));
    EXPECT_TRUE(record.DocID.isEmpty());
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].startsWith(QStringLiteral("Error encountered: Unable to create output file\n")));
    // Taking the page back leaves that file alone: it is not the session's.
    m_mgr->ReopenDwgTag(*m_mgr->Records()[0]);
    EXPECT_TRUE(QFileInfo::exists(taken));
}

TEST_F(ImpFlowTest, NamingAPageAgainWhileItsFirstItemWaitsOrRunsKeepsOnlyTheSecondOutput)
{
    UseProject();
    const QString sources = MakeSources();
    m_mgr->AddSourceFile(sources + QStringLiteral("/sub/a.tif"), {});
    m_mgr->AddSourceFile(sources + QStringLiteral("/sub/deep/b.tif"), {});
    CVrnoImpDwgTag& a = *m_mgr->Records()[0];
    CVrnoImpDwgTag& b = *m_mgr->Records()[1];

    // a's item waits behind b's: taken back, it is withdrawn and only the new name is written.
    Name(b, QStringLiteral("B.tif"));
    Name(a, QStringLiteral("first.tif"));
    m_mgr->ReopenDwgTag(a);
    Name(a, QStringLiteral("second.tif"));
    ASSERT_TRUE(WaitFor([&] { return AllDone(); }));
    EXPECT_FALSE(QFileInfo::exists(m_projFolder + QStringLiteral("/first.tif")));
    EXPECT_TRUE(QFileInfo::exists(m_projFolder + QStringLiteral("/second.tif")));

    // b's item has run but not reported when b is named again under the same path, turned:
    // the first report is dropped and the second output (turned to landscape) is the one kept.
    m_mgr->ReopenDwgTag(b);  // complete: its file and drawing go
    EXPECT_FALSE(QFileInfo::exists(m_projFolder + QStringLiteral("/B.tif")));
    Name(b, QStringLiteral("B.tif"));
    // Waits for the worker to finish the item without running the interface thread's events,
    // so its report stays posted.
    for (int i = 0; i < 1000 && ItemQueued(b); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(ItemQueued(b));
    m_mgr->ReopenDwgTag(b);
    EXPECT_EQ(b.StaleResults, 1);
    Name(b, QStringLiteral("B.tif"), 90);
    ASSERT_TRUE(WaitFor([&] { return AllDone() && b.StaleResults == 0; }));
    const QSize kept = TiffSize(m_projFolder + QStringLiteral("/B.tif"));
    EXPECT_GT(kept.width(), kept.height());
    EXPECT_TRUE(b.Error.isEmpty()) << qPrintable(b.Error);
    EXPECT_EQ(ImageFiles(m_projFolder), (QStringList{"B.tif", "second.tif"}));
    CSbvDwgTagArray dwgs;
    CSbvProjDBMgr::Get()->ListDwgTags(dwgs, m_projId, false, true);
    EXPECT_EQ(dwgs.size(), 2u);
}

TEST_F(ImpFlowTest, NamedPagesGoUpToTheProjectsFtpSiteAndAFailedUploadKeepsThePageOutOfTheProject)
{
    vrnotest::LocalFtpServer ftp(QStringLiteral("pat"), QStringLiteral("pw1"));
    ftp.AddFolder(QStringLiteral("/jobs"));
    UseProject();
    CSbvFtpSite site;
    site.Address = QStringLiteral("127.0.0.1");
    site.Port = ftp.Port();
    site.RootFolder = QStringLiteral("/jobs");
    site.User = site.UploadUser = QStringLiteral("pat");
    site.Password = site.UploadPassword = QStringLiteral("pw1");
    ASSERT_TRUE(SaveFtpSite(site, m_projId));
    m_mgr->SetupFtp(false);
    EXPECT_EQ(m_mgr->GetFtpSite(), nullptr);
    m_mgr->SetupFtp(true);
    ASSERT_NE(m_mgr->GetFtpSite(), nullptr);
    EXPECT_EQ(m_mgr->GetFtpSite()->UploadPassword, QStringLiteral("pw1"));

    const QString sources = MakeSources();
    m_mgr->AddSourceFile(sources + QStringLiteral("/sub/a.tif"), sources);
    m_mgr->AddSourceFile(sources + QStringLiteral("/sub/deep/b.tif"), sources);
    CVrnoImpDwgTag& a = *m_mgr->Records()[0];
    CVrnoImpDwgTag& b = *m_mgr->Records()[1];
    Name(a, QStringLiteral("A-001.tif"), 0, QStringLiteral("Arch"));
    ASSERT_TRUE(WaitFor([&] { return AllDone(); }));
    EXPECT_TRUE(a.Error.isEmpty()) << qPrintable(a.Error);
    EXPECT_TRUE(a.Uploaded);
    QFile written(m_projFolder + QStringLiteral("/Arch/A-001.tif"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(ftp.File(QStringLiteral("/jobs/Arch/A-001.tif")), written.readAll());
    EXPECT_FALSE(a.DocID.isEmpty());

    // The site refuses the login: the page is written but counts as failed and joins no project.
    site.UploadPassword = QStringLiteral("not-it");
    ASSERT_TRUE(SaveFtpSite(site, m_projId));
    m_mgr->SetupFtp(true);
    RMsgBoxRecorder boxes;
    Name(b, QStringLiteral("B-002.tif"));
    ASSERT_TRUE(WaitFor([&] { return AllDone(); }));
    EXPECT_FALSE(b.Uploaded);
    EXPECT_FALSE(b.Error.isEmpty());
    EXPECT_FALSE(b.Error.contains(QStringLiteral("not-it")));
    EXPECT_TRUE(b.DocID.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(m_projFolder + QStringLiteral("/B-002.tif")));
    EXPECT_TRUE(ftp.File(QStringLiteral("/jobs/B-002.tif")).isEmpty());
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].startsWith(QStringLiteral("Error encountered: "))) << qPrintable(boxes.Texts()[0]);
    CSbvDwgTagArray dwgs;
    CSbvProjDBMgr::Get()->ListDwgTags(dwgs, m_projId, false, true);
    EXPECT_EQ(dwgs.size(), 1u);
}

TEST_F(ImpFlowTest, ASourceThatCannotBeDeletedAtThePurgeCountsAsKept)
{
    UseProject();
    const QString sources = MakeSources();
    for (const char* file : {"set.pdf", "sub/a.tif", "sub/deep/b.tif"})
        m_mgr->AddSourceFile(sources + QLatin1Char('/') + QLatin1String(file), sources);
    for (const auto& r : m_mgr->Records())
        Name(*r, QStringLiteral("P%1.tif").arg(r->GetSeq()));
    ASSERT_TRUE(WaitFor([&] { return AllDone(); }));
    // The removal refuses the multi-page PDF and one single-page TIFF, as a file of another
    // user in a shared folder would.
    const QStringList refused{sources + QStringLiteral("/set.pdf"), sources + QStringLiteral("/sub/a.tif")};
    QStringList tried;
    m_mgr->SetSourceRemover([&](const QString& path) {
        tried << path;
        return !refused.contains(path) && QFile::remove(path);
    });
    RMsgBoxRecorder boxes;
    m_wnds->exitPurge = true;
    m_wnds->mainWnd = true;
    ASSERT_EQ(m_mgr->ShowExit(0), 1);
    ASSERT_TRUE(WaitFor([&] { return !m_wnds->mainWnd; }));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("1 source files deleted, 2 files kept")});
    // Each source was tried once, the PDF once for its three pages.
    EXPECT_EQ(tried.size(), 3) << qPrintable(tried.join(QLatin1Char('|')));
    for (const QString& path : refused)
        EXPECT_TRUE(QFileInfo::exists(path)) << qPrintable(path);
    EXPECT_FALSE(QFileInfo::exists(sources + QStringLiteral("/sub/deep/b.tif")));
}

TEST_F(ImpFlowTest, AnItemOutlivingItsRecordWritesNothingAndItsReportIsDropped)
{
    UseProject();
    const QString sources = MakeSources();
    m_mgr->AddSourceFile(sources + QStringLiteral("/sub/a.tif"), {});
    CVrnoImpDwgTag& record = *m_mgr->Records()[0];
    const int number = record.Number;
    record.OutputFolder = m_mgr->GetOutputRoot();
    record.OutputFile = QStringLiteral("gone.tif");
    std::unique_ptr<CSorbelImg> image = OpenDwgImg(record.SourcePath, false);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->LoadPage(0));
    auto item = std::make_unique<CVrnoImpTItemImport>(record, std::move(image), m_mgr->MakePost());
    // The record leaves the session before the item runs; the item carries the number and its
    // own copies of the names, and a record added meanwhile gets a number of its own.
    ASSERT_TRUE(m_mgr->RemoveDwgTag(number));
    m_mgr->AddSourceFile(sources + QStringLiteral("/sub/deep/b.tif"), {});
    const CVrnoImpDwgTag& later = *m_mgr->Records()[0];
    EXPECT_NE(later.Number, number);
    EXPECT_EQ(item->RecordNumber(), number);
    RMsgBoxRecorder boxes;
    item->Run();
    item.reset();
    // Written from the item's copies, under the hidden name until the session accepts it.
    EXPECT_EQ(ImageFiles(m_projFolder).size(), 1);
    ASSERT_TRUE(WaitFor([&] { return ImageFiles(m_projFolder).isEmpty(); }))
        << qPrintable(ImageFiles(m_projFolder).join(QLatin1Char(',')));
    EXPECT_TRUE(m_wnds->changed.empty());
    EXPECT_TRUE(boxes.Texts().isEmpty());
    EXPECT_FALSE(later.Complete);
    EXPECT_TRUE(later.OutputFile.isEmpty());
    CSbvDwgTagArray dwgs;
    CSbvProjDBMgr::Get()->ListDwgTags(dwgs, m_projId, false, true);
    EXPECT_TRUE(dwgs.empty());
}
