// The scale dialog of moving or copying measurements and its suggestions.
#include "worksheet/exchange/DlgDoxCopyScale.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Proposes scales for a new drawing that lacks the old one's scale, and lets the user pick one.
// SuggestCopyScales derives candidates from the old scale and a ratio, keeping scales and display
// texts in two lists with matching indexes. The dialog fills its combo box from the texts, and Ask
// uses the selected index to return a copy of the matching scale, or null on cancel.
double Round3(double v) { return std::round(v * 1000.0) / 1000.0; }

// The distance's text form is cleared along with the change, so an old fraction cannot contradict
// the new number. SetActDist does the same for the other side.
void SetDwgDist(CRScale& s, double v)
{
    s.DwgDist = v;
    s.DwgFrac.clear();
}

void SetActDist(CRScale& s, double v)
{
    s.ActDist = v;
    s.ActFtIn.clear();
}

}  // namespace

// The ratio must not be zero, since the drawing distance is divided by it. For a drawing distance
// of 2, an actual distance of 100 and a ratio of 0.5, the numeric suggestions are 2 to 50, 4 to
// 100, 0.04 to 1 and 1 to 25.
RCopyScaleSuggestions SuggestCopyScales(const CRScale& old, double ratio)
{
    RCopyScaleSuggestions out;
    auto add = [&](const CRScale& s, const QString& text) {
        out.scales.push_back(s);
        out.texts << (text.isEmpty() ? s.GetText() : text);
    };
    CRScale first = old;
    // The first suggestion keeps the drawing distance and scales the actual one; the second does
    // the reverse. Both are rounded to three decimals.
    SetActDist(first, Round3(old.ActDist * ratio));
    add(first, {});
    CRScale t = old;
    SetDwgDist(t, Round3(old.DwgDist / ratio));
    add(t, {});
    // Adds a form with actual distance 1, unless an earlier suggestion has it already. The last
    // test prevents a division by zero.
    if (old.ActDist != 1.0 && first.ActDist != 1.0 && t.ActDist != 0) {
        CRScale s = t;
        SetDwgDist(s, t.DwgDist / t.ActDist);
        SetActDist(s, 1.0);
        add(s, {});
    }
    if (first.DwgDist != 1.0 && t.DwgDist != 1.0 && t.DwgDist != 0) {
        CRScale s = t;
        // The quotient must be taken before the drawing distance is overwritten with 1. It is not
        // rounded.
        SetActDist(s, t.ActDist / t.DwgDist);
        SetDwgDist(s, 1.0);
        add(s, {});
    }
    QString fraction;
    // An empty fraction means that the second suggestion has no such form, and the list goes
    // without this entry.
    t.GetTexts(nullptr, nullptr, &fraction);
    if (!fraction.isEmpty()) {
        CRScale s = t;
        s.Normalize(2);
        add(s, fraction);
    }
    return out;
}

CDlgDoxCopyScale::CDlgDoxCopyScale(const QString& detDesc, const CRScale& old, double ratio, QWidget* parent)
    : QDialog(parent), m_suggestions(SuggestCopyScales(old, ratio))
{
    setWindowTitle(QStringLiteral("Move/Copy Scale Problem"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // An empty description stands for the scale of the drawing itself, not of a detail.
    auto* desc = new QLineEdit(detDesc.isEmpty() ? QStringLiteral("Drawing Scale")
                                                 : QStringLiteral("Detail Scale  \"%1\"").arg(detDesc));
    desc->setReadOnly(true);
    form->addRow(QStringLiteral("Scale Description :"), desc);
    layout->addLayout(form);
    auto* text = new QLabel(QStringLiteral(
        "The scale above is not defined in the new drawing.  You can cancel the move/copy and manually set the new "
        "scale.  Or select one of the suggested scales below that have been calculated based on the two point "
        "alignment or auto-scale."));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* form2 = new QFormLayout;
    auto* oldText = new QLineEdit(old.GetText());
    oldText->setReadOnly(true);
    form2->addRow(QStringLiteral("Old Drawing Scale :"), oldText);
    m_list = new QComboBox;
    m_list->addItems(m_suggestions.texts);
    // Filling an empty combo box selects its first entry. Resetting it makes the user choose, and
    // OK is enabled only by that choice.
    m_list->setCurrentIndex(-1);
    form2->addRow(QStringLiteral("New Drawing Scale :"), m_list);
    layout->addLayout(form2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setEnabled(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QComboBox::currentIndexChanged, this, [this](int index) { m_ok->setEnabled(index >= 0); });
    m_list->setFocus();
    resize(460, 260);
}

std::unique_ptr<CRScale> CDlgDoxCopyScale::Ask(const QString& detDesc, const CRScale& old, double ratio,
                                                QWidget* parent)
{
    CDlgDoxCopyScale dlg(detDesc, old, ratio, parent);
    if (dlg.exec() != QDialog::Accepted)
        return nullptr;
    const int index = dlg.m_list->currentIndex();
    if (index < 0 || index >= int(dlg.m_suggestions.scales.size()))
        return nullptr;
    // Copied because the suggestions belong to the dialog, which is destroyed on return. The
    // caller owns the copy.
    return std::make_unique<CRScale>(dlg.m_suggestions.scales[size_t(index)]);
}

