// The settings drawing import reads and writes, each key and default in one place.
#pragma once

#include <QString>

namespace RImpPrefs {

// Mode handed to the TIFF writer for imported and scanned pages ("ImportColorOutput", 1).
int ColorOutput();
// Resolution the import opens source files at ("ImportDpiOutput", 400).
int DpiOutput();
// Outputs written by the TIFF writer as ".tif" rather than by the back end's own save
// ("ImportWriteTiff", off).
bool WriteTiff();
// First part of the scanned-page file names ("ImportScanPrefix", "VrnoImpScan").
QString ScanPrefix();
// Typed characters before the substitution prompts open ("ImportPrmptChar", 1).
int PrmptChar();
// Whether the prompts open by themselves ("ImportPrmptAuto"); false when not stored.
bool ReadPrmptAuto(bool& on);
// How the drawing list opens ("ImportAddInit", a keyword; empty when not stored).
QString AddInit();

// Start folders of the dialogs, and the name mapping chosen last.
QString OpenDirInit();
void SetOpenDirInit(const QString& folder);
QString ScanDirInit();
void SetScanDirInit(const QString& folder);
QString ProjDirInit();
void SetProjDirInit(const QString& folder);
QString LastStdNmMap();
void SetLastStdNmMap(const QString& id);

}  // namespace RImpPrefs
