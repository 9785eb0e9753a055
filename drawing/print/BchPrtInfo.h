// A batch-print configuration: the printer (device names and device mode), copies, orientation
// and the layout choices of the print layout; read from the stored default "BchPrtPrinter" or
// taken from the default printer.
#pragma once

#include "foundation/widgets/PrtGlobal.h"

#include <QString>

#include <memory>

class CSbvPrtLayoutDwg;
class CSorbelDwg;
class QPaintDevice;
class QPrinter;

class CSbvBchPrtInfo {
public:
    enum : int { OrientAuto = 0, OrientLandscape = 1, OrientPortrait = 2 };

    // Copies copy every field and both blocks.
    CSbvBchPrtInfo() = default;

    // The stored default when it names a known printer, else the default printer with the
    // plain choices; false when there is no printer at all.
    bool LoadDefault();
    // The ';' list of "BchPrtPrinter"; false when it names no known printer.
    bool Parse(const QString& text);
    // A printer of the configuration's device, paper and orientation; null when the device is
    // not known. The PDF writer writes into the file the device names give.
    std::unique_ptr<QPrinter> CreateDC() const;
    // Size and resolution from the printer, or from one made for the purpose; nothing changes
    // when none can be made.
    void RefreshCaps(const QPaintDevice* printer = nullptr);
    void SetLandscape(bool landscape);
    // Only in automatic mode: landscape for a drawing wider than high (and for none).
    void ApplyAutoOrientation(const CSorbelDwg* dwg);
    void SetOrientMode(int mode, const CSorbelDwg* dwg);
    // The layout's choices for this configuration (entire image, with the drawing), computed.
    void ApplyTo(CSbvPrtLayoutDwg& layout) const;
    // The chosen printer's names, paper and copies taken over (the Printer... button).
    void TakePrinter(const QPrinter& printer);

    QString GetDeviceName() const;
    QString GetPaperName() const { return m_devMode.GetPaperName(); }
    const CRPrtGlobal& GetDevMode() const { return m_devMode; }
    const CRPrtGlobal& GetDevNames() const { return m_devNames; }
    void SetDevMode(const CRPrtGlobal& mode) { m_devMode.CopyDevMode(mode); }
    void SetDevNames(const CRPrtGlobal& names) { m_devNames.CopyDevNames(names); }
    // Whether the printer is the PDF writer, whose output is a file.
    bool IsPdfFile() const;

    int m_nCopies = 1;
    int m_nOrientMode = OrientLandscape;
    int m_nSequence = 0;
    int m_nScaling = 0;
    int m_nWarnMode = 0;
    int m_nTrimX = 0;
    int m_nTrimY = 0;
    int m_nPercent = 100;
    int m_bLandscape = 1;
    int m_bBypass = 0;
    int m_nHorzRes = 0;
    int m_nVertRes = 0;
    int m_nDpiX = 0;
    int m_nDpiY = 0;

private:
    CRPrtGlobal m_devMode;
    CRPrtGlobal m_devNames;
};

// Drawings print as pictures: the PDF writer, which would take the highest resolution, prints
// them at this one.
inline constexpr int kPdfDrawingDpi = 300;
void FitPrinterForDrawing(QPrinter& printer);
