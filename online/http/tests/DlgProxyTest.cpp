// The proxy dialog driven with keys and clicks: the checks of OK, Clear, and the test page
// through a local proxy with its three answers.
#include "online/httpdlg/DlgHttpErr.h"
#include "online/httpdlg/DlgProxy.h"

#include "foundation/MsgBox.h"
#include "platform/testing/LocalHttpServer.h"
#include "platform/testing/TestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using vrnotest::LocalHttpServer;

const QString kTestUrl = "http://service.invalid/License/ProxyTest.php";

// Empties the field with selectAll and Delete before typing, so an empty text clears it. The keys
// go through the field's validator, as real typing would. A failed ASSERT_TRUE leaves only this
// helper, and the calling test goes on.
void Type(QDialog& dlg, const char* name, const QString& text)
{
    auto* edit = dlg.findChild<QLineEdit*>(name);
    ASSERT_TRUE(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void Click(QDialog& dlg, const char* name)
{
    auto* button = dlg.findChild<QPushButton*>(name);
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

TEST(DlgProxyTest, OkChecksTheFields)
{
    RMsgBoxRecorder messages;
    CRDlgProxy dlg(RProxyFields{0, 1, {}, {}, {}}, kTestUrl);
    dlg.show();
    EXPECT_EQ(dlg.focusWidget(), dlg.findChild<QLineEdit*>("host"));
    Type(dlg, "host", "proxy.local");
    Click(dlg, "ok");  // port 0
    EXPECT_EQ(messages.Texts(), QStringList{"You must enter all fields\nor press \"Clear\" to clear all fields."});
    EXPECT_TRUE(dlg.isVisible());

    // Host and port are now empty but a user is left, so Validate takes neither the complete nor
    // the all-empty branch and shows the same message again.
    Type(dlg, "host", "");
    Type(dlg, "user", "pat");
    Click(dlg, "ok");  // a user without a host
    EXPECT_EQ(messages.Texts().size(), 2);

    Type(dlg, "host", "proxy.local");
    Type(dlg, "port", "8080");
    messages.QueueAnswer(IDNO);
    Click(dlg, "ok");  // no password: asked, No keeps the dialog open
    EXPECT_TRUE(messages.Texts().last().startsWith("You haven'y specified a username and/or password"));
    EXPECT_TRUE(dlg.isVisible());
    messages.QueueAnswer(IDYES);
    Click(dlg, "ok");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Fields(), (RProxyFields{8080, 1, "proxy.local", "pat", {}}));
}

TEST(DlgProxyTest, ClearEmptiesEveryFieldAndOkThenMeansNoProxy)
{
    RMsgBoxRecorder messages;
    CRDlgProxy dlg(RProxyFields{8080, 1, "proxy.local", "pat", "pw"}, kTestUrl);
    dlg.show();
    // With no field empty the constructor puts the focus on OK.
    EXPECT_EQ(dlg.focusWidget(), dlg.findChild<QPushButton*>("ok"));
    Click(dlg, "clear");
    EXPECT_TRUE(dlg.findChild<QLineEdit*>("host")->text().isEmpty());
    EXPECT_TRUE(dlg.findChild<QLineEdit*>("port")->text().isEmpty());
    EXPECT_FALSE(dlg.findChild<QCheckBox*>("ask")->isChecked());
    Click(dlg, "ok");
    EXPECT_TRUE(messages.Texts().isEmpty());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Fields(), (RProxyFields{0, 0, {}, {}, {}}));
}

TEST(DlgProxyTest, TestFetchesThePageThroughTheProxyAsEntered)
{
    LocalHttpServer proxy;
    proxy.RequireProxyLogin("pat", "pw");
    // The blanks and the line break around the text must not matter, because OnTest trims the body
    // before comparing it.
    proxy.Route(kTestUrl.toUtf8(), {200, "  " + CRDlgProxy::TestPageText().toUtf8() + "\r\n", {}});
    RMsgBoxRecorder messages;
    CRDlgProxy dlg(RProxyFields{proxy.Port(), 0, "127.0.0.1", "pat", "pw"}, kTestUrl);
    dlg.show();
    Click(dlg, "test");
    EXPECT_EQ(messages.Texts(), QStringList{"Test completed successfully."});
    ASSERT_FALSE(proxy.Requests().isEmpty());
    EXPECT_EQ(proxy.Requests().last().path, kTestUrl.toUtf8());

    // The comparison is case sensitive, so the same text in capitals counts as an unexpected
    // response.
    proxy.Route(kTestUrl.toUtf8(), {200, CRDlgProxy::TestPageText().toUpper().toUtf8(), {}});
    Click(dlg, "test");
    EXPECT_EQ(messages.Texts().last(), "Unexpected response:\n" + CRDlgProxy::TestPageText().toUpper());

    // A refused login: the error dialog with its details.
    Type(dlg, "password", "wrong");
    QString caption, simple, details;
    // Has to be set up before the click, because ShowError blocks in exec() until this callback
    // accepts the dialog.
    vrnotest::WhenModalShows([&](QWidget* shown) {
        auto* err = qobject_cast<QDialog*>(shown);
        ASSERT_TRUE(err);
        caption = err->windowTitle();
        simple = err->findChild<QLabel*>("simple")->text();
        details = err->findChild<QPlainTextEdit*>("details")->toPlainText();
        QTest::mouseClick(err->findChild<QPushButton*>("toggle"), Qt::LeftButton);
        EXPECT_EQ(err->findChild<QPushButton*>("toggle")->text(), "Details <<");
        err->grab().save(vrnotest::TestRoot() + "/http-error.png");
        err->accept();
    });
    Click(dlg, "test");
    EXPECT_EQ(caption, "Proxy Test Error");
    EXPECT_EQ(simple, "Proxy test failed with an HTTP error");
    EXPECT_TRUE(details.startsWith("Proxy Authentication required.")) << details.toStdString();
    // Still the two boxes from before: the refused login is reported by CRDlgHttpErr, not by a
    // message box.
    EXPECT_EQ(messages.Texts().size(), 2);
}

}  // namespace
