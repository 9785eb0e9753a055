// The annotation, measurement and pattern-search tool bars and the quantity combo box.
#include "editing/tools/ToolBars.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ScreenFns.h"
#include "foundation/widgets/OwnerBtns.h"
#include "model/doxels/SbvTkoQty.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSlider>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace {

// Builds three tool bars and turns what the user picks in them into commands. Unless the
// annotation bar was given a post function, a choice travels as a posted event, so it is handled
// after the signal or list that raised it has finished. CmdBarFocus then makes the bar's event()
// hand the keyboard focus back to the drawing side if one of its controls still holds it. Each
// quantity row keeps a raw pointer under kQtyRole, from which the row painter formats the value,
// using the column sizes that MeasureProbe stores in the combo.
constexpr int kQtyRole = Qt::UserRole + 1;

void PostCommand(QObject* target, int command)
{
    // The event queue takes over the event and deletes it after delivery. Testing the target
    // before the new means that a command without a receiver is simply dropped.
    if (target)
        QCoreApplication::postEvent(target, new CRCommandEvent(command));
}

// Draws the rows from the quantity pointers, not from the item texts. The combo is also its Qt
// parent, so the delegate is deleted with it and the reference stays valid.
class RQtyRowDelegate : public QStyledItemDelegate {
public:
    explicit RQtyRowDelegate(CRXComboMeas& combo) : QStyledItemDelegate(&combo), m_combo(combo) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A negative height means not yet measured. The first row asked for its size or painted
        // measures the probe with the list's font, and later rows reuse the result.
        if (m_combo.GetRowHeight() < 0)
            m_combo.MeasureProbe(option.fontMetrics);
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_combo.GetRowHeight()};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (m_combo.GetRowHeight() < 0)
            m_combo.MeasureProbe(option.fontMetrics);
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        painter->fillRect(option.rect, selected ? pal.highlight() : pal.base());
        painter->setPen(selected ? pal.highlightedText().color() : pal.text().color());
        // A row without a quantity gets only its background and focus frame.
        const auto* qty = static_cast<const CSbvTkoQty*>(index.data(kQtyRole).value<const void*>());
        if (qty) {
            const QRect value(option.rect.left(), option.rect.top(), m_combo.GetValueWidth(), option.rect.height());
            // The value is formatted at every paint, so after Bind() a repaint is enough to show
            // the other measurement's values; the rows need not be refilled.
            const QString text = qty->Format(m_combo.GetBound());
            if (text == QLatin1String("##INVALID##"))
                painter->fillRect(value, QColor(255, 128, 128));
            else
                painter->drawText(value, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text);
            // QRect::right() is the last pixel inside, hence the odd offsets. With a row from 0 to
            // 199 and a value width of 80, the value ends at 79, the label starts at 88 and is 112
            // wide, so it ends at 199 again.
            const QRect label(value.right() + 9, option.rect.top(), option.rect.right() - value.right() - 8,
                              option.rect.height());
            painter->drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, qty->GetLabel());
        }
        if (option.state & QStyle::State_HasFocus) {
            // A one pixel pen draws the right and bottom edges just outside the rectangle, so it
            // is shrunk by one to keep the frame within the row.
            painter->setPen(QPen(pal.text().color(), 1, Qt::DotLine));
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
    }

private:
    CRXComboMeas& m_combo;
};

int ScreenInches(double inches) { return InchesToScreenPx(inches, 0).cx; }

// The icon from the template of the look, in the colour it had (or the first colour).
void PrepareColorIcon(CRColorIcon& icon, int command, bool text, bool large, COLORREF first)
{
    // A command number in the icon means it was set up before. Its colour is read before
    // InitAnoColor runs again, so a chosen colour outlives a change of look; the first colour
    // counts only at the first setup.
    const COLORREF shown = icon.m_nCmd ? icon.GetColor() : first;
    if (!icon.InitAnoColor(command, text, large))
        return;
    // A colour that is the template's own changes nothing, yet the size of the look may have.
    if (!icon.SetColor(shown))
        SetCmdIcon(command, QIcon(QPixmap::fromImage(icon.GetImage())));
}

void InitBar(QToolBar& bar, QWidget* parent, const QString& caption, bool docking)
{
    bar.setParent(parent);
    bar.setWindowTitle(caption);
    // Qt bars are movable and floatable by default, so a docking bar needs no setting here.
    if (!docking) {
        bar.setMovable(false);
        bar.setFloatable(false);
    }
}

}  // namespace

CRBarCombo::CRBarCombo(QToolBar& bar) : QComboBox(&bar), m_bar(bar) {}

