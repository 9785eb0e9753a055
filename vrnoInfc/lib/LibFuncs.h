// Small functions of the library: the name of a point symbol code and a new temporary file
// for image codecs.
#pragma once

#include <QString>

// 0 to 8: "None" … "TriFrm"; 9 and more: "Cust" followed by code − 9; negative: empty.
QString GetSymbolName(int code);
// A new empty file "RCodec…" in the temporary folder, created; its path, or empty on failure.
bool GetTempCodecFile(QString& path);
