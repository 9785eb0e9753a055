// A list whose rows each show a picture of their object at the left and its description beside
// it, kept in description order without regard to case. The objects are the caller's and must
// outlive their rows.
#pragma once

#include <QListWidget>

class QPainter;
class QStyleOptionViewItem;

class CListBoxPictured : public QListWidget {
public:
    // Each row's picture is pictureRows row heights wide.
    CListBoxPictured(int pictureRows, QWidget* parent);

    int GetItemHeight() const;
    // Paints the row: the picture on white, the description 4 pixels further in (highlighted
    // when selected), a line in the button-face colour along the bottom, the focus frame.
    void PaintRow(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

protected:
    // After the rows of an equal description; the row's index.
    int AddObject(const QString& desc, const void* object);
    const void* GetObject(int row) const;
    // The selected row's object; null when no row is selected, even when one has the focus.
    const void* GetSelObject() const;
    int FindObject(const void* object) const;

    virtual int MeasureItemHeight() const = 0;
    virtual void PaintPicture(QPainter& painter, const QRect& area, const void* object) const = 0;

private:
    int m_pictureRows;
    mutable int m_itemHeight = -1;
};
