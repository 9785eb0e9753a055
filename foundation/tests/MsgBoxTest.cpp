// Message-box seam: default answers, the recording responder tests rely on, and the widget box.
#include "foundation/MsgBox.h"
#include "foundation/widgets/MsgBoxShow.h"
#include "platform/testing/TestEnv.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

TEST(MsgBox, DefaultAnswerIsTheDefaultButton)
{
    struct Case { UINT type; int answer; };
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_RETRYCANCEL, IDRETRY},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RMsgBoxDefaultAnswer(c.type), c.answer) << c.type;
}

TEST(MsgBox, RecorderRecordsTextsAndAnswersFromItsQueue)
{
    RMsgBoxRecorder outer;
    {
        RMsgBoxRecorder recorder;
        recorder.QueueAnswer(IDNO);
        EXPECT_EQ(RMessageBox(QStringLiteral("Delete it?"), MB_YESNO), IDNO);
        EXPECT_EQ(RMessageBox(QStringLiteral("Again?"), MB_YESNO), IDYES);
        EXPECT_EQ(recorder.Texts(), (QStringList{QStringLiteral("Delete it?"), QStringLiteral("Again?")}));
        EXPECT_EQ(recorder.Requests()[0].type, UINT(MB_YESNO));
    }
    // The outer recorder is back in charge once the inner one ends.
    RMessageBox(QStringLiteral("After"));
    EXPECT_EQ(outer.Texts(), QStringList{QStringLiteral("After")});
}

// A project or drawing name is the user's text: a name that looks like markup is shown as typed.
TEST(MsgBox, TheWidgetBoxShowsItsTextAsPlainText)
{
    InstallWidgetMessageBox();
    const QString text = QStringLiteral("Delete project '<b>x</b><img src=\"y.png\">' and all its files?");
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    vrnotest::WhenModalShows([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        format = box->textFormat();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            shown = label->text();
        if (const char* dir = std::getenv("VRNO_SHOT_DIR"))
            box->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/msgbox-plain.png"));
        QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
    });
    EXPECT_EQ(RMessageBox(text, MB_YESNO | MB_ICONQUESTION), IDNO);
    SetMessageBoxShower({});
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, text);
}
