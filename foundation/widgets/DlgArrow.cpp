// The arrow-head dialog and its preview.
#include "foundation/widgets/DlgArrow.h"

#include "foundation/MsgBox.h"
#include "foundation/ScreenFns.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

// Edits a copy of an arrow and shows it live: the preview points at the dialog's own m_arrow, so a
// handler changes that copy and asks for a repaint. LoadControls goes the other way, from arrow to
// controls, with m_bInitialized off so that the handlers it triggers return at once. OK reads the
// controls once more in done and keeps the dialog open if the size isn't an integer. Cancel
// doesn't restore the copy, so the arrow is meant to be read only after OK.
CWndArrowPrvw::CWndArrowPrvw(const CRArrow* arrow, QWidget* parent) : QWidget(parent), m_pArrow(arrow)
{
    setObjectName(QStringLiteral("1049"));
    setMinimumSize(160, 60);
}

void CWndArrowPrvw::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(191, 219, 255));
    // Being static, the width is measured at the first paint and then shared by all previews; it
    // is at least 1.
    static const int w = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('X')));
    const int y = height() / 2;
    const int left = w;
    const int right = width() - w;
    const QColor pen(GetRValue(m_crPen), GetGValue(m_crPen), GetBValue(m_crPen));
    p.setPen(QPen(pen, m_nPenWidth));
    p.drawLine(left, y, right, y);
    if (!m_pArrow)
        return;
    // The end that carries the head is passed last: the start head runs from right to left, the
    // end head from left to right.
    if (m_pArrow->AtStart)
        m_pArrow->Draw(p, w, right, y, left, y, m_nPenWidth, m_crPen, RGB(255, 255, 255));
    if (m_pArrow->AtEnd)
        m_pArrow->Draw(p, w, left, y, right, y, m_nPenWidth, m_crPen, RGB(255, 255, 255));
}

CDlgArrow::CDlgArrow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("351"));
    setWindowTitle(QStringLiteral("Edit Arrow Configuration"));
    setSizeGripEnabled(true);

    auto* look = new QGroupBox(QStringLiteral("Arrow Look"), this);
    auto* lookLayout = new QVBoxLayout(look);
    m_pStyles = new QButtonGroup(this);
    const struct {
        int id;
        const char* text;
    } styles[] = {{1196, "Open"}, {1203, "Closed"}, {1204, "Hollow"}, {1205, "Solid"}};
    // The button's group id is the loop index, which is also the value stored in ArrowStyle; the
    // larger number only names the widget. "Hollow" is named 1204 but has style 2.
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(styles[i].text), look);
        radio->setObjectName(QString::number(styles[i].id));
        m_pStyles->addButton(radio, i);
        lookLayout->addWidget(radio);
    }
    m_pAtStart = new QCheckBox(QStringLiteral("Show at start of line"), this);
    m_pAtStart->setObjectName(QStringLiteral("1155"));
    m_pAtEnd = new QCheckBox(QStringLiteral("Show at end of line"), this);
    m_pAtEnd->setObjectName(QStringLiteral("1156"));

    m_pSize = new QLineEdit(this);
    m_pSize->setObjectName(QStringLiteral("1222"));
    // The validator still lets unfinished text such as "" or "-" stand, so ReadSize can fail.
    m_pSize->setValidator(new QIntValidator(m_pSize));
    auto* up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    up->setObjectName(QStringLiteral("1285"));
    auto* down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel(QStringLiteral("Arrow Size:"), this));
    sizeRow->addWidget(m_pSize);
    sizeRow->addWidget(up);
    sizeRow->addWidget(down);
    sizeRow->addStretch(1);

    auto* previewBox = new QGroupBox(this);
    previewBox->setObjectName(QStringLiteral("1048"));
    auto* previewLayout = new QVBoxLayout(previewBox);
    // SetArrow assigns into this same member, so the preview's pointer stays good for the dialog's
    // life.
    m_pPreview = new CWndArrowPrvw(&m_arrow, previewBox);
    previewLayout->addWidget(m_pPreview);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(look, 0, 0, 3, 1);
    grid->addWidget(m_pAtStart, 0, 1);
    grid->addWidget(m_pAtEnd, 1, 1);
    grid->addLayout(sizeRow, 2, 1);
    grid->addWidget(previewBox, 3, 0, 1, 2);
    grid->addWidget(buttons, 4, 0, 1, 2);
    grid->setRowStretch(3, 1);

    connect(m_pStyles, &QButtonGroup::idClicked, this, [this](int id) { OnStyle(id); });
    connect(m_pAtStart, &QCheckBox::toggled, this, [this] { OnEnds(); });
    connect(m_pAtEnd, &QCheckBox::toggled, this, [this] { OnEnds(); });
    // textEdited reports typing but not setText, so LoadControls and StepSize don't come back
    // through OnSizeText.
    connect(m_pSize, &QLineEdit::textEdited, this, [this] { OnSizeText(); });
    connect(up, &QToolButton::clicked, this, [this] { StepSize(1); });
    connect(down, &QToolButton::clicked, this, [this] { StepSize(-1); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    LoadControls();
}

void CDlgArrow::SetArrow(const CRArrow& arrow)
{
    m_arrow = arrow;
    LoadControls();
}

// The cursor is read at this call, not when the dialog appears.
void CDlgArrow::SetPosAtCursor(bool atCursor)
{
    m_bPosAtCursor = atCursor;
    if (atCursor)
        m_ptCursor = QCursor::pos();
}

void CDlgArrow::LoadControls()
{
    // Without this, ticking the first box would run OnEnds, which would overwrite AtEnd from the
    // second box before that box was loaded.
    m_bInitialized = false;
    // A style out of range only picks the nearest button, 7 giving "Solid"; m_arrow keeps the 7
    // until a click or OK.
    if (QAbstractButton* b = m_pStyles->button(std::clamp(m_arrow.ArrowStyle, 0, 3)))
        b->setChecked(true);
    m_pAtStart->setChecked(m_arrow.AtStart != 0);
    m_pAtEnd->setChecked(m_arrow.AtEnd != 0);
    m_pSize->setText(QString::number(m_arrow.Size));
    m_bInitialized = true;
    m_pPreview->update();
}

void CDlgArrow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_bPosAtCursor)
        return;
    POINT pos{m_ptCursor.x(), m_ptCursor.y()};
    KeepRectOnScreen(pos, frameGeometry().width(), frameGeometry().height());
    move(pos.x, pos.y);
}

