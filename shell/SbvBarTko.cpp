// The measurement tool bar of the bar variant.
#include "shell/SbvBarTko.h"

#include "editing/editor/MeasChecks.h"

#include <QLabel>

CSbvBarTko::CSbvBarTko() = default;

CSbvBarTko::~CSbvBarTko() = default;

QWidget* CSbvBarTko::GetTkoInfoCtl() { return GetQtyCombo(); }

void CSbvBarTko::SetScaleText(const QString& text)
{
    if (QLabel* label = GetLabel())
        label->setText(text);
}

void CSbvBarTko::ShowTko(const CSbvDoxTko* tko)
{
    CRXComboMeas* combo = GetQtyCombo();
    if (!combo)
        return;
    // The rows point at the selectors: the box lets them go before they are replaced.
    combo->clear();
    combo->Bind(tko);
    m_qtys.clear();
    if (tko)
        tko->GetQtySelectors(m_qtys);
    for (const auto& qty : m_qtys)
        combo->AddQty(qty->GetLabel(), qty.get());
    combo->setEnabled(combo->count() > 0);
    QString name;
    const int main = GetMainQtyCode(tko, &name);
    for (int row = 0; row < combo->count(); ++row) {
        if (const CSbvTkoQty* qty = combo->GetQty(row); qty && qty->Matches(main, name)) {
            combo->setCurrentIndex(row);
            break;
        }
    }
    combo->update();
}