int CRBarCombo::HintHeight() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The text is taken as zero wide and at least 14 pixels high, plus 2: a font height of 15.2
    // gives 18, one of 11 gives 16. The style then adds its own frame.
    const QSize text(0, std::max(int(std::ceil(QFontMetricsF(fontMetrics()).height())), 14) + 2);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this).height();
}

void CRBarCombo::showPopup()
{
    // Must come before the base call, which works out the size of the list from it.
    view()->setMinimumHeight(m_listMinHeight);
    QComboBox::showPopup();
}

void CRBarCombo::hidePopup()
{
    QComboBox::hidePopup();
    PostCommand(&m_bar, CmdBarFocus);
}

CRXComboMeas::CRXComboMeas(QWidget* parent) : QComboBox(parent) {}

void CRXComboMeas::showPopup()
{
    // The list and its row painter are made when it first opens.
    if (!m_rowsDrawn) {
        // setItemDelegate does not take ownership, and each new delegate would stay a child of the
        // combo until its end. The flag keeps it to one, however often the list opens.
        setItemDelegate(new RQtyRowDelegate(*this));
        m_rowsDrawn = true;
    }
    view()->setMinimumHeight(m_listMinHeight);
    QComboBox::showPopup();
}

void CRXComboMeas::AddQty(const QString& text, const CSbvTkoQty* qty)
{
    addItem(text);
    // addItem appends, so the new row is the last one. The pointer is stored as it is: the
    // quantity must live as long as its row.
    setItemData(count() - 1, QVariant::fromValue(static_cast<const void*>(qty)), kQtyRole);
}

void CRXComboMeas::hidePopup()
{
    QComboBox::hidePopup();
    // The receiver is whatever parent the combo has at this moment; without a parent the notice is
    // dropped.
    PostCommand(parentWidget(), CmdBarFocus);
}

const CSbvTkoQty* CRXComboMeas::GetQty(int row) const
{
    // A row out of range, such as -1 when nothing is chosen, has no data and gives null.
    return static_cast<const CSbvTkoQty*>(itemData(row, kQtyRole).value<const void*>());
}

void CRXComboMeas::MeasureProbe(const QFontMetrics& metrics)
{
    const QRect probe = metrics.boundingRect(QStringLiteral("123456789.99"));
    m_rowHeight = probe.height();
    m_valueWidth = probe.width();
}

void FillAnoLayerCombo(QComboBox* combo, const CRLayerArray& layers)
{
    if (!combo)
        return;
    // Remembered by layer ID, not by row, and before clear() empties the box, since the new list
    // may have another order.
    const QString chosen = combo->currentIndex() >= 0 ? combo->currentData().toString() : QString();
    combo->clear();
    combo->addItem(QStringLiteral(" <none>"), QString());
    for (const auto& layer : layers)
        combo->addItem(layer->Desc, layer->ID);
    combo->setCurrentIndex(std::max(0, combo->findData(chosen)));
}

CRToolBarAno::CRToolBarAno(QWidget* parent) : QToolBar(parent) {}

bool CRToolBarAno::Create(QWidget* parent)
{
    InitBar(*this, parent, QStringLiteral("Annotation Toolbar"), false);
    SetupControls(false);
    return true;
}

void CRToolBarAno::SetupControls(bool large)
{
    // Controls and connections are made at the first call only. Later calls run just the part
    // below this block, so a new look neither loses the current choices nor connects a signal
    // twice.
    if (!m_layer) {
        m_layer = new CRBarCombo(*this);
        m_layer->setObjectName(QString::number(CmdAnoLayer));
        m_thk = new CRBarCombo(*this);
        m_thk->setObjectName(QString::number(CmdAnoLineThk));
        // Row and thickness differ by one: thickness 5 is row 4.
        for (int i = 1; i <= 30; ++i)
            m_thk->addItem(QString::number(i));
        m_trans = new QSlider(Qt::Horizontal, this);
        m_trans->setObjectName(QString::number(CmdAnoTrans));
        m_trans->setRange(1, 255);
        addWidget(m_layer);
        addWidget(m_thk);
        addWidget(m_trans);
        connect(m_layer, &QComboBox::activated, this, [this] { PostToTarget(CmdAnoLayer); });
        connect(m_thk, &QComboBox::activated, this, [this] { PostToTarget(CmdAnoLineThk); });
        // The end of a drag, and each step by key or by a click beside the handle.
        connect(m_trans, &QSlider::sliderReleased, this, [this] { PostToTarget(CmdAnoTrans); });
        connect(m_trans, &QSlider::actionTriggered, this, [this](int action) {
            // A drag raises SliderMove over and over; passing over it leaves the drag to
            // sliderReleased, which sends one command at its end.
            if (action != QAbstractSlider::SliderMove && !m_trans->isSliderDown())
                PostToTarget(CmdAnoTrans);
        });
        m_textAction = addAction(QStringLiteral("Text/Line Color"));
        m_textAction->setData(int(CmdAnoTextColor));
        m_bkAction = addAction(QStringLiteral("Background Color"));
        m_bkAction->setData(int(CmdAnoBkColor));
        connect(m_textAction, &QAction::triggered, this, [this] { PostToTarget(CmdAnoTextColor); });
        connect(m_bkAction, &QAction::triggered, this, [this] { PostToTarget(CmdAnoBkColor); });
    }
    PrepareColorIcon(m_bkColor, CmdAnoBkColor, false, large, RGB(255, 255, 255));
    PrepareColorIcon(m_textColor, CmdAnoTextColor, true, large, RGB(0, 0, 0));
    // Fetched after PrepareColorIcon, which may have replaced the icons kept for these commands.
    m_bkAction->setIcon(GetCmdIcon(CmdAnoBkColor));
    m_textAction->setIcon(GetCmdIcon(CmdAnoTextColor));
    // The layer list keeps its names sorted.
    m_layer->model()->sort(0);
    m_layer->setFixedWidth(ScreenInches(large ? 3 : 2));
    m_layer->SetListMinHeight(ScreenInches(large ? 4 : 6));
    m_thk->setFixedSize(40, m_thk->HintHeight());
    m_thk->SetListMinHeight(180);
    m_trans->setFixedSize(100, 20);
}

