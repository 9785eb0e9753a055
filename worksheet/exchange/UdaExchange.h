// The estimating system's template workbook: the worksheet's items written as rows of the
// sheet "VeltranoData" of a copy of the shipped template, and a workbook's rows read back into
// a tree of items for the worksheet's import.
#pragma once

#include <QString>

#include <memory>

class CRExcel;
class CSbvItemNode;
class CSbvItemNodeLink;
class CSbvProj;
class QWidget;

// The shipped template, in the install folder.
QString UdaTemplatePath();

class CSbvUdaExport {
public:
    explicit CSbvUdaExport(QWidget* parent);
    ~CSbvUdaExport();

    // 1 when the workbook was written; 0 when cancelled or the target could not be prepared
    // (told). The target comes from the save dialog.
    int Run(const CSbvProj& proj);
    // The same into the given file, replaced by the template's copy.
    int RunTo(const CSbvProj& proj, const QString& target);
    int GetRowCount() const { return m_rows; }

private:
    bool PrepareTarget(const QString& target);
    void WriteRows(const CSbvItemNode* item, const QString& contId, const QString& path);

    int m_rows = 0;
    QWidget* m_parent;
    std::unique_ptr<CRExcel> m_excel;
};

class CSbvUdaImport {
public:
    explicit CSbvUdaImport(QWidget* parent);
    ~CSbvUdaImport();

    // 1 when the workbook opened and holds the four headers; else 0 (told).
    int OpenTemplate(const QString& path);
    // Appends the workbook's items to the tree; items stored under the project are reused.
    void ReadRows(const QString& projId, CSbvItemNodeLink& tree);

    // The unit text's kind and unit (count in Each when the text is not in the table).
    static void LookupUnit(const QString& text, int& kind, int& unit);
    static void SetItemUnit(CSbvItemNode& item, const QString& unitText);

private:
    void ImportRow(const QString& codePath, const QString& units, const QString& costbook, const QString& quote);
    QString ReadText(int col, int row, bool* found);

    int m_cols[4] = {0, 0, 0, 0};
    QString m_parentId;
    QString m_path;
    QWidget* m_parent;
    std::unique_ptr<CRExcel> m_excel;
    CSbvItemNodeLink* m_tree = nullptr;
};
