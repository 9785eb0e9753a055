// The "Import" page of the preferences: what drawing import writes and how it starts, and the
// prefix of scanned files.
#pragma once

#include "shell/PrefPage.h"

class QLineEdit;

class CDlgPrefImp : public CRPrefPage {
    Q_OBJECT
public:
    enum : int { Idd = 435 };
    explicit CDlgPrefImp(QWidget* parent = nullptr);

    void LoadPrefs(CSbvPrefs& prefs) override;
    void SavePrefs(CSbvPrefs& prefs) override;
    bool Validate() override;
    // The prefix holds file-name characters only (an empty one passes); otherwise the message
    // and the focus on the field.
    bool ValidatePrefix();

    QLineEdit* GetPrefixEdit() const { return m_prefix; }

private:
    QLineEdit* m_prefix;
    QString m_prefixText;
};
