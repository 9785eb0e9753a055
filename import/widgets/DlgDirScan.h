// The folder scan of the drawing list and the read-only properties of one page.
#pragma once

#include <QDialog>
#include <QStringList>

class CRXTreeSelPath;
class CVrnoImpDwgTag;
class CVrnoImpMgr;

// "Folder Scan for Drawings": the drawing files found under a folder in a tree of their folders,
// all chosen; those the session holds already are shown but cannot be chosen.
class CVrnoDlgDirScan : public QDialog {
    Q_OBJECT

public:
    // Paths ending in "|X" are files the session has.
    CVrnoDlgDirScan(const QStringList& found, QWidget* parent = nullptr);

    // Asks for a folder, finds its drawing files and lets the user choose; false when the choice
    // was cancelled (a cancelled folder choice or an empty folder give true with no files).
    static bool Scan(CVrnoImpMgr& mgr, QWidget* parent, QString& root, QStringList& chosen);

    CRXTreeSelPath* Tree() const { return m_tree; }
    QStringList ChosenPaths() const;

private:
    CRXTreeSelPath* m_tree;
};

class CVrnoDlgDwgProp : public QDialog {
    Q_OBJECT

public:
    CVrnoDlgDwgProp(const CVrnoImpDwgTag& record, QWidget* parent = nullptr);
};
