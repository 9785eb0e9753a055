// Printer choices held as blocks of bytes, the way batch printing keeps them between jobs:
// the device names (driver, device, output) and the device mode (paper, orientation, copies).
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

class QPrinter;

// The printer settings that printing reads and writes. dmSize is the size of this record and
// dmDriverExtra the number of driver bytes that follow it in a block.
struct DEVMODE {
    char dmDeviceName[32];  // UTF-8, zero-terminated
    std::uint16_t dmSize;
    std::uint16_t dmDriverExtra;
    std::uint32_t dmFields;  // DM_* flags of the fields that are valid
    std::int16_t dmOrientation;
    std::int16_t dmPaperSize;    // paper code, GetPaperSizeName
    std::int16_t dmPaperLength;  // tenths of a millimetre
    std::int16_t dmPaperWidth;
    std::int16_t dmCopies;
    char dmFormName[32];  // UTF-8, zero-terminated
};

// A name into a device-mode field: at most 31 bytes of whole characters, zero-filled.
void CopyDevModeName(char (&to)[32], const QString& text);

enum : std::uint32_t {
    DM_ORIENTATION = 0x00000001,
    DM_PAPERSIZE = 0x00000002,
    DM_PAPERLENGTH = 0x00000004,
    DM_PAPERWIDTH = 0x00000008,
    DM_COPIES = 0x00000100,
    DM_FORMNAME = 0x00010000,
};
enum : std::int16_t { DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2 };

// Holds one block: either device names or a device mode. An empty holder holds nothing.
class CRPrtGlobal {
public:
    CRPrtGlobal() = default;

    // Device names: three word offsets (8, 9 + driver length, 10 + driver and device lengths),
    // a default flag of 0, then the three zero-terminated UTF-8 texts.
    void SetDevNames(const QString& driver, const QString& device, const QString& output);
    // Replace the held block by a copy; false, holding nothing, when the block is not a whole
    // device-names block or device mode.
    bool CopyDevNames(const QByteArray& block);
    bool CopyDevNames(const CRPrtGlobal& other) { return CopyDevNames(other.m_block); }
    bool CopyDevMode(const QByteArray& block);
    bool CopyDevMode(const CRPrtGlobal& other) { return CopyDevMode(other.m_block); }
    bool CopyDevMode(const DEVMODE* mode);
    void Attach(QByteArray block) { m_block = std::move(block); }
    QByteArray Detach();
    const QByteArray& GetBlock() const { return m_block; }
    bool IsEmpty() const { return m_block.isEmpty(); }

    // The texts of held device names; false when none are held.
    bool GetDriver(QString& out) const { return GetName(0, out); }
    bool GetDevice(QString& out) const { return GetName(1, out); }
    bool GetOutput(QString& out) const { return GetName(2, out); }
    // The held device mode, or null.
    const DEVMODE* GetDevMode() const;

    // This holder gets the default printer's device names and the other its device mode: the
    // program's printer choice when one was made, else the system's default printer. False
    // when there is neither.
    bool GetDefaultPrinter(CRPrtGlobal& devMode);
    // The current device mode of a printer known to the system; false when it is unknown.
    bool LoadDevMode(const QString& deviceName);
    // The name of the held device mode's paper; "Unknown" without one.
    QString GetPaperName() const;

    // The device names and device mode of a printer: the PDF writer is the device "PDF" on
    // the driver "PDF" with its file as output.
    static CRPrtGlobal DevNamesOf(const QPrinter& printer);
    static CRPrtGlobal DevModeOf(const QPrinter& printer);

private:
    bool GetName(int index, QString& out) const;

    QByteArray m_block;
};
