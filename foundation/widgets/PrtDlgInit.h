// The base of the print set-up dialogs: the chosen printer, its orientation and the button
// that changes the printer.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;

// "<device> on <port>" of the printer (the PDF writer's port is its file).
QString PrinterDescription(const QPrinter& printer);
// The printer's device name, as its printer choices are stored under.
QString PrinterDeviceName(const QPrinter& printer);
// Print set-up on the printer; a confirmed choice becomes the program's printer choice too.
// True when the user confirmed.
bool RunPrintSetup(QPrinter& printer, QWidget* parent);

class CRPrtDlgInit : public QDialog {
    Q_OBJECT

public:
    enum : int { IdcPrinter = 1080, IdcPrinterBtn = 1105, IdcPortrait = 1136, IdcLandscape = 1137 };

    explicit CRPrtDlgInit(QWidget* parent = nullptr);
    ~CRPrtDlgInit() override;

    // The printer text "<device> on <port>" and the orientation choice from the printer being
    // set up; nothing without one.
    virtual void UpdatePrinter();
    // The printer button: print set-up on the printer; a confirmed choice becomes the
    // program's printer choice too.
    void OnPrinter();
    // The orientation buttons: the printer takes the orientation, then the texts follow it.
    void OnOrientation(int id);

    QString m_strPrinter;
    int m_nOrient = -1;  // 0 portrait, 1 landscape
    QPrinter* m_pPrinter = nullptr;  // the printable's; set by the derived dialog

protected:
    // The place of the derived dialog's own controls, above the printer line.
    QWidget* GetBody() const { return m_body; }
    // The first show initialises the printer texts.
    void showEvent(QShowEvent* e) override;

private:
    bool m_initDone = false;
    QWidget* m_body = nullptr;
    QLabel* m_printer = nullptr;
    QPushButton* m_printerBtn = nullptr;
    QRadioButton* m_portrait = nullptr;
    QRadioButton* m_landscape = nullptr;
};
