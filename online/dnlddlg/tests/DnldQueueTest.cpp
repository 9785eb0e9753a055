// The download queue against a local server: files fetched one after the other into the
// folder (a taken name gets a counter), an error reply and a missing file end in Error, the
// bar following a file on the worker, the clock arithmetic of a timed pause and the pause
// dialog on the queue's clock, and the question before a queue is abandoned.
#include "online/dnlddlg/DlgDnldMult.h"
#include "online/dnlddlg/DlgDnldSel.h"
#include "online/dnlddlg/DlgDocProp.h"
#include "online/dnlddlg/DlgPause.h"

#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "online/dnld/DnldDoc.h"
#include "online/dnld/SvcDocs.h"
#include "online/http/ProxySet.h"
#include "platform/testing/LocalHttpServer.h"
#include "platform/testing/TestEnv.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

std::unique_ptr<CSbvDnldDoc> Doc(const vrnotest::LocalHttpServer& server, const QString& name, const QString& folder)
{
    auto doc = std::make_unique<CSbvDnldDocIsf>();
    doc->Title = name;
    doc->FileName = name + ".pdf";
    doc->RemoteFileID = name;
    doc->RemoteProjectID = "P77";
    doc->UrlPrefix = server.Url("/files/");
    doc->DrawingUrl = name + ".pdf";
    doc->LocalFolder = folder;
    return doc;
}

TEST(DnldQueueTest, FetchesEachIntoTheFolderAndMarksFailures)
{
    FreeProxySet();
    GetAppPrefs()->WriteStr(RPref::HttpProxy, QString());
    vrnotest::LocalHttpServer server;
    server.Route("/files/A101.pdf", {200, QByteArray(300000, 'a'), {}});
    server.Route("/files/A102.pdf", {200, "%PDF-b", {}});
    server.Route("/files/A103.pdf", {200, "Error: no such sheet", {}});
    const QString folder = vrnotest::MakeTempFolder();
    ASSERT_TRUE(vrnotest::WriteFile(folder + "/A102.pdf", "older"));
    std::vector<std::unique_ptr<CSbvDnldDoc>> docs;
    for (const char* name : {"A101", "A102", "A103", "A104"})
        docs.push_back(Doc(server, name, folder));
    CDlgDnldMult dlg({}, nullptr);
    dlg.show();
    dlg.QueueDocs(std::move(docs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.StatusText().startsWith("Complete"); }, 10000)) << dlg.StatusText().toStdString();
    EXPECT_EQ(dlg.StatusText(), "Complete - 2 Downloaded, 2 Errors");
    EXPECT_EQ(vrnotest::ReadFile(folder + "/A101.pdf").size(), 300000);
    EXPECT_EQ(vrnotest::ReadFile(folder + "/A102.pdf"), "older");
    EXPECT_EQ(vrnotest::ReadFile(folder + "/A10202.pdf"), "%PDF-b");
    EXPECT_EQ(dlg.Queue().At(1)->FileName, "A10202.pdf");
    EXPECT_EQ(dlg.Queue().At(2)->QueueStat, CSbvDnldDoc::StError);
    EXPECT_EQ(dlg.Queue().At(2)->ErrorText, " no such sheet");
    EXPECT_EQ(dlg.Queue().At(3)->QueueStat, CSbvDnldDoc::StError);
    EXPECT_TRUE(dlg.Queue().At(3)->ErrorText.contains("404")) << dlg.Queue().At(3)->ErrorText.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + "/A103.pdf"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/A104.pdf"));
    dlg.grab().save(vrnotest::TestRoot() + "/queue.png");
    FreeProxySet();
}

