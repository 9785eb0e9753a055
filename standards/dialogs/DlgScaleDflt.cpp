// The default scale choice.
#include "standards/dialogs/DlgScaleDflt.h"

#include "standards/dialogs/StdScaleStore.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Lets the user pick a standard scale by description, ask to set a scale instead, or cancel, and
// reports the choice as the result of exec. The caller sets the description to preselect, and exec
// runs Init to fill the combo and look for it. Choosing an entry overwrites that same description,
// which the caller reads back afterwards; the dialog itself stores nothing.
CDlgScaleDflt::CDlgScaleDflt(RStdScaleStore* store, QWidget* parent) : QDialog(parent), m_store(store)
{
    setWindowTitle(QStringLiteral("Set or Select Scale for Drawing"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("No scale has been set for this drawing.  You must select a scale or set "
                                           "the scale before performing any measurements."),
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* row = new QHBoxLayout;
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QString::number(IdcCombo));
    auto* label = new QLabel(QStringLiteral("Select standard scale :"), this);
    label->setBuddy(m_combo);
    row->addWidget(label);
    row->addWidget(m_combo, 1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    m_use = new QPushButton(QStringLiteral("Use Selected"), this);
    m_set = new QPushButton(QStringLiteral("Set Scale"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton* b : {m_use, m_set, cancel}) {
        // Keeps Enter in the combo from pressing one of these buttons by default.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(m_use, &QPushButton::clicked, this, [this] { done(IdUseSelected); });
    connect(m_set, &QPushButton::clicked, this, [this] { done(IdSetScale); });
    // The Cancel button ends with 2, while Escape or closing the window gives QDialog's Rejected,
    // which is 0. Callers must treat both as cancelled.
    connect(cancel, &QPushButton::clicked, this, [this] { done(IdCancel); });
    connect(m_combo, &QComboBox::activated, this, &CDlgScaleDflt::OnChosen);
}

CDlgScaleDflt::~CDlgScaleDflt() = default;

void CDlgScaleDflt::Init()
{
    m_combo->clear();
    m_combo->addItems(m_store->ListStdScaleDescs());
    m_combo->addItem(QStringLiteral("Not to Scale"));
    // Exact, case-sensitive: the first equal description.
    int found = -1;
    // The bound leaves out the last entry, the added "Not to Scale": with three standard scales
    // the count is 4 and i runs from 0 to 2.
    for (int i = 0; i + 1 < m_combo->count() && found < 0; ++i) {
        if (m_combo->itemText(i) == m_desc)
            found = i;
    }
    // An index of -1 shows no selection. Setting the index in code does not emit activated, so
    // OnChosen does not run and the button must be set here.
    m_combo->setCurrentIndex(found);
    m_use->setEnabled(found >= 0);
    m_combo->setFocus();
}

int CDlgScaleDflt::exec()
{
    Init();
    return QDialog::exec();
}

void CDlgScaleDflt::OnChosen(int index)
{
    if (index < 0)
        return;
    // The description changes on choosing, not on confirming, so it keeps the new value even if
    // the dialog is then cancelled.
    m_desc = m_combo->itemText(index);
    m_use->setEnabled(true);
    m_use->setFocus();
}
