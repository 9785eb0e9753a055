// Scanners through SANE. The library is loaded at run time, so a system without it simply has
// no scanners. SANE reads its back-end list from a configuration folder: the program never
// uses the system's (its network back ends broadcast on the local network) but its own, whose
// dll.conf lists no back end until an administrator adds the site's; SANE_CONFIG_DIR set in
// the environment is honoured.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

struct RScanDevice {
    QString Name;  // what Open takes
    QString Vendor;
    QString Model;
    QString Type;
};

// What the device reports of a page, in the shape of the classic image-information record.
struct RScanImageInfo {
    double XResolution = 0;
    double YResolution = 0;
    int ImageWidth = 0;
    int ImageLength = 0;
    int SamplesPerPixel = 0;
    int BitsPerSample = 0;
    int BitsPerPixel = 0;
    bool Planar = false;
    int PixelType = 0;  // RScanPixel
    int Compression = 0;
};

enum RScanPixel : int { ScanPixelBw = 0, ScanPixelGray = 1, ScanPixelRgb = 2 };

// One transferred page: the number the scanning session gives it, what the device reported
// and the bitmap (1-bit with index 0 white, 8-bit grey or 24-bit colour).
struct RScanPage {
    int Number = 0;
    int Units = 0;  // 0: inches
    RScanImageInfo Info;
    QImage Bitmap;
};

enum class RScanStatus { Good, NoDocs, Cancelled, Error };

// One loaded library with at most one open device. SANE allows one initialisation per process
// at a time: a second object's Init fails while the first is initialised.
class CRScanLib {
public:
    CRScanLib();
    ~CRScanLib();
    CRScanLib(const CRScanLib&) = delete;
    CRScanLib& operator=(const CRScanLib&) = delete;

    // The file the next Load opens (tests name one that is missing); empty: the system's.
    static void SetLibraryFile(const QString& file);
    // The configuration folder Init gives SANE (made with an empty back-end list when new).
    static QString ConfigDir();

    bool Load();
    bool IsLoaded() const { return m_lib != nullptr; }
    bool Init();
    bool IsInitialised() const { return m_initialised; }
    // Closes the device, ends SANE and unloads the library, as far as each was reached.
    void Exit();
    void Unload();

    // The local devices (SANE's network discovery is never asked for).
    std::vector<RScanDevice> Devices();
    bool Open(const QString& name);
    bool IsOpen() const { return m_handle != nullptr; }
    void Close();

    // Device options by SANE name ("mode", "source", "resolution", "depth").
    QStringList Choices(const char* option) const;
    QString Choice(const char* option) const;
    bool SetChoice(const char* option, const QString& value);
    bool Number(const char* option, double& value) const;
    bool SetNumber(const char* option, double value);
    // Black and white, grey or colour, through the modes and depths the device offers.
    bool SetPixelType(int type);
    // Whether the selected source feeds pages (a document feeder): a scan run goes on until
    // it is empty.
    bool FeedsPages() const;

    // Scans one page (all its frames). Cancel may come from another thread.
    RScanStatus ReadPage(RScanPage& page, QString& error);
    void Cancel();
    // Ends a scan run (after its last page or a failure).
    void EndRun();

private:
    struct Api;
    int FindOption(const char* name) const;
    void* m_lib = nullptr;
    Api* m_api = nullptr;
    bool m_initialised = false;
    void* m_handle = nullptr;
    std::atomic<bool> m_cancel{false};
};