TEST(DnldQueueTest, TheBarFollowsAFileFetchedOnTheWorker)
{
    FreeProxySet();
    GetAppPrefs()->WriteStr(RPref::HttpProxy, QString());
    vrnotest::LocalHttpServer server;
    // Half the file comes, then the server waits: the transfer is under way.
    vrnotest::LocalHttpServer::Reply held{200, "%PDF-" + QByteArray(400000, 'h'), {}};
    held.holdAfter = 200000;
    server.Route("/files/H1.pdf", held);
    const QString folder = vrnotest::MakeTempFolder();
    std::vector<std::unique_ptr<CSbvDnldDoc>> docs;
    docs.push_back(Doc(server, "H1", folder));
    CDlgDnldMult dlg({}, nullptr);
    dlg.show();
    auto* bar = dlg.findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    dlg.QueueDocs(std::move(docs));
    // The test's own loop runs meanwhile: the fetch does not hold this thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() > 0; }, 10000)) << dlg.StatusText().toStdString();
    EXPECT_TRUE(server.Holding());
    EXPECT_GE(bar->value(), 45);
    EXPECT_LE(bar->value(), 55);
    EXPECT_EQ(dlg.StatusText(), "Receiving Data...");
    EXPECT_EQ(dlg.findChild<QLineEdit*>("current")->text(), "H1");
    EXPECT_EQ(dlg.Queue().At(0)->QueueStat, CSbvDnldDoc::StInProgress);
    EXPECT_FALSE(QFileInfo::exists(folder + "/H1.pdf"));
    server.ReleaseHeld();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.StatusText().startsWith("Complete"); }, 10000)) << dlg.StatusText().toStdString();
    EXPECT_EQ(dlg.StatusText(), "Complete - 1 Downloaded, 0 Errors");
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(vrnotest::ReadFile(folder + "/H1.pdf").size(), 400005);
    FreeProxySet();
}

TEST(DnldQueueTest, TheQueueAndSelectionWindowsKeepTheirPlacement)
{
    std::vector<std::unique_ptr<CSbvDnldDoc>> none;
    const auto placed = [](auto make, const QString& setting) {
        {
            auto first = make();
            first->show();
            first->resize(640, 470);
            QApplication::processEvents();
        }
        QString stored;
        EXPECT_TRUE(GetAppPrefs()->ReadStr(setting, stored)) << setting.toStdString();
        auto again = make();
        again->show();
        QApplication::processEvents();
        return again->size();
    };
    EXPECT_EQ(placed([] { return std::make_unique<CDlgDnldMult>(CDlgDnldMult::Host{}, nullptr); },
                     RPref::DlgDnldMult_WndPlace),
              QSize(640, 470));
    EXPECT_EQ(placed([&none] { return std::make_unique<CDlgDnldSel>(none, nullptr); }, RPref::DlgDnldSel_WndPlace),
              QSize(640, 470));
}

TEST(DnldQueueTest, ClosingWithDrawingsQueuedAsksFirst)
{
    vrnotest::LocalHttpServer server;
    RMsgBoxRecorder messages;
    CDlgDnldMult dlg({}, nullptr);
    EXPECT_TRUE(dlg.ConfirmClose());
    EXPECT_TRUE(messages.Texts().isEmpty());
    // Paused, so the two stay queued.
    vrnotest::WhenModalShows([](QWidget* pause) { static_cast<QDialog*>(pause)->accept(); });
    dlg.OnPause();
    std::vector<std::unique_ptr<CSbvDnldDoc>> docs;
    docs.push_back(Doc(server, "A", vrnotest::MakeTempFolder()));
    docs.push_back(Doc(server, "B", vrnotest::MakeTempFolder()));
    dlg.QueueDocs(std::move(docs));
    EXPECT_EQ(dlg.StatusText(), "Paused until manually continued");
    messages.QueueAnswer(IDNO);
    EXPECT_FALSE(dlg.ConfirmClose());
    EXPECT_EQ(messages.Texts().last(),
              "There are still 2 drawings queued for downloading.\n  Are you sure you wish to terminate downloading?");
    messages.QueueAnswer(IDYES);
    EXPECT_TRUE(dlg.ConfirmClose());
    EXPECT_TRUE(server.Requests().isEmpty());
}

// A plan room whose session has always just expired, or expires once.
class RExpiringDoc : public CSbvDnldDocIsf {
public:
    explicit RExpiringDoc(int expiries) : m_expiries(expiries) { FileName = QStringLiteral("E.pdf"); }
    std::unique_ptr<CSbvDnldDoc> Clone() const override { return std::make_unique<RExpiringDoc>(m_expiries); }
    int Download(const RNetProxy&, const RNetProgress&, const std::atomic<bool>*, const QString& path,
                 QString& error) override
    {
        ++Runs;
        if (Runs > m_expiries)
            return vrnotest::WriteFile(path, "%PDF-e") ? DnldOk : DnldFailed;
        error = QStringLiteral("The download request failed:\n    expired\n\n");
        return DnldSignIn;
    }
    int Runs = 0;

private:
    int m_expiries;
};

