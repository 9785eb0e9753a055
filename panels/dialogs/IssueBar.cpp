// The issue windows' tool bar, help text and Enter key.
#include "panels/dialogs/IssueBar.h"

#include "foundation/SbvPrefs.h"
#include "guikit/CmdArtIcon.h"
#include "guikit/GuiCtrlEdit.h"
#include "guikit/GuiRoot.h"
#include "panels/dialogs/DlgMarkList.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QKeyEvent>
#include <QToolBar>

// Builds a dialog whose tool bar sends every click to one callback, run, together with the clicked
// command's id. Each button's action carries that id as its data, which Action uses to find a
// button and UpdateBar uses to ask whether it is enabled. The check box is a plain widget on the
// bar, so it is held and updated apart from the buttons. AddHelpText sets the dialog as event
// filter on the manager's root, and only from then on can eventFilter turn Enter into a call of
// onOK.
CRGuiDlgIssBar::CRGuiDlgIssBar(CRGuiDlgMgr* manager, int templateId, QWidget* parent, int barId,
                               std::span<const RIssueBarButton> buttons, int checkId, std::function<void(int id)> run,
                               std::function<void()> onOK)
    : CRGuiDlg(manager, templateId, parent), m_pBar(new QToolBar(this)), m_nCheckId(checkId), m_onOK(std::move(onOK))
{
    const CSbvPrefs* prefs = GetAppPrefs();
    const bool large = prefs && prefs->IsToolbar24();
    m_pBar->setObjectName(QString::number(barId));
    m_pBar->setIconSize(large ? QSize(24, 24) : QSize(16, 16));
    m_pBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const RIssueBarButton& button : buttons) {
        if (button.id == 0) {
            m_pBar->addSeparator();
            continue;
        }
        const QString tip = QString::fromLatin1(button.tip);
        if (button.id == checkId) {
            m_pAudit = new QCheckBox(tip, m_pBar);
            m_pAudit->setObjectName(QString::number(button.id));
            QFont font(QStringLiteral("Tahoma"));
            font.setPointSize(large ? 11 : 9);
            m_pAudit->setFont(font);
            // The width follows the screen's resolution, so 96 dpi gives int(1.75 * 96) = 168
            // pixels; the height stays at 20.
            m_pAudit->setFixedSize(int(1.75 * logicalDpiX()), 20);
            m_pAudit->setToolTip(tip);
            m_pBar->addWidget(m_pAudit);
            connect(m_pAudit, &QCheckBox::clicked, m_pBar, [run, id = button.id] { run(id); });
            continue;
        }
        QAction* action = m_pBar->addAction(DrawnCmdIcon(button.id), tip);
        action->setObjectName(QString::number(button.id));
        action->setToolTip(tip);
        action->setData(button.id);
        connect(action, &QAction::triggered, m_pBar, [run, id = button.id] { run(id); });
    }
    // Above the tree, which the dialog puts into its layout when the window opens.
    static_cast<QBoxLayout*>(layout())->addWidget(m_pBar);
}

QAction* CRGuiDlgIssBar::Action(int id) const
{
    for (QAction* action : m_pBar->actions()) {
        if (action->data().toInt() == id)
            return action;
    }
    return nullptr;
}

void CRGuiDlgIssBar::UpdateBar(const std::function<bool(int id)>& enabled, bool checked)
{
    for (QAction* action : m_pBar->actions()) {
        // Separators and the check box's own action carry no data and read as 0, so the test is
        // not asked about them.
        if (const int id = action->data().toInt())
            action->setEnabled(enabled(id));
    }
    if (m_pAudit) {
        m_pAudit->setEnabled(enabled(m_nCheckId));
        // Setting the state from code must not signal a change to listeners as a user's action
        // would.
        const QSignalBlocker block(m_pAudit);
        m_pAudit->setChecked(checked);
    }
}

void CRGuiDlgIssBar::AddHelpText()
{
    if (!AddHelpTextBelow(*this))
        return;
    if (CRGuiRoot* root = m_pMgr ? m_pMgr->GetRoot() : nullptr)
        root->installEventFilter(this);
}

bool CRGuiDlgIssBar::eventFilter(QObject* watched, QEvent* event)
{
    CRGuiRoot* root = m_pMgr ? m_pMgr->GetRoot() : nullptr;
    if (root && watched == root && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool editing = root->GetOpenCombo() || (root->GetActiveCtrl() && !root->GetActiveCtrl()->IsHidden());
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !editing) {
            if (m_onOK)
                m_onOK();
            // The key is consumed even when no m_onOK was given, so the root does not see it.
            return true;
        }
    }
    return CRGuiDlg::eventFilter(watched, event);
}
