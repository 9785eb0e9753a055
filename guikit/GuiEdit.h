// Text fields: elements that show a text and let the user edit it in the root's one in-place
// editor, committing when the focus leaves, on Enter and on Tab.
#pragma once

#include "guikit/Gui.h"

class CRGuiCtrlEdit;

class CRGuiEdit : public CRGui {
public:
    // How the editor was last left.
    enum : int { LeftNone = 0, LeftEnter = 1, LeftTab = 2, LeftShiftTab = 3 };

    CRGuiEdit();
    ~CRGuiEdit() override;

    QString GetText(int flags) const override { return m_strText; }
    void Paint(const RECT& clip) override;
    bool CanLeave() override;
    bool RevertValue() override;
    bool SetFocus(int x, int y) override;
    int OnNotify(int code, RGuiArg arg) override;
    void OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath) override;
    bool OnChar(char32_t ch) override;
    bool OnKeyDown(int vk) override;
    bool OnMouse(int type, int flags, int x, int y) override;
    bool Reload(int flags) override;
    bool ReadProp(CRStrmIn& in) override;
    void SetSize(int width, int height) override;

    virtual QString GetEditText() const { return m_strText; }
    virtual bool StoreText(const QString& text, QString& message) = 0;
    virtual int GetMaxLength() = 0;
    virtual QString GetDisplayText() const;
    virtual bool IsEditOnDemand() { return false; }
    virtual void OnButtonClick() {}
    virtual bool LoadText(int flags) = 0;
    virtual void BeginEdit();

    // The root's editor when it is open over this field, else null.
    CRGuiCtrlEdit* GetOpenEditor() const;
    // Opens the editor over the field, whatever the edit-on-demand answer.
    void OpenEditor();
    void CopyTo(CRGuiEdit& other) const;

    std::int32_t m_nLeftBy = LeftNone;
    std::int32_t m_bBigWarn = 0;
    std::int32_t m_bButton = 0;
    std::int32_t m_bPressed = 0;
    std::int32_t m_bModal = 0;
    std::int32_t m_bMultiLine = 0;
    std::int32_t m_bForceStore = 0;
    QString m_strText;
};

// What the bound text kinds share: the data source gives the text, the limit and when the
// editor opens; a warning flag colours the background.
template <class Field>
class CRGuiTextDSrc : public Field {
public:
    void GetBackColor(const CRGui* element, COLORREF& color) const override;
    bool CanClone() const override { return true; }
    bool OnMouse(int type, int flags, int x, int y) override;
    int GetMaxLength() override;
    bool IsEditOnDemand() override;
    bool LoadText(int flags) override;

    // While set the field's background is the root's warning colour.
    std::int32_t m_bWarning = 0;
};

extern template class CRGuiTextDSrc<CRGuiEdit>;

// A text field bound to a data source field.
class CRGuiEditDSrc : public CRGuiTextDSrc<CRGuiEdit> {
public:
    explicit CRGuiEditDSrc(int fieldId = -1);

    std::unique_ptr<CRGui> Clone() const override;
    bool StoreText(const QString& text, QString& message) override;
};
