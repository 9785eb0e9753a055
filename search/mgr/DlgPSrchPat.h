// "Edit Pattern for Search": the captured pattern in its editor, the search options and the
// areas of the open drawing page to search.
#pragma once

#include "model/search/PSrchPatDef.h"

#include <QDialog>

#include <memory>
#include <vector>

class CBtnPSrchTrace;
class CPSrchAreaList;
class CPSrchPatBar;
class CSorbelDwg;
class CWndPSrchPat;
class QCheckBox;
class QListWidget;
class QPushButton;
class QSpinBox;

class CDlgPSrchPat : public QDialog {
public:
    // The pattern's options change on OK only; the caller takes the edited mask then. Without
    // a drawing the dialog only edits (no areas, no warnings, "Save").
    CDlgPSrchPat(CPSrchPatDef& pattern, CSorbelDwg* dwg, QWidget* parent, bool editOnly = false);
    ~CDlgPSrchPat() override;

    const CPSrchBitmap& GetMask() const;
    bool IsImmediate() const;
    // The chosen areas as new drawing searches of the open page; true when the dragged area
    // is one.
    bool MakeDwgSearches(std::vector<std::unique_ptr<CPSrchDwgSrch>>& out) const;

    CWndPSrchPat& GetPatternWnd() const { return *m_wnd; }
    CPSrchPatBar& GetToolBar() const { return *m_bar; }
    QListWidget& GetAreaList() const { return *m_areas; }
    QSpinBox& GetPercent() const { return *m_percent; }
    QCheckBox& GetAllRot() const { return *m_allRot; }
    QCheckBox& GetImmediate() const { return *m_immediate; }

    void accept() override;

private:
    CPSrchPatDef& m_pattern;
    bool m_editOnly;
    CWndPSrchPat* m_wnd = nullptr;
    CPSrchPatBar* m_bar = nullptr;
    QSpinBox* m_percent = nullptr;
    QCheckBox* m_allRot = nullptr;
    QCheckBox* m_exclPrev = nullptr;
    QCheckBox* m_immediate = nullptr;
    QListWidget* m_areas = nullptr;
    CBtnPSrchTrace* m_trace = nullptr;
    std::unique_ptr<CPSrchAreaList> m_areaList;
    QPushButton* m_ok = nullptr;
};

// The white share (percent) and size (square inches) warnings of a pattern about to be
// searched; true when the pattern may go ahead (the user said Yes to each question asked).
bool ConfirmPatternSize(const CPSrchBitmap& mask, int dpiX, int dpiY);
