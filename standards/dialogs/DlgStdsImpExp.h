// "Import/Export Standards": the standards items of an export or of a ".tsx" file in a tree of
// check boxes by kind (traces in their folders), from which the user picks what to write or
// to take over; also the export and import commands that run it.
#pragma once

#include "standards/dialogs/StdsXfer.h"

#include <QDialog>
#include <QHash>

class CRXTreeSelChk;
class QTreeWidgetItem;

class CDlgStdsImpExp : public QDialog {
    Q_OBJECT
public:
    enum : int { Idd = 273, IdcTree = 1090, IdcHelp = 1462 };
    enum Mode : int { ModeImport = 0, ModeExport = 1 };

    explicit CDlgStdsImpExp(QWidget* parent = nullptr);
    ~CDlgStdsImpExp() override;

    // Export standards (33096): the standards' items, then the file to write.
    static void ExportStandards(QWidget* parent);
    // Import standards (33097): the file to read, then the items to take; true when any
    // standards were stored.
    static bool ImportStandards(QWidget* parent);
    // Reads the file and, when it is valid, shows its items; OK stores the chosen ones.
    bool ImportWithDialog(const QString& path);

    void SetMode(Mode mode) { m_mode = mode; }
    CSbvStdsXfer& Xfer() { return m_xfer; }
    CRXTreeSelChk* GetTree() const { return m_tree; }
    // The tree item that shows the list item at the index; null when there is none.
    QTreeWidgetItem* TreeItemOf(int index) const;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillTree();
    // The folder item of the trace's folder path under the traces' kind folder, made as needed.
    QTreeWidgetItem* GetTraceFolderItem(QTreeWidgetItem* kindFolder, const QString& path);
    QTreeWidgetItem* NewFolder(QTreeWidgetItem* parent, const QString& name);
    void CollectCheckedItems(QTreeWidgetItem* item);

    CSbvStdsXfer m_xfer;
    CRXTreeSelChk* m_tree;
    Mode m_mode = ModeImport;
    bool m_filled = false;
    QHash<QString, QTreeWidgetItem*> m_folders;
};
