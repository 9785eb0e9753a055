// The editor inside the main drawing window with the window's tool stack, driven by real mouse
// and key events: a 2000 by 1600 sheet of 100 dpi stored as drawing 5.1 at 40 feet to the inch,
// one window pixel a sheet pixel.
#pragma once

#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "editing/editor/DwgDoxEd.h"
#include "editing/editor/SbvDoxEd.h"
#include "stores/tests/doxels/DoxDbEnv.h"

#include <QPoint>
#include <QString>

#include <memory>
#include <vector>

class CSbvMsMgrXDoxEd;
class QImage;

class EdWndTest : public DoxDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QWidget* View() const { return wnd->viewport(); }
    void Click(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void Move(QPoint at);
    void Press(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // The button goes down at the first point, the mouse moves through the others and the
    // button comes up at the last.
    void Drag(const std::vector<QPoint>& path, Qt::KeyboardModifiers mods = Qt::NoModifier);
    POINT Dwg(QPoint at) const;
    CSbvMsMgrXDoxEd* Tool() const;
    // The measurement drawn with the area command through the clicks.
    void DrawArea(const std::vector<QPoint>& corners);
    // The file of the sheet the drawing shows: a blank one unless a fixture draws its own.
    virtual QString MakePageFile();
    // The picture as a bilevel TIFF of the resolution in a folder of the test; its path.
    static QString WritePage(const QImage& page, int dpi);

    CSorbelDwg dwg;
    std::unique_ptr<CRWndDwg> wnd;
    CSbvDwgDoxEd* adapter = nullptr;
    CSbvDoxEd* ed = nullptr;
};
