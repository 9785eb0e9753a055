// The print preview of a layout: the paper of all sheets in the aspect of the printer's page,
// the drawing's image where it prints, the sheet borders, the strips a trim cuts off and the
// number of each printed sheet.
#pragma once

#include "platform/wintypes.h"

#include <QWidget>

class CSbvPrtLayoutDwg;

class CWndDwgPrtPrvw : public QWidget {
    Q_OBJECT
public:
    // The preview lies inside the area (the dialog's preview box), which it follows when sized.
    explicit CWndDwgPrtPrvw(QWidget* area, bool border = false);
    ~CWndDwgPrtPrvw() override;

    // Not owned; null shows an empty area.
    void SetLayout(CSbvPrtLayoutDwg* layout) { m_layout = layout; }
    // Places the window in the area in the paper's aspect and maps the drawing into it; after
    // every change of the layout.
    void UpdateLayout();
    // The drawing's rectangle in the window: the source rectangle of the layout is shown there.
    const RECT& GetDwgRect() const { return m_rcDwg; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_area;
    bool m_border;
    CSbvPrtLayoutDwg* m_layout = nullptr;
    RECT m_rcDwg{};
};
