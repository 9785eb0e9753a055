// The password dialog: what OK hands back, Cancel, and its default template.
#include "foundation/widgets/DlgPswd.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(DlgPswd, OkHandsBackTheTypedTextAndCancelNothing)
{
    // An empty password accepted with OK and a cancelled dialog both leave an empty text, so
    // callers need the result code to tell them apart.
    struct Case {
        QString typed;
        bool ok;
        int result;
        QString password;
    } cases[] = {
        {"s3cret;x", true, QDialog::Accepted, "s3cret;x"},
        {"", true, QDialog::Accepted, ""},
        {"never", false, QDialog::Rejected, ""},
    };
    for (const Case& c : cases) {
        CDlgPswd dlg;
        EXPECT_EQ(dlg.windowTitle(), "Enter Password");
        EXPECT_EQ(dlg.objectName(), "286");
        EXPECT_EQ(dlg.GetEdit()->echoMode(), QLineEdit::Password);
        // exec() blocks in its own event loop, so the keys are queued beforehand and get typed
        // once that loop runs.
        QTimer::singleShot(0, &dlg, [&] {
            QTest::keyClicks(dlg.GetEdit(), c.typed);
            QTest::keyClick(dlg.GetEdit(), c.ok ? Qt::Key_Return : Qt::Key_Escape);
        });
        EXPECT_EQ(dlg.exec(), c.result) << c.typed.toStdString();
        EXPECT_EQ(dlg.m_strPassword, c.password);
    }
}
