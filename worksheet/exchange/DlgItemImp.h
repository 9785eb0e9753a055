// "Import Quantity Worksheet Template": the estimator picks which incoming items to add and
// whether they go under the project or under the selected item; items the project has already
// are merged, not added twice.
#pragma once

#include "worksheet/exchange/ItemImport.h"

#include <QDialog>

#include <map>
#include <memory>
#include <set>

class CDlgItemTree;
class CRXTreeSel;
class CSbvItemNode;
class CSbvItemNodeLink;
class QRadioButton;
class QTreeWidgetItem;

class CDlgItemImp : public QDialog {
    Q_OBJECT
public:
    // selectedId: the item the command came from; empty for the project.
    CDlgItemImp(std::unique_ptr<CSbvItemNodeLink> incoming, const QString& selectedId, const QString& projId,
                QWidget* parent);
    ~CDlgItemImp() override;

    // Shows the dialog over the worksheet window and adds the chosen items to its project, each
    // with its row in the window: their number, or -1 when cancelled. Failed additions are told.
    static int Run(std::unique_ptr<CSbvItemNodeLink> incoming, const QString& selectedId, CDlgItemTree& wnd);

    CRXTreeSel* GetTree() const { return m_tree; }
    QRadioButton* GetRelProject() const { return m_relProject; }
    QRadioButton* GetRelNode() const { return m_relNode; }
    // The tree item of a link shown, or null.
    QTreeWidgetItem* ItemOf(const CSbvItemNodeLink* link) const;
    CSbvItemNodeLink* LinkOf(const QTreeWidgetItem* item) const;
    // "Delete node, move children up" on a link of the leading chain; false for another link.
    bool DeleteMoveChildrenUp(CSbvItemNodeLink* link);
    void SetMode(int mode);
    // Takes the states shown and adds the chosen items; their number.
    int AddChosen();

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    CSbvItemNodeLink& ShownRoot() const;
    void Rebuild();
    void AddItems(QTreeWidgetItem* parent, CSbvItemNodeLink& link);

    QString m_projId;
    int m_mode = 0;
    std::unique_ptr<CSbvItemNodeLink> m_incoming;
    std::unique_ptr<CSbvItemNodeLink> m_chain;
    CSbvItemNodeLink* m_deepest = nullptr;
    CRItemImpStates m_states;
    std::map<const QTreeWidgetItem*, CSbvItemNodeLink*> m_links;
    std::set<const CSbvItemNodeLink*> m_leading;
    CRXTreeSel* m_tree = nullptr;
    QRadioButton* m_relProject = nullptr;
    QRadioButton* m_relNode = nullptr;
};
