// The font editor.
#include "drawing/dialogs/DlgFontEdit.h"

#include "drawing/dialogs/WndFontPrvw.h"
#include "foundation/MsgBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Edits one font through controls whose handlers write changes straight into the dialog's own
// copy, m_font, which the preview reads through a pointer. LoadControls goes the other way, from
// the font into the controls, with m_loading raised so that the signals it sets off are not taken
// as the user's choices. Typing in a field drops the row chosen in its list, and choosing a row
// fills the field. On OK, done() checks the face and size and stores them before the dialog
// closes.
constexpr const char* kSizes[] = {"8", "9", "10", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"};
constexpr int kRotations[] = {0, 90, 180, 270};

// A decimal number that is the whole text.
bool ParseSize(const QString& text, double& size)
{
    bool ok = false;
    // Spaces at the ends are allowed, trailing letters are not: " 10.5 " gives 10.5 and "10pt"
    // fails. The decimal sign is a point whatever the system's language.
    size = text.trimmed().toDouble(&ok);
    return ok;
}

// The first item that begins with the text (case-insensitive), or none.
QListWidgetItem* FirstBeginningWith(const QListWidget& list, const QString& text)
{
    // In the sorted face list an exact name comes before longer ones that begin with it. An empty
    // text begins every item, so it gives the first row.
    for (int i = 0; i < list.count(); ++i) {
        if (list.item(i)->text().startsWith(text, Qt::CaseInsensitive))
            return list.item(i);
    }
    return nullptr;
}

// A list that is always open under its edit field, as the two choices of the dialog are.
QVBoxLayout* OpenList(QWidget* parent, const QString& label, QLineEdit*& edit, QListWidget*& list, const QString& id)
{
    // The edit field and list go back through the reference parameters into the dialog's members.
    // The column has no parent until the caller adds it to a layout.
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(label, parent));
    edit = new QLineEdit(parent);
    edit->setObjectName(id);
    list = new QListWidget(parent);
    list->setObjectName(id + QStringLiteral("List"));
    column->addWidget(edit);
    column->addWidget(list, 1);
    return column;
}

}  // namespace

