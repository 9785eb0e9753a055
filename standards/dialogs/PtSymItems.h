// What the point-symbol list and drop-down list share: the entry height, the owner-drawn entry
// and where a symbol goes among the entries.
#pragma once

#include <QStyledItemDelegate>
#include <QVariant>

#include <functional>

class CSbvPtSymbol;
class QFontMetrics;

// The text height of the font plus a quarter of it.
int PtSymItemHeight(const QFontMetrics& metrics);

// An entry's symbol, kept in its data (not owned: the library's).
QVariant PtSymItemData(const CSbvPtSymbol* symbol);
const CSbvPtSymbol* PtSymOfItem(const QVariant& data);

// The index at which a symbol goes among count entries: after the last entry at or before
// which it sorts, scanning from the end.
int PtSymInsertAt(const CSbvPtSymbol& symbol, int count, const std::function<const CSbvPtSymbol*(int)>& entry);

// An entry: the highlight or window colour, the symbol's picture and description, the focus
// rectangle when focused.
class RPtSymDelegate : public QStyledItemDelegate {
public:
    RPtSymDelegate(QObject* parent, std::function<int()> itemHeight);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::function<int()> m_itemHeight;
};
