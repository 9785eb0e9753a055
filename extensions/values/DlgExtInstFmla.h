// "Edit Formula Extension": the values of one measurement's instance, rows appearing and
// disappearing with the values as the user changes them.
#pragma once

#include "extensions/values/DlgExtItemVal.h"

#include <memory>

class CSbvExtInst;

class CDlgExtInstFmla : public CDlgExtItemVal {
public:
    // The instance is the caller's working copy; it is edited in place.
    CDlgExtInstFmla(CSbvExtInst& inst, QWidget* parent);
    ~CDlgExtInstFmla() override;

    // False, with a message, when the instance's template is not loaded: no rows can be built.
    bool HasTemplate() const { return m_pStd != nullptr; }
    void BuildRows(bool keepFocus) override;
    void SetShowHidden(bool on);
    QCheckBox* ShowHiddenBox() const { return m_pShowHidden; }

protected:
    void OnOpen() override;
    bool OnOK() override;
    void OnInstChanged() override { RebuildKeepingFocus(); }

private:
    CSbvExtInst& m_inst;
    int m_bShowHidden = 0;
    QCheckBox* m_pShowHidden = nullptr;
};

// Runs the dialog over the copy; true when it ended with OK. A copy whose template is missing
// gets a message and no dialog.
bool EditExtInstValues(CSbvExtInst& copy, QWidget* parent);
