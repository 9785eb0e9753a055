// Drawing files for the drawing-window tests.
#pragma once

#include "drawing/imaging/tests/ImgFixtures.h"
#include "drawing/window/DwgWndHooks.h"
#include "platform/testing/TestEnv.h"

#include <QColor>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <vector>

namespace wndtest {

// Ink of a bilevel page: every pixel with x < inkRight and y < inkBottom is black.
struct RPageInk {
    int inkRight = 0;
    int inkBottom = 0;
};

// A Group 4 bilevel TIFF of one page per entry, 100 dpi, all pages width × height.
inline QString InkTiff(const QString& name, int width, int height, const std::vector<RPageInk>& pages)
{
    const QString path = vrnotest::MakeTempFolder() + QLatin1Char('/') + name;
    std::vector<imgtest::TiffPage> all;
    for (const RPageInk& ink : pages) {
        imgtest::TiffPage page;
        page.width = width;
        page.height = height;
        page.compression = 4;
        page.xres = page.yres = 100;
        const int rowBytes = (width + 7) / 8;
        page.pixels = QByteArray(qsizetype(rowBytes) * height, '\0');
        for (int y = 0; y < std::min(ink.inkBottom, height); ++y)
            for (int x = 0; x < std::min(ink.inkRight, width); ++x)
                page.pixels[y * rowBytes + x / 8] = char(page.pixels[y * rowBytes + x / 8] | (0x80 >> (x % 8)));
        all.push_back(page);
    }
    imgtest::WriteTiff(path, all);
    return path;
}

// An editor that records the commands it runs, enables those listed, and whose sub-editor
// agrees or refuses to finish.
class TestEditor : public RDwgEditor {
public:
    std::vector<int> enabled;
    std::vector<int> ran;
    bool finish = true;
    RDwgCmdState UpdateCmd(int command) override
    {
        return {std::find(enabled.begin(), enabled.end(), command) != enabled.end(), 0};
    }
    void OnCmd(int command, int, int) override { ran.push_back(command); }
    void OnDwgChanged(CSorbelDwg*) override {}
    void OnViewChanged() override {}
    bool FinishSubEditor() override { return finish; }
    bool AgreeToClose() override { return true; }
    bool AgreeToLeaveDwg() override { return true; }
    bool EndTool() override { return true; }
    bool DeleteSelection() override { return false; }
    void OnDoxDeleted(const QString&) override {}
    void OnDoxReloaded(const QString&) override {}
    int SelectDox(const QString&) override { return 0; }
    void SetModifierKey(bool) override {}
    void OnKillFocus(QWidget*) override {}
    CSbvDoxTko* GetEditTko() const override { return nullptr; }
    // While a colour is set, the tool's overlay is a square of it at window (20, 20) to (30, 30);
    // the flags of the last overlay painted are kept.
    void DrawOverlay(QPainter& dc, const CRDwgVwMap&, int flags, const RECT&) override
    {
        overlayFlags = flags;
        if (overlay.isValid())
            dc.fillRect(20, 20, 10, 10, overlay);
    }
    QColor overlay;
    int overlayFlags = -1;
};

}  // namespace wndtest
