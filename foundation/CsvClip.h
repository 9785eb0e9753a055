// Comma-separated clipboard text: rows built field by field (or tab-separated for the plain
// text copy), read back field by field, counted before a paste, and moved to and from the
// clipboard under the format "CSV".
#pragma once

#include <QString>

#include <cstdint>

class CRCsvClip {
public:
    // What ReadField met after the field.
    enum : int { TextEnded = 0, RowEnded = 1, MoreFields = 2 };

    explicit CRCsvClip(bool tabMode = false) : m_nTabMode(tabMode ? 1 : 0) {}

    void AddField(const QString& text);
    // Ends the row with CR LF.
    void EndRow();
    void Clear();
    // Reads the field at pos and moves pos past it.
    int ReadField(qsizetype& pos, QString& field) const;
    // The number of rows; the field counts of the shortest and longest rows are written only
    // when a row was counted.
    int CountRows(int* smallest, int* largest) const;
    // False, with the object unchanged, when the clipboard holds no "CSV" text.
    bool ReadClipboard();
    // Adds the text to the clipboard under "CSV".
    void WriteClipboard() const;

    const QString& GetText() const { return m_strText; }
    void SetText(const QString& text) { m_strText = text; }
    int GetFieldCount() const { return m_nFields; }
    int GetRowCount() const { return m_nRows; }

private:
    std::int32_t m_nFields = 0;
    std::int32_t m_nRows = 0;
    std::int32_t m_nTabMode;
    QString m_strText;
};

// The clipboard format of comma-separated text.
QString GetCsvClipFormat();
// A plain number: digits with at most one '.', an optional leading '-', white space around.
bool IsCsvNumber(const QString& text);
