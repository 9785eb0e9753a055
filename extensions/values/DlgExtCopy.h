// "Extension Copy Window": every standard extension with its variables; a double-clicked
// variable is copied into the template being edited. Modeless, over the editor.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QTreeWidget>

class CDlgExtStdEditFmla;
class CSbvExtStdItem;

// The templates by description, each with its variables that are not required.
class CRTreeCopy : public QTreeWidget {
public:
    explicit CRTreeCopy(QWidget* parent);
    void Fill();
    // The variable of an item, looked up in the manager now; none for a template's item.
    static const CSbvExtStdItem* VarOf(const QTreeWidgetItem* item);
};

class CDlgExtCopy : public QDialog {
public:
    explicit CDlgExtCopy(CDlgExtStdEditFmla& editor);

    // Shows the window with the tree filled and focused.
    void Open();
    CRTreeCopy* Tree() const { return m_pTree; }
    // The selected variable goes to the editor; false for a template's item.
    bool CopySelected();

    // Escape closes the window as its close box does.
    void reject() override { close(); }

protected:
    // The editor hears of the closing while both still stand.
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void SavePlacement();

    QPointer<CDlgExtStdEditFmla> m_pEditor;
    CRTreeCopy* m_pTree;
    int m_bInitialised = 0;
};
