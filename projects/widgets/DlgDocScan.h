// "Add Drawings to Project": the drawing files found in a project's folder tree, ticked by the
// user and added as drawings of the project.
#pragma once

#include <QDialog>
#include <QStringList>

class CSbvProj;
class QTreeWidget;

class CDlgDocScan : public QDialog {
public:
    explicit CDlgDocScan(QWidget* parent = nullptr);

    // Scans the project folder, lets the user choose and adds the chosen files; true when the
    // dialog ended with Add. Every file that could not be added is reported.
    static bool ScanAndAdd(const CSbvProj& proj, QWidget* parent = nullptr);
    // The walk on a worker thread behind a modal progress window that counts the files and
    // whose Cancel keeps what was found so far.
    static QStringList RunScan(const QString& folder, const QString& extList, QWidget* parent = nullptr);

    // Paths ending in "|X" are files the project already has: shown, not offered.
    void SetPaths(const QStringList& paths);
    QStringList CheckedPaths() const;

private:
    QTreeWidget* m_tree = nullptr;
};
