// "Drawing Print Layout": the choices of printing one drawing page (area, scale, trims, sheet
// order, scale warning, measurements only, band printing) with the printer, its orientation
// and a preview of the sheets. It edits the layout it is given; the orientation buttons act on
// the printer at once.
#pragma once

#include <QDialog>

class CSbvPrtLayoutDwg;
class CWndDwgPrtPrvw;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QToolButton;

class CDlgPrtDwg : public QDialog {
    Q_OBJECT
public:
    enum : int {
        Idd = 151,
        IdcEntire = 1060,
        IdcView = 1061,
        IdcOriginal = 1062,
        IdcFit = 1063,
        IdcPercentScale = 1064,
        IdcPercent = 1065,
        IdcAcrossDown = 1068,
        IdcDownAcross = 1069,
        IdcPreview = 1071,
        IdcBrowse = 1072,
        IdcPrinter = 1073,
        IdcPaper = 1074,
        IdcPortrait = 1084,
        IdcLandscape = 1085,
        IdcBypass = 1192,
        IdcAnnoOnly = 1193,
        IdcTrimX = 1444,
        IdcTrimY = 1445,
        IdcWarn = 1446,
    };

    explicit CDlgPrtDwg(QWidget* parent = nullptr);
    ~CDlgPrtDwg() override;

    // Both set before exec, neither owned; the layout becomes the preview's too.
    void SetLayout(CSbvPrtLayoutDwg* layout);
    void SetPrinter(QPrinter* printer) { m_printer = printer; }

    int exec() override;
    void accept() override;

    CWndDwgPrtPrvw* GetPreview() const { return m_preview; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnInitDialog();
    // The controls follow the layout.
    void UpdateControls();
    // After a choice changed: the layout is worked out again, the controls and the preview follow.
    void Recompute();
    void ReadPrinterTexts();
    void OnOrientation(bool landscape);
    void OnBrowse();
    // The percent typed, or -1 when it is no number.
    int TypedPercent() const;
    // Outside 10 to 500: the message, and the focus back in the edit; false then.
    bool CheckPercent();

    CSbvPrtLayoutDwg* m_layout = nullptr;
    QPrinter* m_printer = nullptr;
    bool m_initDone = false;
    bool m_inUpdate = false;
    int m_checks = 0;  // percent checks so far
    QString m_entireText;
    QLineEdit* m_printerText;
    QLineEdit* m_paperText;
    QPushButton* m_browse;
    QToolButton* m_portrait;
    QToolButton* m_landscape;
    QButtonGroup* m_area;
    QButtonGroup* m_scaling;
    QButtonGroup* m_sequence;
    QRadioButton* m_entire;
    QRadioButton* m_view;
    QLineEdit* m_percent;
    QComboBox* m_trimX;
    QComboBox* m_trimY;
    QComboBox* m_warn;
    QCheckBox* m_annoOnly;
    QCheckBox* m_bypass;
    QWidget* m_previewArea;
    CWndDwgPrtPrvw* m_preview;
};
