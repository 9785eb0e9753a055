// "Proxy Server Settings": host, port, login and the ask-each-run choice, with Clear and a
// Test that fetches the proxy-test page through the proxy as entered.
#pragma once

#include "online/http/ProxySet.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

class CRDlgProxy : public QDialog {
public:
    // The page the test fetches, and the text it serves when it is reached.
    static QString TestPageText();

    CRDlgProxy(const RProxyFields& fields, const QString& testUrl, QWidget* parent = nullptr);
    RProxyFields Fields() const { return m_fields; }

    void accept() override;
    void OnClear();
    void OnTest();

private:
    void ReadFields();
    void ShowFields();
    bool Validate();

    RProxyFields m_fields;
    QString m_testUrl;
    QLineEdit* m_host;
    QLineEdit* m_port;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QCheckBox* m_ask;
};

// Installs the dialog as the proxy settings' editor; the test fetches testUrl().
void InstallProxyDialog(std::function<QString()> testUrl);
