// "Standards Security Setup Window": the protection password, the kinds it protects and the
// temporary password of today. OK hands the values to the lock and saves it.
#pragma once

#include "standards/SbvStdSec.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class CDlgStdSecSetup : public QDialog {
public:
    enum : int { Idd = 512, IdcPassword = 1504, IdcShow = 1155, IdcTempPassword = 1433 };

    explicit CDlgStdSecSetup(CSbvStdSec& lock, QWidget* parent = nullptr);
    ~CDlgStdSecSetup() override;

    QLineEdit* GetPasswordEdit() const { return m_password; }
    QCheckBox* GetShow() const { return m_show; }
    QCheckBox* GetProtect(CSbvStdSec::Kind kind) const { return m_protect[kind]; }
    QPushButton* GetTempPasswordButton() const { return m_temp; }

    void OnShowPassword();
    void OnGenerateTempPassword();
    void accept() override;

private:
    CSbvStdSec& m_lock;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_show = nullptr;
    QCheckBox* m_protect[CSbvStdSec::KindCount] = {};
    QPushButton* m_temp = nullptr;
    QPushButton* m_ok = nullptr;
};
