// The print set-up dialog base.
#include "foundation/widgets/PrtDlgInit.h"

#include "foundation/widgets/PrinterOrient.h"
#include "foundation/widgets/PrtBase.h"
#include "foundation/widgets/PrtGlobal.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Builds printer texts from device-name blocks, runs print set-up, and provides a dialog that
// changes one printer in place. Both the printer button and the orientation choice change the
// printer first, then UpdatePrinter reads the text and orientation back, so the controls show what
// the printer holds. The dialog never deletes m_pPrinter, and a derived dialog has to set it
// before the first show for the texts to be filled then.
QString PrinterDescription(const QPrinter& printer)
{
    const CRPrtGlobal names = CRPrtGlobal::DevNamesOf(printer);
    QString device, port;
    names.GetDevice(device);
    names.GetOutput(port);
    return QStringLiteral("%1 on %2").arg(device, port);
}

QString PrinterDeviceName(const QPrinter& printer)
{
    QString device;
    CRPrtGlobal::DevNamesOf(printer).GetDevice(device);
    return device;
}

bool RunPrintSetup(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dlg(&printer, parent);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // Reached only after a confirmed dialog, so a cancel leaves the program's printer choice as it
    // was.
    SetAppPrinter(printer);
    return true;
}

CRPrtDlgInit::CRPrtDlgInit(QWidget* parent) : QDialog(parent)
{
    auto* layout = new QVBoxLayout(this);
    m_body = new QWidget(this);
    layout->addWidget(m_body);

    auto* printerRow = new QHBoxLayout;
    m_printer = new QLabel(this);
    m_printer->setObjectName(QString::number(IdcPrinter));
    m_printerBtn = new QPushButton(tr("Printer..."), this);
    m_printerBtn->setObjectName(QString::number(IdcPrinterBtn));
    printerRow->addWidget(m_printer, 1);
    printerRow->addWidget(m_printerBtn);
    layout->addLayout(printerRow);

    auto* orient = new QGroupBox(tr("Orientation"), this);
    auto* orientRow = new QHBoxLayout(orient);
    m_portrait = new QRadioButton(tr("Portrait"), orient);
    m_portrait->setObjectName(QString::number(IdcPortrait));
    m_landscape = new QRadioButton(tr("Landscape"), orient);
    m_landscape->setObjectName(QString::number(IdcLandscape));
    orientRow->addWidget(m_portrait);
    orientRow->addWidget(m_landscape);
    layout->addWidget(orient);
    auto* group = new QButtonGroup(this);
    // The button ids equal the control ids, so OnOrientation can compare the id it receives with
    // IdcLandscape.
    group->addButton(m_portrait, IdcPortrait);
    group->addButton(m_landscape, IdcLandscape);

    connect(m_printerBtn, &QPushButton::clicked, this, &CRPrtDlgInit::OnPrinter);
    // idClicked follows clicks and not setChecked, so UpdatePrinter can set the buttons without
    // calling OnOrientation again.
    connect(group, &QButtonGroup::idClicked, this, &CRPrtDlgInit::OnOrientation);
}

CRPrtDlgInit::~CRPrtDlgInit() = default;

void CRPrtDlgInit::showEvent(QShowEvent* e)
{
    // Filling waits for the first show because a virtual call in the constructor would miss a
    // derived UpdatePrinter, and m_pPrinter is still null there.
    if (!m_initDone) {
        m_initDone = true;
        UpdatePrinter();
    }
    QDialog::showEvent(e);
}

void CRPrtDlgInit::UpdatePrinter()
{
    if (m_pPrinter) {
        m_strPrinter = PrinterDescription(*m_pPrinter);
        // The holder needs a name of its own: dm points into its block and would dangle if the
        // holder were a temporary.
        const CRPrtGlobal mode = CRPrtGlobal::DevModeOf(*m_pPrinter);
        const DEVMODE* dm = mode.GetDevMode();
        m_nOrient = dm && (dm->dmFields & DM_ORIENTATION) && dm->dmOrientation == DMORIENT_LANDSCAPE ? 1 : 0;
    }
    m_printer->setText(m_strPrinter);
    // The radio group shows the choice; -1 leaves both off.
    m_portrait->setAutoExclusive(false);
    m_landscape->setAutoExclusive(false);
    m_portrait->setChecked(m_nOrient == 0);
    m_landscape->setChecked(m_nOrient == 1);
    m_portrait->setAutoExclusive(true);
    m_landscape->setAutoExclusive(true);
}

void CRPrtDlgInit::OnPrinter()
{
    if (!m_pPrinter)
        return;
    // The answer is not needed, since UpdatePrinter rereads the printer whether or not the user
    // confirmed.
    RunPrintSetup(*m_pPrinter, this);
    UpdatePrinter();
    activateWindow();
}

void CRPrtDlgInit::OnOrientation(int id)
{
    SetPrinterOrientation(m_pPrinter, id == IdcLandscape);
    // This value lasts only without a printer; with one, UpdatePrinter replaces it by the
    // orientation read back.
    m_nOrient = m_landscape->isChecked() ? 1 : m_portrait->isChecked() ? 0 : -1;
    UpdatePrinter();
}
