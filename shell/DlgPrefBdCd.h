// The "Bid Codes" page of the preferences: the rules a typed bid code must follow, shown from
// the cache every bid-code check uses.
#pragma once

#include "shell/PrefPage.h"

class QCheckBox;
class QLineEdit;

class CDlgPrefBdCd : public CRPrefPage {
    Q_OBJECT
public:
    enum : int { Idd = 267 };
    explicit CDlgPrefBdCd(QWidget* parent = nullptr);

    void LoadPrefs(CSbvPrefs& prefs) override;
    void SavePrefs(CSbvPrefs& prefs) override;
    bool Validate() override;

    QLineEdit* GetSpcChrEdit() const { return m_spcChr; }

protected:
    bool event(QEvent* e) override;

private:
    void UpdateSpcChr();

    QCheckBox* m_spcOK;
    QLineEdit* m_spcChr;
    QString m_spcChrText;
};
