// The toolkit-based list of image-list items: each item an image of the list's image list
// before its text, the whole text as a tip when the item is too narrow for it.
#pragma once

#include "foundation/ImageList.h"
#include "foundation/widgets/WndImgLst.h"
#include "guikit/GuiXCtrls.h"

#include <memory>
#include <vector>

class CRXListImgLst : public CRXListTip {
public:
    struct Item {
        int image = -1;
        QRgb textColor = 0;
        QString text;
        int value = 0;
    };

    // The image list stays the caller's (none: no images).
    explicit CRXListImgLst(const RImageList* images, QWidget* parent = nullptr);
    ~CRXListImgLst() override;

    Item* AddItem(int image, const QString& text, int value, bool select);
    int GetItemValue(int index) const;
    Item* GetItem(int index) const;
    // The larger of the text height + 2 and the height of image 0 + 2, measured once.
    int GetItemHeight() const;
    // One item into its rectangle: the image square, the text area, the bottom line, the focus.
    void DrawItem(QPainter& painter, const QRect& rect, const Item& item, bool selected, bool focus) const;
    // Past the image square: (left + a + 1, top + 1), the room less a + 1; a = height − 2 with
    // an image list, else 0.
    QPoint GetTipPos(const QRect& item, int& room) const override;

private:
    const RImageList* m_images;
    mutable int m_itemHeight = -1;
    std::vector<std::unique_ptr<Item>> m_items;
};

// One image-list item in a window of its own, the whole text as a tip when it does not fit: the
// program's image-and-text label, whose code it shares.
class CRXWndImgLst : public CRWndImgLst {
public:
    using CRWndImgLst::CRWndImgLst;
    using CRWndImgLst::Create;
    // A child of the parent at the rectangle (client coordinates of the parent).
    BOOL Create(const RECT& rect, QWidget* parent, int id) { return CRWndImgLst::Create(parent, rect, id); }
};
