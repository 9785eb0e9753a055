// One spreadsheet application, one open workbook and one selected sheet, driven by automation
// calls: sheets chosen by "Sheet!Cell" with a current row, rows inserted or copied from a
// template row, cells read and written by column and row, and failures reported once with the
// question whether to see any further ones.
#pragma once

#include <QString>

#include <memory>

class CRDispPtr;
class CRVar;
class QWidget;

class CRExcel {
public:
    explicit CRExcel(QWidget* owner = nullptr);
    ~CRExcel();
    CRExcel(const CRExcel&) = delete;
    CRExcel& operator=(const CRExcel&) = delete;

    int Open(const QString& path);
    // A number n: the first sheet, row n; "Sheet!Cell": that sheet and the cell's row; a text
    // without "!": the cell on the first sheet. The insert flag inserts a row there, the
    // template row (number or range text) is copied onto it.
    int SelectSheet(const CRVar& spec, int insert, const CRVar* templateRow);
    int SelectSheetByIndex(int n);
    // A one-cell range (columns 1 to 702, rows from 1), or null without a message.
    std::unique_ptr<CRDispPtr> GetCell(CRDispPtr* parent, int col, int row);
    std::unique_ptr<CRDispPtr> GetRange(CRDispPtr* parent, const QString& text);
    std::unique_ptr<CRDispPtr> GetEntireRow(CRDispPtr* range);
    int GetCellValue(int col, int row, CRVar& out);
    // A number: that column of the current row; a text: that range (or, with a current row,
    // the cell of the current row in the range's first column). False when nothing was written
    // (told).
    bool SetCellValue(const CRVar& cell, const CRVar& value);
    void Close(int save);
    void ReportError(const QString& text);

    int GetCurRow() const { return m_curRow; }
    bool HasSheet() const;

    // Column letters "A" to "ZZ"; empty outside 1 to 702.
    static QString ColumnName(int col);

private:
    int m_curRow = -1;
    int m_showMessages = 1;
    QString m_file;
    std::unique_ptr<CRDispPtr> m_app;
    std::unique_ptr<CRDispPtr> m_book;
    std::unique_ptr<CRDispPtr> m_sheet;
    QWidget* m_owner;
};