void CRToolBarAno::PostToTarget(int command)
{
    // A post function runs at once, within the signal; otherwise the command waits in the queue.
    // The focus event is posted last, so the target has its command before the focus moves.
    if (m_post)
        m_post(command);
    else
        PostCommand(m_target, command);
    PostCommand(this, CmdBarFocus);
}

void CRToolBarAno::FocusTarget()
{
    QWidget* focus = QApplication::focusWidget();
    // The focus moves only if one of the bar's controls still has it, so a user who has gone
    // elsewhere meanwhile is not pulled away. The target pointer turns null by itself when that
    // window is destroyed.
    if (m_target && (focus == m_layer || focus == m_thk || focus == m_trans))
        m_target->setFocus();
}

bool CRToolBarAno::event(QEvent* event)
{
    if (event->type() == CRCommandEvent::EventType()) {
        if (static_cast<CRCommandEvent*>(event)->m_nId == CmdBarFocus)
            FocusTarget();
        // Every command event ends here, also one with another id.
        return true;
    }
    return QToolBar::event(event);
}

CRToolBarTko::CRToolBarTko(QWidget* parent) : QToolBar(parent) {}

bool CRToolBarTko::Create(QWidget* parent)
{
    // Call Create once per bar: each call makes a new combo and label.
    InitBar(*this, parent, QStringLiteral("Measurement Toolbar"), false);
    m_qty = new CRXComboMeas(this);
    m_qty->setObjectName(QStringLiteral("1012"));
    m_qty->setFixedWidth(ScreenInches(2.25));
    m_qty->SetListMinHeight(ScreenInches(8));
    m_qty->setEnabled(false);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("1130"));
    m_label->setFixedSize(ScreenInches(2.75), 20);
    addWidget(m_qty);
    addWidget(m_label);
    connect(m_qty, &QComboBox::activated, this, [this] {
        // Stays TRUE when there are no preferences, so the check then runs.
        BOOL warn = TRUE;
        if (CSbvPrefs* prefs = GetAppPrefs())
            prefs->ReadBool(RPref::Takeoff_NegWarn, warn);
        PostCommand(this, warn ? CmdTkoNegCheck : CmdBarFocus);
    });
    return true;
}

bool CRToolBarTko::event(QEvent* event)
{
    if (event->type() != CRCommandEvent::EventType())
        return QToolBar::event(event);
    const int id = static_cast<CRCommandEvent*>(event)->m_nId;
    if (id == CmdTkoNegCheck) {
        if (m_negCheck)
            m_negCheck(*m_qty);
        // Posted after the check has returned, so the focus goes back only when the check is done.
        PostCommand(this, CmdBarFocus);
    } else if (id == CmdBarFocus && QApplication::focusWidget() == m_qty && m_focusTarget) {
        // Asked for at this moment, so it can name the window that is active now; null leaves the
        // focus where it is.
        if (QWidget* target = m_focusTarget())
            target->setFocus();
    }
    return true;
}

CRToolBarPSrch::CRToolBarPSrch(QWidget* parent) : QToolBar(parent) {}

bool CRToolBarPSrch::Create(QWidget* parent)
{
    // This bar alone is set up as docking, and Create gives it no controls.
    InitBar(*this, parent, QStringLiteral("Pattern Search Toolbar"), true);
    return true;
}
