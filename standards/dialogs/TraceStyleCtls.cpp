// The look controls of the trace dialogs.
#include "standards/dialogs/TraceStyleCtls.h"

#include "drawing/doxdraw/TraceDraw.h"
#include "drawing/imaging/GdipMgr.h"
#include "foundation/ScreenFns.h"
#include "foundation/widgets/OwnerBtns.h"
#include "drawing/doxdraw/TraceCombos.h"
#include "model/records/PtSymbol.h"
#include "model/records/Trace.h"
#include "standards/SbvStdSec.h"
#include "standards/dialogs/XComboPtSym.h"

#include <QComboBox>
#include <QCursor>
#include <QPainter>
#include <QPixmap>
#include <QSlider>

#include <algorithm>

namespace {

// The range starts at 1 because ReadAlphas stores the negated value and the sign marks an explicit
// alpha: a position of 0 would be stored as 0, with no sign to tell it from a level.
QSlider* NewAlphaSlider(QWidget* dialog, int id)
{
    auto* slider = new QSlider(Qt::Horizontal, dialog);
    slider->setObjectName(QString::number(id));
    slider->setRange(1, 255);
    slider->setTickInterval(26);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setMinimumWidth(110);
    return slider;
}

CRBtnColor* NewColorBtn(QWidget* dialog, int id)
{
    auto* button = new CRBtnColor(dialog);
    button->setObjectName(QString::number(id));
    button->m_nCmd = CTraceStyleCtls::CmdColorChanged;
    button->setAutoDefault(false);
    button->setMinimumSize(36, 22);
    return button;
}

// A swatch of the fill style in black, for the fill combo's entries.
QIcon FillStyleIcon(int style)
{
    QPixmap pixmap(24, 14);
    pixmap.fill(Qt::white);
    CRTrace sample;
    sample.FillStyle = style;
    sample.FillColor = 0;
    // The negative value is an explicit alpha of 255, so the swatch is opaque whatever the opacity
    // settings are.
    sample.FillOpacity = -255;
    QPainter painter(&pixmap);
    painter.fillRect(pixmap.rect(), CreateFillBrushPlus(sample));
    painter.setPen(Qt::gray);
    // drawRect with a thin pen reaches one pixel past the width and height, so the 24 by 14 swatch
    // needs a 23 by 13 frame to show its right and bottom edges.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

}  // namespace

// A stored -128 gives position 128. An alpha of 0 is raised to 1, the lowest position the sliders
// have.
int OpacityToSlider(int stored) { return std::clamp(GetGdipMgr()->GetAlpha(stored), 1, 255); }

POINT CursorPos()
{
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

void PlaceWindowAt(QWidget* window, POINT at)
{
    // The position is corrected in place before the move. The window's present width and height
    // are used, so it must have its final size by now.
    KeepRectOnScreen(at, window->width(), window->height());
    window->move(at.x, at.y);
}

// The lambdas keep this object's address and the connections last as long as the dialog and the
// controls, so this object must live while the controls can still signal.
CTraceStyleCtls::CTraceStyleCtls(QWidget* dialog, CRTrace& trace, std::function<void()> changed)
    : m_trace(trace),
      m_changed(std::move(changed)),
      m_ptSym(new CRXComboPtSym(dialog)),
      m_lineStyle(new QComboBox(dialog)),
      m_fillStyle(new QComboBox(dialog)),
      m_ptColor(NewColorBtn(dialog, IdcPtColor)),
      m_lineColor(NewColorBtn(dialog, IdcLineColor)),
      m_fillColor(NewColorBtn(dialog, IdcFillColor)),
      m_ptAlpha(NewAlphaSlider(dialog, IdcPtAlpha)),
      m_lineAlpha(NewAlphaSlider(dialog, IdcLineAlpha)),
      m_fillAlpha(NewAlphaSlider(dialog, IdcFillAlpha))
{
    m_ptSym->setObjectName(QString::number(IdcPtSym));
    m_lineStyle->setObjectName(QString::number(IdcLineStyle));
    m_fillStyle->setObjectName(QString::number(IdcFillStyle));
    // activated comes from the user only, so filling and selecting never count as edits.
    QObject::connect(m_ptSym, &QComboBox::activated, dialog, [this] {
        if (m_loaded)
            m_trace.SetPtSymbol(m_ptSym->GetSelSymbol());
        Edited();
    });
    QObject::connect(m_lineStyle, &QComboBox::activated, dialog, [this] {
        if (m_loaded)
            ReadLineStyleCombo(m_trace, m_lineStyle);
        Edited();
    });
    QObject::connect(m_fillStyle, &QComboBox::activated, dialog, [this] {
        if (m_loaded)
            ReadFillStyleCombo(m_trace, m_fillStyle);
        Edited();
    });
    // An opacity is taken when a drag ends, and at once for keys, clicks and the wheel.
    for (QSlider* slider : {m_ptAlpha, m_lineAlpha, m_fillAlpha}) {
        QObject::connect(slider, &QSlider::sliderReleased, dialog, [this] {
            ReadAlphas();
            Edited();
        });
        // Dragging from 200 to 120 changes the value many times with the slider down; those are
        // skipped, and the release makes one edit. This signal also fires for setValue in Load,
        // where m_loaded holds it back.
        QObject::connect(slider, &QSlider::valueChanged, dialog, [this, slider] {
            if (slider->isSliderDown())
                return;
            ReadAlphas();
            Edited();
        });
    }
}

// Must run before Load, which selects among these entries. Each picture is made from the style
// number in the entry's data, and sorting afterwards moves text, data and picture together.
void CTraceStyleCtls::Fill()
{
    m_ptSym->FillFromLibrary();
    FillLineStyleCombo(m_lineStyle);
    m_lineStyle->model()->sort(0);
    FillFillStyleCombo(m_fillStyle);
    for (int i = 0; i < m_fillStyle->count(); ++i)
        m_fillStyle->setItemIcon(i, FillStyleIcon(m_fillStyle->itemData(i).toInt()));
    m_fillStyle->setIconSize(QSize(24, 14));
    m_fillStyle->model()->sort(0);
}

void CTraceStyleCtls::Load()
{
    // Setting the first slider below signals a change, and ReadAlphas would then write all three
    // sliders into the trace. The line and fill opacities would be overwritten with old positions
    // before they were shown, so edits are off until every control is set.
    m_loaded = false;
    m_ptSym->SelectTraceSymbol(m_trace);
    SelectLineStyleInCombo(m_trace, m_lineStyle);
    SelectFillStyleInCombo(m_trace, m_fillStyle);
    m_ptColor->SetColor(m_trace.PtColor);
    m_lineColor->SetColor(m_trace.LineColor);
    m_fillColor->SetColor(m_trace.FillColor);
    if (m_textColor)
        m_textColor->SetColor(m_trace.TextColor);
    m_ptAlpha->setValue(OpacityToSlider(m_trace.PtOpacity));
    m_lineAlpha->setValue(OpacityToSlider(m_trace.LineOpacity));
    m_fillAlpha->setValue(OpacityToSlider(m_trace.FillOpacity));
    m_loaded = true;
}

void CTraceStyleCtls::ReadColors()
{
    // Before Load the buttons do not yet show the trace's colours, and reading them would
    // overwrite it.
    if (!m_loaded)
        return;
    m_trace.PtColor = m_ptColor->m_clr;
    m_trace.LineColor = m_lineColor->m_clr;
    m_trace.FillColor = m_fillColor->m_clr;
    if (m_textColor)
        m_trace.TextColor = m_textColor->m_clr;
    Edited();
}

// All three opacities are written whichever slider moved, so a level stored for any of them
// becomes an explicit alpha too: position 128 is stored as -128.
void CTraceStyleCtls::ReadAlphas()
{
    if (!m_loaded)
        return;
    // A negative opacity is an explicit alpha.
    m_trace.PtOpacity = -m_ptAlpha->value();
    m_trace.LineOpacity = -m_lineAlpha->value();
    m_trace.FillOpacity = -m_fillAlpha->value();
}

void CTraceStyleCtls::Edited()
{
    // The callback may be empty, and calling an empty std::function throws.
    if (m_loaded && m_changed)
        m_changed();
}

bool MayEditStdTraces()
{
    // Without the project database there is no lock setup: nothing is protected.
    const CSbvStdSec* lock = CSbvStdSec::Current();
    return !lock || !lock->IsProtected(CSbvStdSec::Traces);
}