bool CDlgArrow::ReadSize(int& size) const
{
    bool ok = false;
    size = m_pSize->text().trimmed().toInt(&ok);
    return ok;
}

void CDlgArrow::OnStyle(int style)
{
    if (!m_bInitialized)
        return;
    m_arrow.ArrowStyle = style;
    m_pPreview->update();
}

void CDlgArrow::OnEnds()
{
    if (!m_bInitialized)
        return;
    m_arrow.AtStart = m_pAtStart->isChecked() ? 1 : 0;
    m_arrow.AtEnd = m_pAtEnd->isChecked() ? 1 : 0;
    m_pPreview->update();
}

// Text that isn't a number yet, such as a field just emptied, leaves the last good size in the
// arrow and the preview.
void CDlgArrow::OnSizeText()
{
    int size = 0;
    if (!m_bInitialized || !ReadSize(size))
        return;
    m_arrow.Size = size;
    m_pPreview->update();
}

void CDlgArrow::StepSize(int delta)
{
    int size = m_arrow.Size;
    ReadSize(size);
    // The buttons keep to 1 to 10, while typed sizes aren't limited: a typed 25 steps down to 10,
    // because 24 is clamped.
    size = std::clamp(size + delta, 1, 10);
    m_pSize->setText(QString::number(size));
    m_arrow.Size = size;
    m_pPreview->update();
}

// Both OK and Cancel end here. Returning without calling the base class keeps the dialog open,
// with the focus back in the size field.
void CDlgArrow::done(int result)
{
    if (result == QDialog::Accepted) {
        int size = 0;
        if (!ReadSize(size)) {
            RMessageBox(QStringLiteral("Please enter an integer."), MB_OK | MB_ICONEXCLAMATION, QString(), this);
            m_pSize->setFocus();
            return;
        }
        // checkedId is -1 when no button is checked, which becomes style 0.
        m_arrow.ArrowStyle = std::max(0, m_pStyles->checkedId());
        m_arrow.AtStart = m_pAtStart->isChecked() ? 1 : 0;
        m_arrow.AtEnd = m_pAtEnd->isChecked() ? 1 : 0;
        m_arrow.Size = size;
    }
    QDialog::done(result);
}