TEST(DnldQueueTest, ADrawingIsSentBackForANewSignInOnceThenEndsInError)
{
    struct Case {
        int expiries;
        int runs;
        int status;
        const char* text;
    };
    const Case cases[] = {{1, 2, CSbvDnldDoc::StDownloaded, "Complete - 1 Downloaded, 0 Errors"},
                          {5, 2, CSbvDnldDoc::StError, "Complete - 0 Downloaded, 1 Errors"}};
    for (const Case& c : cases) {
        auto doc = std::make_unique<RExpiringDoc>(c.expiries);
        doc->Title = QStringLiteral("E");
        doc->LocalFolder = vrnotest::MakeTempFolder();
        RExpiringDoc* fetched = doc.get();
        std::vector<std::unique_ptr<CSbvDnldDoc>> docs;
        docs.push_back(std::move(doc));
        CDlgDnldMult dlg({}, nullptr);
        dlg.QueueDocs(std::move(docs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.StatusText().startsWith("Complete"); }, 10000)) << c.expiries;
        EXPECT_EQ(dlg.StatusText(), c.text);
        EXPECT_EQ(fetched->Runs, c.runs) << c.expiries;
        EXPECT_EQ(fetched->QueueStat, c.status) << c.expiries;
        if (c.status == CSbvDnldDoc::StError) {
            EXPECT_EQ(fetched->ErrorText, "The download request failed:\n    expired\n\n");
        }
    }
}

// A plan room that answers only when the test lets it, whatever the queue asks meanwhile.
class RHeldDoc : public CSbvDnldDocIsf {
public:
    explicit RHeldDoc(std::atomic<bool>& release) : m_release(release) { FileName = QStringLiteral("H.pdf"); }
    std::unique_ptr<CSbvDnldDoc> Clone() const override { return std::make_unique<RHeldDoc>(m_release); }
    int Download(const RNetProxy&, const RNetProgress&, const std::atomic<bool>*, const QString& path,
                 QString&) override
    {
        while (!m_release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return vrnotest::WriteFile(path, "%PDF-h") ? DnldOk : DnldFailed;
    }

private:
    std::atomic<bool>& m_release;
};

TEST(DnldQueueTest, ADrawingDeletedWhileItIsFetchedLeavesNoFileBehind)
{
    const struct {
        const char* how;
        bool requeue;
    } cases[] = {{"deleted", false}, {"paused", true}};
    for (const auto& c : cases) {
        std::atomic<bool> release{false};
        auto doc = std::make_unique<RHeldDoc>(release);
        doc->Title = QStringLiteral("H");
        doc->LocalFolder = vrnotest::MakeTempFolder();
        const QString folder = doc->LocalFolder;
        std::vector<std::unique_ptr<CSbvDnldDoc>> docs;
        docs.push_back(std::move(doc));
        CDlgDnldMult dlg({}, nullptr);
        dlg.show();
        dlg.QueueDocs(std::move(docs));
        ASSERT_EQ(dlg.Queue().At(0)->QueueStat, CSbvDnldDoc::StInProgress) << c.how;
        RMsgBoxRecorder messages;
        if (c.requeue) {
            vrnotest::WhenModalShows([](QWidget* pause) { static_cast<QDialog*>(pause)->accept(); });
            dlg.OnPause();
        } else {
            messages.QueueAnswer(IDYES);
            dlg.List()->item(0)->setSelected(true);
            QTest::mouseClick(dlg.findChild<QPushButton*>("delete"), Qt::LeftButton);
            EXPECT_EQ(messages.Texts(), QStringList{"Selection includes 1 drawings not yet downloaded.  Are you sure you "
                                                    "wish to delete them?"});
            EXPECT_EQ(dlg.Queue().Count(), 0);
        }
        // The file comes after all, once the user has let the drawing go.
        release = true;
        ASSERT_TRUE(QTest::qWaitFor([&] { return QDir(folder).isEmpty() && dlg.findChild<QLineEdit*>("current")->text().isEmpty(); }, 5000))
            << c.how << ": " << QDir(folder).entryList(QDir::Files).join("|").toStdString();
        QTest::qWait(50);
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty()) << c.how;
        if (c.requeue) {
            EXPECT_EQ(dlg.Queue().At(0)->QueueStat, CSbvDnldDoc::StQueued);
        }
    }
}

