// The drawing dimensions dialog.
#include "projects/dialogs/DlgDocDim.h"

#include "model/drawing/SorbelDwg.h"
#include "projects/dialogs/DlgDocument.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Shows the size and resolution of a drawing's page in four read-only lines. The numbers are
// formatted once, in the constructor, by CDlgDocument::FormatSizes, so a later change to the
// drawing does not reach an open dialog.
CDlgDocDim::CDlgDocDim(const CSorbelDwg* dwg, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Drawing Dimensions (as Rotated)"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const char* names[] = {"Size in Inches :", "Size in Millimeters :", "Size in Dots :", "Dots per Inch :"};
    // Names, ids and texts are matched by index, so a new line needs its place in all of them and
    // in m_sizes.
    const int ids[] = {IdcSizeIn, IdcSizeMm, IdcSizeDots, IdcDpi};
    std::array<QString, 4> texts;
    if (dwg) {
        const RECT page = dwg->GetImgRect();
        texts = CDlgDocument::FormatSizes(page.Width(), page.Height(), dwg->GetDpiX(), dwg->GetDpiY());
    }
    for (size_t n = 0; n < m_sizes.size(); ++n) {
        m_sizes[n] = new QLineEdit(texts[n], this);
        m_sizes[n]->setObjectName(QString::number(ids[n]));
        m_sizes[n]->setReadOnly(true);
        m_sizes[n]->setMinimumWidth(200);
        form->addRow(QString::fromLatin1(names[n]), m_sizes[n]);
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so it arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

CDlgDocDim::~CDlgDocDim() = default;

// An index outside 0 to 3 gives an empty string.
QString CDlgDocDim::GetSizeText(int n) const { return n >= 0 && n < 4 ? m_sizes[size_t(n)]->text() : QString(); }
