// Message-box seam: default answers and the recording responder tests rely on.
#include "foundation/MsgBox.h"

#include <gtest/gtest.h>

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
