// The debug trace log of a deliverable: printf-style lines appended to the debug file, which a
// time-stamped banner opens once per process, and dump helpers (points, flags, device
// capabilities, hex dumps, numbered dump files, clipboard formats).
#pragma once

#include "platform/wintypes.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <mutex>

class QMimeData;
class QPaintDevice;

struct RTraceName {
    int value;
    const char* name;  // null ends a table
};

class CRTraceLog {
public:
    CRTraceLog() = default;
    ~CRTraceLog();
    CRTraceLog(const CRTraceLog&) = delete;
    CRTraceLog& operator=(const CRTraceLog&) = delete;

    // Appends the text; a debug file that cannot be opened loses it.
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void PrintText(const QByteArray& text);
    void PrintPoints(const POINT* points, int count, bool endLine);
    // One line per entry: its name and "X" when the value has any of its bits, else "_".
    void PrintFlags(int value, const RTraceName* table);
    // The name of the first entry of that value; nothing when none has it.
    void PrintEnum(int value, const RTraceName* table);
    // The device's capabilities as the Windows GDI names them, read from the paint device.
    void TraceDevCaps(const QPaintDevice& device);
    void HexDump(const void* bytes, int length);

    void SetCloseEach(bool close) { m_closeEach = close; }
    bool IsCloseEach() const { return m_closeEach; }

private:
    void Write(const QByteArray& text);
    void Close();

    bool m_closeEach = false;
    std::FILE* m_file = nullptr;
    // Workers (pattern search, downloads) log too.
    std::recursive_mutex m_lock;
};

// The process's log, made on first use.
CRTraceLog& GetTraceLog();
// Closes the file and deletes the log; at shut-down.
void FreeTraceLog();
// The text in a new file beside the debug file: "<name><n><extension>" with the first n from 1
// that names no file yet.
void TraceDumpFile(const QByteArray& text, const QString& fileName);
// The bytes of a clipboard format of the data object, hex-dumped.
void TraceClipFormats(const QString& format, const QMimeData& data);
