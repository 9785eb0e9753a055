// The "FTP Settings" dialog of a project: the site's address, logins, root folder and
// time-out, with a test listing, export of the FTP information, the bid-invitation URL the
// hosted service makes, and the dialog's defaults.
#pragma once

#include "online/ftp/SbvFtpSite.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLineEdit;
class QPushButton;
class QSpinBox;

class CRLogSet;
struct RFtpListedFile;

// The site's drawing listing under the "Downloading FTP File List" progress window, which
// cancels it.
bool ListFtpDrawingsShown(const CSbvFtpSite& site, std::vector<RFtpListedFile>& files, CRLogSet& log, bool upload,
                          QWidget* parent);

class CDlgFtpSite : public QDialog {
public:
    explicit CDlgFtpSite(QWidget* parent = nullptr);

    // Before running.
    void SetFromSite(const CSbvFtpSite& site, const QString& projDesc, const QString& projFolder,
                     const QString& projGuid);
    // After OK.
    const CSbvFtpSite& GetSite() const { return m_site; }

    // Asks for the export file; tests answer in place of the file window.
    static std::function<QString(QWidget* parent, const QString& start)>& ExportFileChooser();

    // The fields taken into the working site; a typed ftp:// address is taken apart first.
    void TakeFields();
    void OnClear();
    // With upload the upload login is tried.
    void OnTest(bool upload);
    void OnExport();
    // The hosted service's bid-invitation URL for the site, shown selected; its refusal said.
    void OnGenerate();
    void OnSaveDefaults();
    void OnLoadDefaults();

private:
    void ShowFields();
    void accept() override;

    CSbvFtpSite m_site;
    QString m_projDesc, m_projFolder, m_projGuid;
    QLineEdit* m_pDesc = nullptr;
    QLineEdit* m_pAddr = nullptr;
    QSpinBox* m_pPort = nullptr;
    QLineEdit* m_pUser = nullptr;
    QLineEdit* m_pUserUp = nullptr;
    QLineEdit* m_pPswd = nullptr;
    QLineEdit* m_pPswdUp = nullptr;
    QLineEdit* m_pRoot = nullptr;
    QSpinBox* m_pTime = nullptr;
    QLineEdit* m_pBidUrl = nullptr;
    QLineEdit* m_pLastRfr = nullptr;
    QPushButton* m_pLoadDflts = nullptr;
};
