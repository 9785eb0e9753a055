// "Project Backup Complete": shown after a manual backup while its hint setting is on; it
// offers to copy a link to the backup file. Both check boxes are stored however it closes.
#pragma once

#include <QDialog>

class CStatHint;
class QCheckBox;

class CDlgHintBkupCmplt : public QDialog {
public:
    enum : int { Idd = 456, IdcText = 1125, IdcShow = 1155, IdcCopyLink = 1465 };

    // The backup file is named in the text.
    explicit CDlgHintBkupCmplt(const QString& backupFile, QWidget* parent = nullptr);
    ~CDlgHintBkupCmplt() override;

    // Whether the hint is on ("HintUse/BkupCmplt", absent: on).
    static bool IsOn();
    // The copy-link choice as the window closed.
    bool GetCopyLink() const;
    QCheckBox* GetShowBox() const { return m_show; }
    QCheckBox* GetCopyLinkBox() const { return m_copyLink; }

    void done(int result) override;

private:
    CStatHint* m_text;
    QCheckBox* m_show;
    QCheckBox* m_copyLink;
};
