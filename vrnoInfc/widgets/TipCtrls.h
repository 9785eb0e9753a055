// The library's lists and combos that show a cut-off entry's whole text as a tip, and the combo
// whose entries carry a picture. They behave as the toolkit's twins, whose code they share.
#pragma once

#include "guikit/GuiXCtrls.h"

class CRBitmap;

// The tracking tip of one control: combo, list or single-item mode.
class CRTipHelper : public CRXTipHelper {
public:
    enum : int { ModeItem = 2 };
    using CRXTipHelper::CRXTipHelper;
};

// The tip at the item's top left corner, with the item's width less 4 for the text.
class CRListTip : public RXTipList<QListWidget> {
public:
    explicit CRListTip(QWidget* parent = nullptr) : RXTipList(parent) {}
};

// The tip 1 right and 3 down from the face, which is the client area less the drop button.
class CRComboTip : public CRXComboTip {
public:
    using CRXComboTip::CRXComboTip;
};

class CRComboBmp;

// The drop list of a picture combo; the combo measures and draws its items.
class CRListBmp : public CRXListBmp {
public:
    explicit CRListBmp(CRComboBmp* combo);
};

// Entries with an image before their text: a square cell of the bitmap strip at
// image size × identifier, or, from a first identifier on, an image of an extra strip.
class CRComboBmp : public CRXComboBmp {
public:
    struct Entry {
        int id;
        const char* text;  // null ends a table
    };
    // The bitmap resource; its height is the image size.
    explicit CRComboBmp(int bitmapId, QWidget* parent = nullptr);
    explicit CRComboBmp(const QImage& strip, QWidget* parent = nullptr);

    // The new item's index; -1 when the text cannot be added.
    int AddItem(int id, const QString& text, int value, bool select);
    void AddItems(const Entry* table, int selectedId);
    // Identifiers first, first + 1, … for the texts; the strip serves them from first on.
    void AddItemsFromArray(int firstId, const CRBitmap* strip, const QStringList& texts, int selectedId);
    // The selected item's record, or null.
    CRXComboEnt* GetSelItem(int* index = nullptr) const { return GetSelEntry(index); }
    void SelectById(int id) { SelectImage(id); }
    void RemoveAll(bool clearList) { FreeEntries(clearList); }
    virtual int GetItemImage(const CRXComboEnt& entry) const { return GetImageIndex(entry); }

protected:
    CRXDropListTip* CreateDropList() override;
};
