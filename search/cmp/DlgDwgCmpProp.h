// "Drawing Comparison Properties": the new drawing (a drawing of a project, or any drawing file)
// and the description of a new comparison of the open page, or the description of one that
// exists.
#pragma once

#include "model/projects/SbvDwgTag.h"

#include <QDialog>

#include <memory>
#include <vector>

class CSbvPrefs;
class CSbvProj;
class CSorbelDwg;
class QComboBox;
class QLineEdit;
class QPushButton;

// The stored placement's rectangle for a dialog about to be run modal; it is not shown here,
// as a window already shown would not become modal.
void PlaceBeforeShowing(CSbvPrefs& prefs, const QString& key, QWidget& dialog);

class CDlgDwgCmpProp : public QDialog {
    Q_OBJECT

public:
    // A new comparison of the drawing's open page, with scale 1.
    CDlgDwgCmpProp(const CSorbelDwg& dwg, QWidget* parent = nullptr);
    ~CDlgDwgCmpProp() override;

    // Before the dialog runs: the comparison to edit (its description only).
    void EditExisting(const CSbvDwgCmp& record);
    // After OK: the record with the choices made.
    const CSbvDwgCmp& Record() const { return m_record; }
    bool IsModified() const { return m_modified; }

    int exec() override;

    QComboBox* ProjCombo() const { return m_projCombo; }
    QComboBox* DwgCombo() const { return m_dwgCombo; }
    QLineEdit* FileEdit() const { return m_file; }
    QLineEdit* DescEdit() const { return m_desc; }
    QPushButton* BrowseButton() const { return m_browse; }
    QPushButton* OkButton() const { return m_ok; }

private:
    // False when the dialog is to end at once (the project or drawing is gone).
    bool Init();
    void FillDwgCombo();
    void OnProjChosen(int index);
    void OnDwgChosen(int index);
    void OnBrowse();
    void OnOk();
    void SetDesc(const QString& text);
    void UpdateStates();

    const CSorbelDwg& m_dwg;
    CSbvDwgCmp m_record;
    bool m_existing = false;
    bool m_modified = false;
    bool m_updating = false;
    bool m_descFixed = false;
    std::vector<std::unique_ptr<CSbvProj>> m_projs;
    CSbvDwgTagArray m_dwgs;
    QLineEdit* m_oldDwg;
    QComboBox* m_projCombo;
    QComboBox* m_dwgCombo;
    QLineEdit* m_file;
    QPushButton* m_browse;
    QLineEdit* m_desc;
    QPushButton* m_ok;
};