CDlgFontEdit::CDlgFontEdit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("379"));
    setWindowTitle(QStringLiteral("Edit Font"));
    setSizeGripEnabled(true);

    QVBoxLayout* faceColumn = OpenList(this, QStringLiteral("Font Name"), m_faceEdit, m_faceList, QStringLiteral("1317"));
    QVBoxLayout* sizeColumn = OpenList(this, QStringLiteral("Size"), m_sizeEdit, m_sizeList, QStringLiteral("1318"));
    QStringList families = QFontDatabase::families();
    families.removeDuplicates();
    families.sort(Qt::CaseInsensitive);
    m_faceList->addItems(families);
    for (const char* size : kSizes)
        m_sizeList->addItem(QString::fromLatin1(size));

    m_bold = new QCheckBox(QStringLiteral("Bold"), this);
    m_bold->setObjectName(QStringLiteral("1319"));
    m_italic = new QCheckBox(QStringLiteral("Italic"), this);
    m_italic->setObjectName(QStringLiteral("1320"));
    m_underline = new QCheckBox(QStringLiteral("Underline"), this);
    m_underline->setObjectName(QStringLiteral("1321"));
    auto* rotationBox = new QGroupBox(QStringLiteral("Rotation"), this);
    auto* rotationRow = new QHBoxLayout(rotationBox);
    m_rotation = new QButtonGroup(this);
    // The button's id is its index in kRotations; LoadControls and OnRotation both rely on that.
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::number(kRotations[i]), rotationBox);
        radio->setObjectName(QString::number(1322 + i));
        m_rotation->addButton(radio, i);
        rotationRow->addWidget(radio);
    }
    auto* style = new QVBoxLayout;
    style->addWidget(m_bold);
    style->addWidget(m_italic);
    style->addWidget(m_underline);
    style->addWidget(rotationBox);
    style->addStretch(1);

    auto* previewBox = new QGroupBox(QStringLiteral("Preview"), this);
    previewBox->setObjectName(QStringLiteral("1326"));
    auto* previewLayout = new QVBoxLayout(previewBox);
    m_preview = new CWndFontPrvw(previewBox);
    // The preview uses m_font in place, so a handler only has to change the font and call Repaint.
    m_preview->m_pFont = &m_font;
    previewLayout->addWidget(m_preview);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* grid = new QGridLayout(this);
    grid->addLayout(faceColumn, 0, 0);
    grid->addLayout(sizeColumn, 0, 1);
    grid->addLayout(style, 0, 2);
    grid->addWidget(previewBox, 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Press F1 for Help"), this), 2, 0, 1, 2);
    grid->addWidget(buttons, 2, 2);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 2);

    connect(m_faceEdit, &QLineEdit::textEdited, this, &CDlgFontEdit::OnFaceTyped);
    // Clicking the row that is already current does not change the current item, so the click is
    // connected as well.
    connect(m_faceList, &QListWidget::itemClicked, this, &CDlgFontEdit::OnFaceChosen);
    connect(m_faceList, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) { OnFaceChosen(item); });
    connect(m_sizeEdit, &QLineEdit::textEdited, this, &CDlgFontEdit::OnSizeTyped);
    connect(m_sizeList, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) { OnSizeChosen(item); });
    // Unlike idClicked below, toggled also fires when code sets a box, which is why OnStyle has to
    // look at m_loading.
    for (QCheckBox* box : {m_bold, m_italic, m_underline})
        connect(box, &QCheckBox::toggled, this, &CDlgFontEdit::OnStyle);
    connect(m_rotation, &QButtonGroup::idClicked, this, &CDlgFontEdit::OnRotation);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    EnableRotation(false);
    // Comes last because it fills every control and repaints the preview, so all of them must
    // exist by now.
    LoadControls();
}

void CDlgFontEdit::SetFont(const CRFont& font)
{
    m_font.Assign(font);
    LoadControls();
}

void CDlgFontEdit::SetSample(const QString& text, COLORREF back, COLORREF fore)
{
    if (!text.isEmpty())
        m_preview->m_strText = text;
    m_preview->m_crBack = back;
    m_preview->m_crText = fore;
    m_preview->update();
}

void CDlgFontEdit::EnableRotation(bool on)
{
    for (QAbstractButton* radio : m_rotation->buttons())
        radio->setEnabled(on);
}

void CDlgFontEdit::LoadControls()
{
    m_loading = true;
    for (int i = 0; i < 4; ++i) {
        if (kRotations[i] == m_font.m_nRotation)
            m_rotation->button(i)->setChecked(true);
    }
    m_bold->setChecked(m_font.m_bBold != 0);
    m_italic->setChecked(m_font.m_bItalic != 0);
    m_underline->setChecked(m_font.m_bUnderline != 0);
    QListWidgetItem* face = FirstBeginningWith(*m_faceList, m_font.m_strFace);
    if (!face && !m_font.m_strFace.isEmpty()) {
        // A face the system stands in for (a Windows face and its metric-compatible free face)
        // is a valid choice under its own name, which drawings and settings keep.
        const QString standIn = QFontInfo(QFont(m_font.m_strFace)).family();
        if (!standIn.isEmpty() && !m_faceList->findItems(standIn, Qt::MatchFixedString).isEmpty()) {
            m_faceList->addItem(m_font.m_strFace);
            m_faceList->sortItems();
            face = m_faceList->findItems(m_font.m_strFace, Qt::MatchFixedString).value(0);
        }
    }
    // With no match this clears the row, and OK then refuses the face until one is chosen.
    m_faceList->setCurrentItem(face);
    m_faceEdit->setText(face ? face->text() : m_font.m_strFace);
    const double size = m_font.m_dPointSize;
    m_sizeList->setCurrentItem(nullptr);
    // Whole sizes are shown without decimals: 9 selects its row, 11 has no row and only fills the
    // field, and 10.5 takes the other branch and shows "10.5".
    if (size == double(int(size))) {
        const QString text = QString::asprintf("%d", int(size));
        QListWidgetItem* item = FirstBeginningWith(*m_sizeList, text);
        m_sizeList->setCurrentItem(item);
        m_sizeEdit->setText(item ? item->text() : text);
    } else {
        m_sizeEdit->setText(QString::asprintf("%3.1lf", size));
    }
    m_loading = false;
    Repaint();
}

