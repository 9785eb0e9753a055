// "Import Drawings from Zip File": the drawing files inside an archive, flat or by the archive's
// folders, each selectable unless its target exists already; the chosen ones are unpacked below
// a destination root folder and added to the project as drawings.
#pragma once

#include "foundation/TreeNode.h"
#include "guikit/GuiLRow.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

class CRGuiList;
class CRGuiRoot;
class CRXTreeDir;
class CSbvProj;
class QCheckBox;
class QPushButton;
class RZipReader;

// One drawing file of the archive.
class CSbvZipItem {
public:
    // The file's place below the root: the archive's folder too when subfolder names are used.
    QString Target(const QString& root, bool useSubFolder) const;
    // blocked = something is at the target and overwriting is off; a blocked entry is unselected.
    void UpdateState(const QString& root, bool useSubFolder, bool overwrite);
    // A blocked entry is never selected.
    void SetSelected(bool selected);
    // The folder joined with the name, or the name alone.
    QString ArchivePath() const;

    int index = 0;
    int blocked = 0;
    int selected = 0;
    QString name;
    QString folder;  // inside the archive, '/' between parts; empty at the top level
};

// A row of the flat list, standing for one entry.
class CRGuiLRowSelZip : public CRGuiLRowSel {
public:
    explicit CRGuiLRowSelZip(CSbvZipItem& item);
    bool Reload(int flags) override;
    void SetSelected(bool selected) override;

private:
    CSbvZipItem& m_item;
};

// Copies the tree's check marks into the entries (direction 1) or the entries into the tree (0).
class CRTreeWalkZip : public CRTreeWalk {
public:
    explicit CRTreeWalkZip(int direction) : m_direction(direction) {}
    int Visit(CRTreeNode& node, CRTreeItem* item, int depth, int index) override;

private:
    int m_direction;
};

class CDlgZipImport : public QDialog {
    Q_OBJECT
public:
    enum : int { Idd = 518 };
    enum : int { IdcBrowse = 1105, IdcSelectAll = 1433, IdcUseSubFolders = 1436, IdcOverwrite = 1437,
                 IdcFolderTree = 1434, IdcHelpText = 1435, IdcList = 1580 };

    CDlgZipImport(const QString& archive, CSbvProj& proj, QWidget* parent = nullptr);
    ~CDlgZipImport() override;

    // Loads the archive first: when that fails the dialog ends at once as Cancel.
    int exec() override;
    void accept() override;

    // The archive's drawing files and their states (for a first look before the dialog runs).
    bool LoadArchive();
    void UpdateStates();
    void SetRootFolder(const QString& root);
    void OnBrowse();
    void OnSelectAll();
    void OnUseSubFolders(bool on);
    // Unpacks the selected entries and adds them to the project; the counts of the end message.
    void Extract(int& files, int& errors);

    const std::vector<std::unique_ptr<CSbvZipItem>>& GetItems() const { return m_items; }
    const QString& GetRootFolder() const { return m_root; }
    bool HasSubFolders() const { return m_bHasSubFolders != 0; }
    bool IsFolderView() const { return m_bUseSubFolders != 0; }
    CRGuiRoot* GetGuiRoot() const { return m_gui; }
    CRGuiList* GetList() const { return m_list; }
    QCheckBox* GetUseSubFoldersBox() const { return m_useSub; }
    QPushButton* GetSelectAllButton() const { return m_selectAll; }

protected:
    void customEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowFlatList();
    void ShowFolderView();
    void ClearRows();
    void TreeToItems();
    void ItemsToTree();
    void Repaint();
    void SavePlace();

    int m_bSelectAll = 0;
    int m_bHasSubFolders = 0;
    int m_bPlaceReady = 0;
    int m_bOverwrite = 0;
    int m_bUseSubFolders = 0;
    QString m_root;
    QString m_archive;
    QString m_password;
    CRXTreeDir* m_folders = nullptr;
    std::unique_ptr<RZipReader> m_zip;
    CRGuiRoot* m_gui = nullptr;
    CRGuiList* m_list = nullptr;
    std::unique_ptr<CRTreeNode> m_tree;
    CSbvProj& m_proj;
    std::vector<std::unique_ptr<CSbvZipItem>> m_items;
    QCheckBox* m_useSub = nullptr;
    QCheckBox* m_overwriteBox = nullptr;
    QPushButton* m_selectAll = nullptr;
};
