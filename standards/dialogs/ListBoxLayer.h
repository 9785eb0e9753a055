// The layer visibility list: each row the two icons of its layer's visibility state (the user's
// default, then the drawing's own) and the description, kept sorted by description without
// regard to case. A click on the icons of the selected row steps the state.
#pragma once

#include <QListWidget>

class CRLayer;

class CListBoxLayer : public QListWidget {
    Q_OBJECT
public:
    explicit CListBoxLayer(QWidget* parent = nullptr);

    // The layer is the caller's and must outlive its row; after the rows of an equal
    // description. The row's index.
    int AddLayer(CRLayer* layer);
    CRLayer* GetLayer(int row) const;
    // The selected row's layer; null when no row is selected.
    CRLayer* GetSelLayer() const;
    int FindLayer(const CRLayer* layer) const;
    // The text height and a quarter of it, at least 20 pixels.
    int GetItemHeight() const;

    // The visibility state 0 to 5: the drawing state, plus 3 when hidden by default.
    static int StateOf(const CRLayer& layer);
    static void SetState(CRLayer& layer, int state);
    // The state after a click on the left (default) or the right (drawing) icon.
    static int NextState(int state, bool rightIcon);

signals:
    // A click on the selected row's icons changed its layer.
    void StateClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    mutable int m_itemHeight = -1;
};
