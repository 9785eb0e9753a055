// Log sets: the information, warning and error lines of a longer operation, shown at its end
// as a text file in the user's viewer.
#pragma once

#include <QString>

#include <vector>

class CRLog {
public:
    int kind = 0;  // CRLogSet::Info, Warning or Error
    QString text;
    qint64 time = 0;  // seconds since the epoch, when the line was added
};

class CRLogSet {
public:
    enum Kind : int { Info = 0, Warning = 1, Error = 2 };

    virtual ~CRLogSet();

    void Add(int kind, const QString& text);
    void AddInfo(const QString& text) { Add(Info, text); }
    void AddWarning(const QString& text) { Add(Warning, text); }
    void AddError(const QString& text) { Add(Error, text); }
    // printf-style formats (QString::asprintf).
    void AddInfoF(const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(2, 3);
    void AddWarningF(const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(2, 3);
    void AddErrorF(const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(2, 3);

    // Number of error lines; the out pointer, when given, gets the number of warnings.
    int CountErrors(int* warnings = nullptr) const;
    const std::vector<CRLog>& Lines() const { return m_lines; }
    void Clear() { m_lines.clear(); }

    // The lines as shown: each "<time><kind><text>\n", the kind prefixes nine characters wide,
    // the time "HH:MM:SS " of the line (local time) only when asked for.
    QByteArray Format(bool withTime) const;
    // Writes the lines to a new private ".txt" file in the user's temporary folder and hands
    // it to the desktop's viewer; the file is removed when the program ends. False when the
    // file could not be written (nothing is opened then) or the viewer refused it.
    bool Show(bool withTime);

private:
    std::vector<CRLog> m_lines;
};
