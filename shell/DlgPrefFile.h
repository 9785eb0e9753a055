// The "Files" page of the preferences: which link and sheet files open in this program, PDF and
// CPC conversion, bitmap extraction, the viewer of specifications, the folder chooser, the bits
// of written TIFF files and extra extensions taken when folders are scanned.
#pragma once

#include "shell/PrefPage.h"

class QCheckBox;
class QLineEdit;

class CDlgPrefFile : public CRPrefPage {
    Q_OBJECT
public:
    enum : int { Idd = 242 };
    explicit CDlgPrefFile(QWidget* parent = nullptr);

    void LoadPrefs(CSbvPrefs& prefs) override;
    void SavePrefs(CSbvPrefs& prefs) override;
    bool Validate() override;
    // Empty, or extensions without their dot separated by single commas.
    static bool IsValidScanExt(const QString& text);
    bool ValidateScanExt();
    void OnBmpExtractClicked();

    // On: ".osx" link files become documents of this program for the current user, what was
    // registered before remembered; off: that is put back. Failures are reported.
    static void RegisterOsxFiles(bool on, CSbvPrefs& prefs, QWidget* parent);

    QCheckBox* GetBmpExtractBox() const { return m_bmpExtract; }
    QLineEdit* GetScanExtraEdit() const { return m_scanExtra; }

protected:
    bool event(QEvent* e) override;

private:
    QCheckBox* m_bmpExtract;
    QLineEdit* m_scanExtra;
    QString m_scanExtraText;
    int m_osxAtOpen = 0;
    int m_plnAtOpen = 0;
    int m_cvtPdfAtOpen = 0;
    int m_cvtCpcAtOpen = 0;
};
