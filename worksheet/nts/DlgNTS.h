// "Enter Not To Scale Lengths": the modeless window in which the estimator types the real length
// of each point group of a measurement drawn on a part of a drawing that is not to scale.
#pragma once

#include "worksheet/model/NtsEntry.h"

#include <QDialog>
#include <QPointer>

#include <vector>

class CRGuiListNTS;
class CRGuiRoot;
class CSbvDoxEd;
class CSbvDoxTko;

class CDlgNTS : public QDialog {
public:
    // The window deletes itself when it closes; parent is the editor's drawing window.
    CDlgNTS(CSbvDoxEd* editor, const CSbvDoxTko& tko, QWidget* parent);
    ~CDlgNTS() override;

    // Installs the editor's slot that opens the window for its working measurement.
    static void Install();

    // One entry per row, in row order; an invalid row gives an empty text and length 0.
    std::vector<CRNtsEntry> GetLengths() const;
    int CountInvalid() const;

    CRGuiRoot* GetRoot() const { return m_root; }
    CRGuiListNTS* GetList() const { return m_list; }
    const CSbvDoxTko* GetTko() const { return m_tko; }

    void accept() override;

protected:
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void BuildRows(const CSbvDoxTko& tko);
    void SavePlacement();

    CSbvDoxEd* m_editor;                 // not owned; reached only while m_owner lives
    QPointer<QWidget> m_owner;
    const CSbvDoxTko* m_tko;             // compared, never read after the rows are built
    CRGuiRoot* m_root = nullptr;         // a child window
    CRGuiListNTS* m_list = nullptr;      // owned by the root's tree
    bool m_placed = false;
};