TEST(DnldPauseTest, ParsedTimesAndTheTimedPauseAcrossMidnight)
{
    const QDateTime at2300(QDate(2026, 3, 10), QTime(23, 0));
    struct Case {
        const char* text;
        bool pm;
        int minute;  // -1: refused
        int tomorrow;
    };
    const Case cases[] = {
        {"10:00", true, 22 * 60, 1}, {" 11:30 ", true, 23 * 60 + 30, 0}, {"12:30", false, 30, 1},
        {"12:30", true, 750, 1},     {"9:", true, 21 * 60, 1},             {"13:00", false, -1, 0},
        {"0:10", false, -1, 0},      {"10:60", false, -1, 0},              {"10", false, -1, 0},
        {"10:00x", false, -1, 0},    {" 7:05 ", false, 425, 1},        {"12:00", false, 0, 1},
        {"12:15", false, 15, 1},     {"12:15", true, 735, 1},          {"0:30", false, -1, 0},
        {"7.05", false, -1, 0},      {"7: 05", false, -1, 0},          {"7:05a", false, -1, 0},
        {"7:60", false, -1, 0},
    };
    for (const Case& c : cases) {
        const std::optional<RPauseTime> t = ParsePauseTime(c.text, c.pm, at2300, false);
        EXPECT_EQ(t.has_value(), c.minute >= 0) << c.text;
        if (t && c.minute >= 0) {
            EXPECT_EQ(t->RestartMinute, c.minute) << c.text;
            EXPECT_EQ(t->Tomorrow, c.tomorrow) << c.text;
        }
    }
    {
        RMsgBoxRecorder messages;
        EXPECT_FALSE(ParsePauseTime("25:00", false, at2300, true));
        EXPECT_EQ(messages.Texts().last(), "Restart time must be specified as HH:MM from 1:00 to 12:59.");
        messages.QueueAnswer(IDNO);
        EXPECT_FALSE(ParsePauseTime("10:00", true, at2300, true));
        EXPECT_EQ(messages.Texts().last(), "10:00 PM has passed today.  Wait until 10:00 PM tomorrow?");
        // At 14:00, 1:30 PM has passed and is offered for tomorrow; 2:01 PM is still to come.
        const QDateTime at1400(QDate(2026, 3, 10), QTime(14, 0));
        const int asked = int(messages.Texts().size());
        messages.QueueAnswer(IDYES);
        const std::optional<RPauseTime> later = ParsePauseTime("1:30", true, at1400, true);
        ASSERT_TRUE(later);
        EXPECT_EQ(later->RestartMinute, 810);
        EXPECT_EQ(later->Tomorrow, 1);
        EXPECT_EQ(messages.Texts().last(), "01:30 PM has passed today.  Wait until 01:30 PM tomorrow?");
        const std::optional<RPauseTime> soon = ParsePauseTime("2:01", true, at1400, true);
        ASSERT_TRUE(soon);
        EXPECT_EQ(soon->Tomorrow, 0);
        EXPECT_EQ(int(messages.Texts().size()), asked + 1);
        EXPECT_EQ(PausedUntilText(*soon, at1400), "Paused until 02:01 PM today");
        EXPECT_EQ(TimedPauseCheck(*soon, QDateTime(QDate(2026, 3, 10), QTime(14, 0))), 1000);
    }

    // Set at 23:00 until 22:00: tomorrow until midnight, ended at 22:00 the next day.
    const RPauseTime pause = *ParsePauseTime("10:00", true, at2300, false);
    EXPECT_EQ(PausedUntilText(pause, at2300), "Paused until 10:00 PM tomorrow");
    EXPECT_EQ(TimedPauseCheck(pause, at2300.addSecs(50 * 60)), 60000);
    const QDateTime nextDay(QDate(2026, 3, 11), QTime(0, 5));
    EXPECT_EQ(PausedUntilText(pause, nextDay), "Paused until 10:00 PM today");
    EXPECT_EQ(TimedPauseCheck(pause, nextDay), 60000);
    EXPECT_EQ(TimedPauseCheck(pause, QDateTime(QDate(2026, 3, 11), QTime(21, 59))), 1000);
    EXPECT_EQ(TimedPauseCheck(pause, QDateTime(QDate(2026, 3, 11), QTime(22, 0))), 0);
}

