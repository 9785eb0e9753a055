// A workbook file (.xlsx) held in memory for reading and editing cells: its sheets by name and
// position, cell values read from shared or inline strings, rows inserted and copied, and the
// file written again with every part it did not change kept as it was.
#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

class CRVar;

class CRXlsxBook {
public:
    CRXlsxBook();
    ~CRXlsxBook();

    // False with the reason when the file is no workbook that can be read.
    bool Open(const QString& path, QString* error);
    const QString& GetPath() const { return m_path; }
    int GetSheetCount() const { return int(m_sheets.size()); }
    QString GetSheetName(int index) const;
    // The sheet's index, or -1 (the name compared ignoring case, as the spreadsheet does).
    int FindSheet(const QString& name) const;

    // Empty for a cell that holds nothing; numbers, texts and flags otherwise.
    bool GetCell(int sheet, int col, int row, CRVar& value);
    // An empty value clears the cell.
    bool SetCell(int sheet, int col, int row, const CRVar& value);
    // Rows from the row on move down by count.
    bool InsertRows(int sheet, int row, int count);
    // The cells of the source row (values and styles) replace those of the target row.
    bool CopyRow(int sheet, int from, int to);
    // Writes the workbook over its file.
    bool Save(QString* error);

    // "B7" as column 2, row 7; false for anything else (up to three letters).
    static bool ParseCellName(const QString& text, int& col, int& row);
    static QString CellName(int col, int row);

private:
    struct Sheet {
        QString name;
        QString part;  // "xl/worksheets/sheet1.xml"
        std::unique_ptr<QDomDocument> doc;
        bool dirty = false;
    };
    struct Part {
        QString name;
        QByteArray bytes;
    };

    QDomDocument* SheetDoc(int sheet);
    QDomElement FindRow(QDomElement& data, int row, bool create);
    QDomElement FindCell(QDomElement& rowElem, int col, int row, bool create);
    QDomElement SheetData(int sheet);
    const Part* FindPart(const QString& name) const;
    void UpdateDimension(QDomDocument& doc);

    QString m_path;
    std::vector<Part> m_parts;
    std::vector<Sheet> m_sheets;
    QStringList m_shared;
};
