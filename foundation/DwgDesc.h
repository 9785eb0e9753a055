// Drawing descriptions made from a file name and the sub-folder it came from, in the manner
// the user chose ("DwgDescCvt"), and the drawing file types with the open dialogs' filter.
#pragma once

#include <QString>

enum RDwgDescMode : int { DwgDescFilename = 0, DwgDescDirPrefix = 1, DwgDescDirSuffix = 2, DwgDescCIN = 3 };

// The manner stored in "DwgDescCvt" (0 for an unknown keyword); without it, 3 when the older
// flag "DwgDescCIN" is set, else 0.
int GetDwgDescMode();
// Writes the manner's keyword, or the empty text for an id that is none.
void SetDwgDescMode(int mode);

// A non-empty description replaces the file name (without extension) as the name part; the
// sub-folder is added as the manner says.
void MakeDwgDesc(const QString& fileName, const QString& subFolder, QString& desc);
// The sub-folder is the file's folder relative to the project folder ("" for the folder
// itself and for a file outside it); the relative path goes to relPath (emptied when there is
// none). Returns whether the file has a relative path.
bool MakeDwgDescForFile(const QString& projectFolder, const QString& filePath, QString& desc,
                        QString& relPath);
// For a list entry that carries a file path, a sub-folder and a description.
void MakeDwgDescFromItem(const QString& filePath, const QString& subFolder, const QString& itemDesc,
                         QString& desc);

// "tif;tiff;cpc;cal;pdf;pln;ivs;bmp;gif;jpg;jpeg;png", with extras followed by "ScanExtra".
void GetDwgExtList(QString& out, bool withExtras);
// The filter text of the open dialogs: pairs ended by '|', and one '|' more at the end.
void GetDwgOpenFilter(QString& out, bool withAllFiles);
