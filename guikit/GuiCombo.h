// Combos: elements that show one choice of a list and offer the list in the drop-down window.
#pragma once

#include "guikit/Gui.h"

#include <memory>

class CRBitmap;
class CRLkupLst;

class CRGuiCombo : public CRGui {
public:
    CRGuiCombo();
    ~CRGuiCombo() override;

    QString GetText(int flags) const override;
    void Paint(const RECT& clip) override;
    bool CanLeave() override;
    bool RevertValue() override;
    int OnNotify(int code, RGuiArg arg) override;
    void OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath) override;
    bool OnChar(char32_t ch) override;
    bool OnMouse(int type, int flags, int x, int y) override;
    bool Reload(int flags) override;
    bool ReadProp(CRStrmIn& in) override;
    void SetSize(int width, int height) override;

    virtual void OpenDropDown();
    virtual int GetCurSel() const { return m_nCurSel; }
    // Makes the item current and stores its value; false with the reason in message.
    virtual bool SelectItem(int index, QString& message);
    // A picture before the item's text; null when none.
    virtual const CRBitmap* GetItemImage(int index) const { return nullptr; }
    virtual int GetCount() const = 0;
    virtual QString GetItemText(int index) const = 0;
    virtual QString GetItemValue(int index) const { return GetItemText(index); }
    virtual bool LoadValue(int flags) = 0;
    virtual QString GetValueText() const = 0;
    virtual void StoreValue(const QString& value) = 0;

    bool IsListOpen() const;
    void CopyTo(CRGuiCombo& other) const;

    std::int32_t m_nCurSel = -1;
    std::int32_t m_nFocusSel = -1;
    std::int32_t m_nMaxRows = 6;
    std::int32_t m_bStoreOnChoice = 0;
    std::int32_t m_bPressed = 0;
    std::int32_t m_bBtnWhenFocused = 0;
};

// A combo whose choices come from a lookup list that its data source fills.
class CRGuiComboDSrc : public CRGuiCombo {
public:
    explicit CRGuiComboDSrc(int fieldId = -1);
    ~CRGuiComboDSrc() override;

    bool CanClone() const override { return true; }
    std::unique_ptr<CRGui> Clone() const override;
    bool OnMouse(int type, int flags, int x, int y) override;
    const CRBitmap* GetItemImage(int index) const override;
    int GetCount() const override;
    QString GetItemText(int index) const override;
    QString GetItemValue(int index) const override;
    bool LoadValue(int flags) override;
    QString GetValueText() const override;
    void StoreValue(const QString& value) override;

    CRLkupLst& GetLookup() { return *m_pLookup; }

private:
    std::unique_ptr<CRLkupLst> m_pLookup;
};
