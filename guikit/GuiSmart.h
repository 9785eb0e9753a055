// Smart fields: text fields that offer matching choices in the drop-down list while the user
// types. The choices belong to the subclasses.
#pragma once

#include "guikit/GuiEdit.h"

class CRGuiSmart : public CRGuiEdit {
public:
    CRGuiSmart();

    void Paint(const RECT& clip) override;
    int OnNotify(int code, RGuiArg arg) override;
    void OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath) override;
    bool OnMouse(int type, int flags, int x, int y) override;
    bool ReadProp(CRStrmIn& in) override;

    // Shows all choices, or those that match the editor's text.
    virtual void ShowChoices(bool all) = 0;
    // Puts the choice at the list index into the field.
    virtual void TakeChoice(int index) = 0;

    std::int32_t m_nMaxRows = 6;
    std::int32_t m_nMaxRecs = 0;
    std::int32_t m_bBtnPressed = 0;
    QString m_strLastText;
};
