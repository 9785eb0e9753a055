// The plain hint windows: a hint text beside the drawing work, an optional second button, a
// closing button and a box that switches the hint off for next time (its "HintUse/..." setting).
// Modeless hints report their buttons to the owner that opened them; modal ones just end. The
// hints of the drawing steps with classes of their own are in DlgHintTools.h.
#pragma once

#include "platform/wintypes.h"

#include <QDialog>
#include <QString>

#include <functional>

class CStatHint;
class QCheckBox;
class QPushButton;

// What a hint's owner is told: the message and the command of the button, posted.
using RHintOwner = std::function<void(UINT message, UINT command)>;

class CDlgHint : public QDialog {
    Q_OBJECT
public:
    enum : int { IdcText = 1125, IdcShow = 1155, IdcButton = 1011 };
    enum : int { IddPanZoom = 552 };
    enum : UINT { MsgCommand = 273, CmdButton = 32787, CmdCancel = 32788 };

    // A hint of the template (its caption, text and buttons), with its setting (empty: the
    // scale hints'); modal hints have no owner.
    CDlgHint(int templateId, const QString& setting, bool modal, QWidget* parent = nullptr);
    ~CDlgHint() override;

    // Whether the hint's setting is on (absent: on).
    static bool IsOn(const QString& setting);

    void SetOwner(RHintOwner owner) { m_owner = std::move(owner); }
    void SetMessages(UINT message, UINT cancelCommand, UINT buttonCommand, bool closeOnButton);
    // Appended to the template's text.
    void SetExtraText(const QString& text);

    const QString& GetSetting() const { return m_setting; }
    CStatHint* GetTextCtrl() const { return m_text; }
    QCheckBox* GetShowBox() const { return m_show; }
    // The second button; null when the template has none.
    QPushButton* GetButton() const { return m_button; }
    QPushButton* GetCancelButton() const { return m_cancel; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OnButton();

    int m_showFlag = 1;
    CStatHint* m_text = nullptr;
    QCheckBox* m_show = nullptr;
    QPushButton* m_button = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_closeOnButton = true;
    bool m_modal = false;
    UINT m_message = MsgCommand;
    UINT m_buttonCmd = CmdButton;
    UINT m_cancelCmd = CmdCancel;
    QString m_setting;
    RHintOwner m_owner;
};

// A modeless hint of the template over the parent, reporting to the owner; the caller reads
// the hint's setting first and keeps the window until the hint closes.
CDlgHint* ShowHint(RHintOwner owner, int templateId, const QString& setting, QWidget* parent, UINT message,
                   UINT cancelCommand, UINT buttonCommand, bool closeOnButton, const QString& extraText = {});
// While the setting is on, runs the hint modally and returns when it closes.
void ShowHintModal(int templateId, const QString& setting, QWidget* parent = nullptr);