// Lowers the flag at the end instead of restoring it, so a call from inside LoadControls would end
// that method's guard too early.
void CDlgFontEdit::ClearChoice(QListWidget& list)
{
    m_loading = true;
    list.setCurrentItem(nullptr);
    m_loading = false;
}

void CDlgFontEdit::OnFaceTyped(const QString& text)
{
    // A typed name is not a choice from the list: OK asks for one.
    ClearChoice(*m_faceList);
    // The unfinished name goes into the font for the preview; OK replaces it with the chosen row's
    // text.
    m_font.m_strFace = text;
    Repaint();
}

void CDlgFontEdit::OnFaceChosen(QListWidgetItem* item)
{
    if (m_loading || !item)
        return;
    // setText does not emit textEdited, so OnFaceTyped does not run and clear the row just chosen.
    m_faceEdit->setText(item->text());
    m_font.m_strFace = item->text();
    Repaint();
}

void CDlgFontEdit::OnSizeTyped(const QString& text)
{
    ClearChoice(*m_sizeList);
    double size = 0;
    // Text that is not a number leaves the last size in the font and the preview as it was.
    if (ParseSize(text, size)) {
        m_font.m_dPointSize = size;
        Repaint();
    }
}

void CDlgFontEdit::OnSizeChosen(QListWidgetItem* item)
{
    if (m_loading || !item)
        return;
    m_sizeEdit->setText(item->text());
    m_font.m_dPointSize = item->text().toDouble();
    Repaint();
}

void CDlgFontEdit::OnStyle()
{
    // Without this guard, loading a bold italic font into unticked boxes would lose the italic:
    // ticking Bold would copy all three boxes back before Italic was set.
    if (m_loading)
        return;
    m_font.m_bBold = m_bold->isChecked() ? 1 : 0;
    m_font.m_bItalic = m_italic->isChecked() ? 1 : 0;
    m_font.m_bUnderline = m_underline->isChecked() ? 1 : 0;
    Repaint();
}

void CDlgFontEdit::OnRotation(int choice)
{
    if (m_loading)
        return;
    m_font.SetRotation(choice >= 0 && choice < 4 ? kRotations[choice] : 0);
    Repaint();
}

void CDlgFontEdit::Repaint() { m_preview->update(); }

// Both OK and Cancel end here, and returning without the base call keeps the dialog open. Cancel
// skips the checks and leaves earlier edits in m_font, so GetFont is meant for use after OK only.
void CDlgFontEdit::done(int result)
{
    if (result == QDialog::Accepted) {
        if (!m_faceList->currentItem()) {
            RMessageBox(QStringLiteral("You must select a valid font name"), MB_OK | MB_ICONEXCLAMATION, QString(), this);
            return;
        }
        double size = 0;
        // The field decides, not the list, so sizes without a row are accepted; 1 and 200
        // themselves are allowed.
        if (!ParseSize(m_sizeEdit->text(), size) || size < 1 || size > 200) {
            RMessageBox(QStringLiteral("Invalid font point size"), MB_OK | MB_ICONEXCLAMATION, QString(), this);
            return;
        }
        // Stored only after both checks have passed.
        m_font.m_strFace = m_faceList->currentItem()->text();
        m_font.m_dPointSize = size;
    }
    QDialog::done(result);
}
