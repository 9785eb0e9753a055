// The login dialogs' test user.
#include "companions/vrnoCnfg/tests/LoginUser.h"

#include "data/widgets/DlgDBLogin.h"
#include "platform/testing/TestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Plays the user for modal login dialogs while the code under test is blocked in them. A repeating
// timer looks for an active CDlgDBLogin, and each tick that finds one uses up the next scripted
// answer and works the widgets with simulated input. Ticks with no such dialog, or with no answer
// left, change nothing, so a dialog beyond the script stays open.
QString LoginStateFile(const char* name)
{
    return QString::fromUtf8(vrnotest::ReadFile(QStringLiteral(VRNO_CNFG_PG_STATE "/") + QLatin1String(name))).trimmed();
}

RLoginUser::RLoginUser(std::deque<RLoginAnswer> answers) : m_answers(std::move(answers))
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Answer(); });
    m_timer.start(20);
}

void RLoginUser::Answer()
{
    auto* dlg = dynamic_cast<CDlgDBLogin*>(QApplication::activeModalWidget());
    if (!dlg || m_answers.empty())
        return;
    const RLoginAnswer answer = m_answers.front();
    m_answers.pop_front();
    ++m_shown;
    m_usersShown << dlg->GetUserEdit()->text();
    if (m_shown == 1)
        dlg->grab().save(QStringLiteral("/tmp/vrno-dblogin.png"));
    auto* buttons = dlg->findChild<QDialogButtonBox*>();
    if (answer.cancel) {
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        return;
    }
    QLineEdit* user = dlg->GetUserEdit();
    QTest::mouseClick(user, Qt::LeftButton);
    // Selecting all first makes the typed name replace whatever the dialog had filled in.
    QTest::keyClick(user, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(user, answer.user);
    QTest::mouseClick(dlg->GetPasswordEdit(), Qt::LeftButton);
    QTest::keyClicks(dlg->GetPasswordEdit(), answer.password);
    // Clicking near the left edge hits the check indicator even when the widget is wider than its
    // label.
    if (answer.keep)
        QTest::mouseClick(dlg->GetKeepCheck(), Qt::LeftButton, {}, QPoint(5, dlg->GetKeepCheck()->height() / 2));
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
}
