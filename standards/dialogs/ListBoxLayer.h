// The layer visibility list: each row the two icons of its layer's visibility state (the user's
// default, then the drawing's own) and the description, kept sorted by description without
// regard to case. A click on the icons of the selected row steps the state.
#pragma once

#include "standards/dialogs/ListBoxPictured.h"

class CRLayer;

class CListBoxLayer : public CListBoxPictured {
    Q_OBJECT
public:
    explicit CListBoxLayer(QWidget* parent = nullptr);

    // The layer is the caller's and must outlive its row. The row's index.
    int AddLayer(CRLayer* layer);
    CRLayer* GetLayer(int row) const;
    // The selected row's layer; null when no row is selected.
    CRLayer* GetSelLayer() const;
    int FindLayer(const CRLayer* layer) const { return FindObject(layer); }

    // The visibility state 0 to 5: the drawing state, plus 3 when hidden by default.
    static int StateOf(const CRLayer& layer);
    static void SetState(CRLayer& layer, int state);
    // The state after a click on the left (default) or the right (drawing) icon.
    static int NextState(int state, bool rightIcon);

signals:
    // A click on the selected row's icons changed its layer.
    void StateClicked();

protected:
    // The text height and a quarter of it, at least 20 pixels.
    int MeasureItemHeight() const override;
    void PaintPicture(QPainter& painter, const QRect& area, const void* object) const override;
    void mousePressEvent(QMouseEvent* event) override;
};
