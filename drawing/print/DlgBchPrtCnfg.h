// "Printer Configuration Dialog": a batch-print configuration (printer, orientation, scaling,
// scale warning, sheet order, trims, driver bypass) with a live preview of one job's drawing
// page laid out by it. Callers put a copy in before exec and take the edited one out after OK.
#pragma once

#include <QDialog>

#include <memory>

class CSbvBchPrtDwg;
class CSbvBchPrtInfo;
class CSbvPrtLayoutDwg;
class CSorbelDwg;
class CWndDwgPrtPrvw;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

class CDlgBchPrtCnfg : public QDialog {
    Q_OBJECT
public:
    enum : int {
        Idd = 445,
        IdcPrinter = 1080,
        IdcPaper = 1081,
        IdcDwgSize = 1083,
        IdcScaling = 1089,
        IdcWarn = 1090,
        IdcSequence = 1091,
        IdcPreview = 1071,
        IdcPrinterBtn = 1105,
        IdcBypass = 1192,
        IdcOrient = 1440,
        IdcPercent = 1441,
        IdcTrimX = 1446,
        IdcTrimY = 1447,
    };

    explicit CDlgBchPrtCnfg(QWidget* parent = nullptr);
    ~CDlgBchPrtCnfg() override;

    void SetCnfg(const CSbvBchPrtInfo& cnfg);
    const CSbvBchPrtInfo& GetCnfg() const { return *m_cnfg; }
    // The job whose drawing page the preview shows (not owned); null: no preview.
    void SetPreviewJob(CSbvBchPrtDwg* job) { m_job = job; }

    int exec() override;
    void accept() override;

    CWndDwgPrtPrvw* GetPreview() const { return m_preview.get(); }
    const CSbvPrtLayoutDwg& GetLayout() const { return *m_layout; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void OpenPreview();
    // After every change: the orientation, the percent's state and the layout follow the
    // configuration, and the preview shows it.
    void Apply();
    void ReadPrinterTexts();
    void OnPrinter();
    // With percent scaling, a percent outside 5 to 500 is refused with the message.
    bool Validate();

    std::unique_ptr<CSbvBchPrtInfo> m_cnfg;
    std::unique_ptr<CSbvPrtLayoutDwg> m_layout;
    std::unique_ptr<CSorbelDwg> m_dwg;
    std::unique_ptr<CWndDwgPrtPrvw> m_preview;
    CSbvBchPrtDwg* m_job = nullptr;
    bool m_initDone = false;
    QLineEdit* m_printerText;
    QLineEdit* m_paperText;
    QLineEdit* m_dwgSize;
    QComboBox* m_orient;
    QComboBox* m_scaling;
    QComboBox* m_warn;
    QComboBox* m_sequence;
    QComboBox* m_trimX;
    QComboBox* m_trimY;
    QSpinBox* m_percent;
    QCheckBox* m_bypass;
    QWidget* m_previewArea;
};