TEST(DnldPauseTest, APauseSetAt2300Until2200WaitsForTheNextDayAndThenFetches)
{
    FreeProxySet();
    GetAppPrefs()->WriteStr(RPref::HttpProxy, QString());
    vrnotest::LocalHttpServer server;
    server.Route("/files/T1.pdf", {200, "%PDF-t", {}});
    QDateTime clock(QDate(2026, 3, 10), QTime(23, 0));
    CDlgDnldMult::Host host;
    host.now = [&clock] { return clock; };
    CDlgDnldMult dlg(host, nullptr);
    dlg.show();
    RMsgBoxRecorder messages;
    // Not tomorrow: the dialog stays open with the time; asked again, tomorrow it is.
    messages.QueueAnswer(IDNO);
    messages.QueueAnswer(IDYES);
    bool pmFirst = false;
    bool openAfterNo = false;
    vrnotest::WhenModalShows([&](QWidget* shown) {
        auto* pause = qobject_cast<QDialog*>(shown);
        ASSERT_NE(pause, nullptr);
        pmFirst = pause->findChild<QRadioButton*>("pm")->isChecked();
        QTest::mouseClick(pause->findChild<QRadioButton*>("timed"), Qt::LeftButton, {}, {6, 6});
        QTest::keyClicks(pause->findChild<QLineEdit*>("time"), "10:00");
        QPushButton* ok = pause->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        openAfterNo = pause->isVisible();
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QTest::mouseClick(dlg.findChild<QPushButton*>("pause"), Qt::LeftButton);
    EXPECT_TRUE(pmFirst) << "the half of the day is the queue clock's";
    EXPECT_TRUE(openAfterNo);
    ASSERT_EQ(dlg.GetPauseState(), CDlgDnldMult::PausedTimed);
    const QString asked = "10:00 PM has passed today.  Wait until 10:00 PM tomorrow?";
    EXPECT_EQ(messages.Texts(), QStringList({asked, asked}));
    EXPECT_EQ(dlg.StatusText(), "Paused until 10:00 PM tomorrow");
    std::vector<std::unique_ptr<CSbvDnldDoc>> docs;
    docs.push_back(Doc(server, "T1", vrnotest::MakeTempFolder()));
    dlg.QueueDocs(std::move(docs));

    // Later that evening, after midnight and a minute before the time: still paused.
    const struct {
        QDateTime at;
        const char* status;
    } waits[] = {{QDateTime(QDate(2026, 3, 10), QTime(23, 59)), "Paused until 10:00 PM tomorrow"},
                 {QDateTime(QDate(2026, 3, 11), QTime(0, 5)), "Paused until 10:00 PM today"},
                 {QDateTime(QDate(2026, 3, 11), QTime(21, 59)), "Paused until 10:00 PM today"}};
    for (const auto& wait : waits) {
        clock = wait.at;
        dlg.OnPauseTimer();
        EXPECT_EQ(dlg.GetPauseState(), CDlgDnldMult::PausedTimed) << wait.status;
        EXPECT_EQ(dlg.StatusText(), wait.status);
    }
    EXPECT_TRUE(server.Requests().isEmpty());
    clock = QDateTime(QDate(2026, 3, 11), QTime(22, 0));
    dlg.OnPauseTimer();
    EXPECT_EQ(dlg.GetPauseState(), CDlgDnldMult::Running);
    EXPECT_EQ(dlg.findChild<QPushButton*>("pause")->text(), "&Pause...");
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.StatusText().startsWith("Complete"); }, 10000)) << dlg.StatusText().toStdString();
    EXPECT_EQ(dlg.StatusText(), "Complete - 1 Downloaded, 0 Errors");
    FreeProxySet();
}

}  // namespace

TEST(DocPropTest, ShownAddressesKeepTheirSecretsMasked)
{
    const struct {
        const char* url;
        const char* shown;
    } cases[] = {
        {"https://arc.example/get?sessionid=S42&token=T9&name=A%20101.pdf", "https://arc.example/get?sessionid=***&token=***&name=***"},
        {"ftp://pat:pw1@127.0.0.1:21/jobs/A.pdf", "ftp://pat:***@127.0.0.1:21/jobs/A.pdf"},
        {"http://h/files/A.pdf?flag=", "http://h/files/A.pdf?flag="},
        {"not an address", "not an address"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaskUrlSecrets(QString::fromLatin1(c.url)), QString::fromLatin1(c.shown)) << c.url;

    // Box carries its token in the path: the properties show the path without it.
    CSbvDnldDocBox box;
    box.DownloadUrl = QStringLiteral("https://box.example/api/1.0/download/TOKEN9/F2");
    CDlgDocProp dlg(box, nullptr);
    EXPECT_EQ(dlg.findChild<QLineEdit*>("url")->text(), "https://box.example/api/1.0/download/***/F2");
    EXPECT_EQ(box.BuildUrl(), "https://box.example/api/1.0/download/TOKEN9/F2");
}
