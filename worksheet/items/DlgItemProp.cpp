// Item Properties: loading the controls from the item, the unit and enabling rules, and the
// checks of OK in their order.
#include "worksheet/items/DlgItemProp.h"

#include "data/formula/Fmla.h"
#include "foundation/BidCode.h"
#include "foundation/ErrorSet.h"
#include "foundation/MsgBox.h"
#include "foundation/Units.h"
#include "foundation/widgets/OwnerBtns.h"
#include "model/extensions/SbvExtMgr.h"
#include "model/extensions/SbvExtStd.h"
#include "model/projects/SbvItemNode.h"
#include "model/projects/SbvItemNodeNFact.h"
#include "model/records/Trace.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/BtnTrace.h"
#include "standards/dialogs/DlgBdCdLkup.h"
#include "stores/SbvProjDBMgr.h"
#include "worksheet/items/ItemTypes.h"
#include "worksheet/tree/FmlaEditINode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Null stands for both no database and a closed one. The dialog then skips the checks and lookups
// that need the project.
CSbvProjDBMgr* Db()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    return db && db->IsOpen() ? db : nullptr;
}

// The trace sample's quantity kind of an item data type.
int SampleKind(int type)
{
    // Formulas, numbers, texts and items without a type have no measured quantity and share 0.
    switch (type) {
    case ItemTypeArea: return 1;
    case ItemTypeCount: return 2;
    case ItemTypeLength: return 3;
    case ItemTypePerim: return 4;
    case ItemTypeExtVar: return 5;
    default: return 0;
    }
}

}  // namespace

// Works on its own copy of the item, so the caller's item is not touched while the user edits. The
// type and the units change in the copy as they are chosen; the other fields are taken by accept.
// The controls are loaded last, when all of them exist.
CDlgItemProp::CDlgItemProp(const QString& projId, const CSbvItemNode& item, QWidget* parent)
    : QDialog(parent), m_projId(projId), m_item(std::make_unique<CSbvItemNode>(item))
{
    setObjectName(QStringLiteral("DlgItemProp"));
    setWindowTitle(QStringLiteral("Item Properties"));
    auto* form = new QFormLayout(this);
    // Names the control by its id for GetCtrl and hands it back. The casts around the calls only
    // restore the type just created.
    const auto named = [](QWidget* w, int id) {
        w->setObjectName(QString::number(id));
        return w;
    };
    m_code = static_cast<QLineEdit*>(named(new QLineEdit(this), IdcCode));
    m_code->setMaxLength(39);
    form->addRow(QStringLiteral("Breakdown Code"), m_code);
    m_fullCode = static_cast<QLabel*>(named(new QLabel(this), IdcFullCode));
    form->addRow(QStringLiteral("Full Code"), m_fullCode);
    m_desc = static_cast<QLineEdit*>(named(new QLineEdit(this), IdcDesc));
    form->addRow(QStringLiteral("Description"), m_desc);
    m_type = static_cast<QComboBox*>(named(new QComboBox(this), IdcType));
    form->addRow(QStringLiteral("Data Type"), m_type);
    m_fmla = new CRFmlaEditINode(this);
    m_fmla->setObjectName(QString::number(IdcFmla));
    m_fmla->setMinimumWidth(260);
    form->addRow(QStringLiteral("Formula/Value"), m_fmla);
    m_baseUom = static_cast<QComboBox*>(named(new QComboBox(this), IdcBaseUom));
    m_baseUom->setEditable(true);
    form->addRow(QStringLiteral("Base Unit"), m_baseUom);
    m_dspUom = static_cast<QComboBox*>(named(new QComboBox(this), IdcDspUom));
    form->addRow(QStringLiteral("Display Unit"), m_dspUom);
    m_decimals = static_cast<QSpinBox*>(named(new QSpinBox(this), IdcDecimals));
    m_decimals->setRange(0, 9);
    form->addRow(QStringLiteral("Decimal Places"), m_decimals);
    m_assignable = static_cast<QCheckBox*>(named(new QCheckBox(QStringLiteral("Measurements can be assigned to this Item"), this), IdcAssignable));
    form->addRow(m_assignable);
    m_trace = new CRBtnTrace(this);
    m_trace->setObjectName(QString::number(IdcTrace));
    m_trace->m_strTitle = QStringLiteral("Edit Item Trace");
    m_trace->setMinimumHeight(28);
    form->addRow(QStringLiteral("Trace"), m_trace);
    m_override = static_cast<QCheckBox*>(named(new QCheckBox(QStringLiteral("Override measurement trace on assignment"), this), IdcOverride));
    form->addRow(m_override);
    m_ext = static_cast<QComboBox*>(named(new QComboBox(this), IdcExt));
    form->addRow(QStringLiteral("Extension"), m_ext);
    auto* bidRow = new QHBoxLayout;
    m_bidCode = static_cast<QLineEdit*>(named(new QLineEdit(this), IdcBidCode));
    bidRow->addWidget(m_bidCode, 1);
    auto* lookup = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("..."), this), IdcBidLookup));
    lookup->setMaximumWidth(30);
    bidRow->addWidget(lookup);
    form->addRow(QStringLiteral("Bid Code"), bidRow);
    m_bidDesc = static_cast<QLabel*>(named(new QLabel(this), IdcBidDesc));
    form->addRow(QString(), m_bidDesc);
    m_cloneMembers = static_cast<QCheckBox*>(named(new QCheckBox(QStringLiteral("Clone member items"), this), IdcCloneMembers));
    m_cloneMembers->hide();
    form->addRow(m_cloneMembers);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("IDOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("IDCANCEL"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgItemProp::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgItemProp::reject);

    connect(m_code, &QLineEdit::textEdited, this, [this] { RefreshFullCode(); });
    connect(m_desc, &QLineEdit::textEdited, this, [this] { RefreshTrace(); });
    connect(m_type, qOverload<int>(&QComboBox::activated), this, [this] { OnTypeChosen(); });
    connect(m_ext, qOverload<int>(&QComboBox::activated), this, [this] { OnExtChosen(); });
    // Choosing from the list gives a standard unit, so any text of the user's own is dropped, and
    // the display unit has to follow the new base.
    connect(m_baseUom, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        m_item->SetBaseUnit(m_baseUom->itemData(index).toInt(), QString());
        ApplyDisplayRule();
    });
    // This also fires when code fills the combo and when a list entry is chosen. The tests leave
    // those to the other paths, so only typed text gets past them.
    connect(m_baseUom, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (m_loading || !m_baseUom->isEnabled() || (m_baseUom->currentIndex() >= 0 && m_baseUom->currentText() == text))
            return;
        // A known name becomes its unit number with no text. An unknown one such as "bags" gives a
        // negative number and is kept as text.
        const int uom = FindUomByName(text);
        m_item->UomBase = uom;
        m_item->UomBaseText = uom < 0 ? text : QString();
        ApplyDisplayRule();
    });
    connect(m_dspUom, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { m_item->UomDisplay = m_dspUom->itemData(index).toInt(); });
    connect(m_assignable, &QCheckBox::clicked, this, [this] { ApplyUnitRules(); });
    connect(m_override, &QCheckBox::clicked, this, [this] { ApplyUnitRules(); });
    connect(m_bidCode, &QLineEdit::textEdited, this, [this] { OnBidCodeTyped(); });
    connect(lookup, &QPushButton::clicked, this, [this] { OnBidLookup(); });
    LoadControls();
}

CDlgItemProp::~CDlgItemProp() = default;

QWidget* CDlgItemProp::GetCtrl(int id) const { return findChild<QWidget*>(QString::number(id)); }

// Makes the dialog one for a clone of sourceId, which brings up the choice of cloning its members.
void CDlgItemProp::SetCloning(const QString& sourceId)
{
    m_sourceId = sourceId;
    m_cloneMembers->show();
}

// Needs a source as well as the tick, so it stays false in an ordinary edit.
bool CDlgItemProp::CloneMembers() const { return !m_sourceId.isEmpty() && m_cloneMembers->isChecked(); }

// Fills the controls from the item with m_loading set, so that the signals don't write half-loaded
// values back. The full code, the unit rules and the trace sample come last, because they read
// what was loaded.
void CDlgItemProp::LoadControls()
{
    m_loading = true;
    const CSbvItemNode& item = *m_item;
    m_trace->SetTrace(item.GetTrace());
    // A stored number outside 0 to 9 is brought to the nearer end, so 12 shows as 9 and OK then
    // saves 9.
    m_decimals->setValue(std::clamp(item.DecPlaces, 0, 9));
    m_assignable->setChecked(item.DoxAsn != 0);
    m_override->setChecked(item.TraceOvrd != 0);
    m_bidCode->setText(item.BidCode);
    QString desc;
    if (!item.BidCode.isEmpty())
        CSbvStdsDBMgr::Get().GetBidCodeDesc(item.BidCode, desc);
    m_bidDesc->setText(desc);
    m_code->setText(item.BrkdnCode);
    m_desc->setText(item.Desc);
    m_extId = item.StdExtID;
    m_ext->clear();
    // The entry for none carries an empty id, which is how the rest of the dialog marks no
    // extension.
    m_ext->addItem(QStringLiteral(" (none)"), QString());
    for (const auto& std : CSbvExtMgr::Get().GetStds())
        m_ext->addItem(std->Desc.isEmpty() ? std->ID : std->Desc, std->ID);
    // findData gives -1 for an id that isn't in the list, and max turns that into entry 0, none.
    m_ext->setCurrentIndex(std::max(0, m_ext->findData(m_extId)));
    m_fmla->LoadItem(&item, m_projId);
    // The types on offer depend on the extension, so m_extId has to be set before this.
    FillItemTypeCombo(*m_type, true, m_extId);
    SelectItemTypeInCombo(*m_type, item.DataType, item.DTypNoun);
    if (CSbvProjDBMgr* db = Db())
        db->GetItemFullCode(item, m_prefix);
    m_loading = false;
    RefreshFullCode();
    ApplyUnitRules();
    RefreshTrace();
}

// Asks by the item's type, noun and extension. The return value is the kind of unit, -1 if none is
// given, and choice tells whether the unit is absent, from a list or free.
int CDlgItemProp::UnitKind(int* choice) const
{
    int kind = -1;
    const int c = GetDataTypeUnitKind(m_item->DataType, &kind, m_extId, m_item->DTypNoun, Db());
    if (choice)
        *choice = c;
    return kind;
}

// The unit's number is kept as the entry's data, because a filtered list has other positions than
// unit numbers. Callers therefore look units up with findData.
void CDlgItemProp::FillUnitCombo(QComboBox& combo, int kind, bool everyUnit)
{
    combo.clear();
    for (int id = 0; id < UomNumUnits; ++id) {
        const RUomInfo* info = GetUomInfo(id);
        if (info && (everyUnit || info->kind == kind))
            combo.addItem(QString::fromLatin1(info->name), id);
    }
}

void CDlgItemProp::ApplyUnitRules()
{
    // The old state is put back at the end instead of false, so a call made during loading doesn't
    // end the loading early.
    const bool loading = m_loading;
    m_loading = true;
    int choice = UnitNone;
    const int kind = UnitKind(&choice);
    CSbvItemNode& item = *m_item;
    // One kind of unit is allowed and no free text. If the item's unit is of another kind, as
    // after a change from length to area, the combo goes blank and accept refuses until a fitting
    // unit is chosen.
    if (choice == UnitFromList && kind >= 0) {
        m_baseUom->setEnabled(true);
        FillUnitCombo(*m_baseUom, kind, false);
        item.UomBaseText.clear();
        m_baseUom->setCurrentIndex(m_baseUom->findData(item.UomBase));
        if (m_baseUom->currentIndex() < 0)
            m_baseUom->setEditText(QString());
    } else if (choice == UnitNone) {
        // The type takes no unit, so the item loses the one it had.
        m_baseUom->clear();
        m_baseUom->setEnabled(false);
        item.SetBaseUnit(-1, QString());
    } else {
        m_baseUom->setEnabled(true);
        // Any unit will do here, and text that is no standard unit is shown again as it was typed.
        FillUnitCombo(*m_baseUom, -1, true);
        const int at = m_baseUom->findData(item.UomBase);
        m_baseUom->setCurrentIndex(at);
        if (at < 0)
            m_baseUom->setEditText(item.UomBaseText);
    }
    // Runs once the base is settled, since the display list is drawn from the base unit's kind.
    ApplyDisplayRule();
    const bool assignable = m_assignable->isChecked();
    // The extension and the trace matter for measurements, so they can be changed only while the
    // item accepts them.
    m_ext->setEnabled(assignable);
    m_trace->setEnabled(assignable);
    m_cloneMembers->setVisible(!m_sourceId.isEmpty());
    m_loading = loading;
}

// Keeps the display unit within the base unit's kind. Without a standard base there is nothing to
// convert, so the display unit is cleared and its combo disabled.
void CDlgItemProp::ApplyDisplayRule()
{
    CSbvItemNode& item = *m_item;
    const RUomInfo* base = GetUomInfo(item.UomBase);
    if (!base) {
        m_dspUom->clear();
        m_dspUom->setEnabled(false);
        item.UomDisplay = -1;
        return;
    }
    m_dspUom->setEnabled(true);
    FillUnitCombo(*m_dspUom, base->kind, false);
    // A display unit of another kind than the new base goes back to the base.
    const RUomInfo* shown = GetUomInfo(item.UomDisplay);
    if (!shown || shown->kind != base->kind)
        item.UomDisplay = item.UomBase;
    m_dspUom->setCurrentIndex(m_dspUom->findData(item.UomDisplay));
}

// Shows the prefix followed by the code as its level would form it. CheckCode works on a copy, so
// the typed text stays, and a code it refuses shows the prefix alone with no message while typing.
void CDlgItemProp::RefreshFullCode()
{
    QString code = m_code->text();
    QString error;
    const CSbvProjDBMgr* db = Db();
    const CSbvItemBrkdn* level = db ? db->GetItemBrkdn(m_item->Level) : nullptr;
    if (level && !level->CheckCode(code, error))
        code.clear();
    m_fullCode->setText(m_prefix + code);
}

// Hands the trace button the current bid code, description, extension and type, so it has to
// follow a change to any of them.
void CDlgItemProp::RefreshTrace()
{
    m_trace->m_strDfltBidCode = m_bidCode->text();
    m_trace->m_strDfltDesc = m_desc->text();
    m_trace->m_strDfltExtID = m_extId;
    m_trace->m_strDataTypeName = m_item->DTypNoun;
    m_trace->m_nDataType = SampleKind(m_item->DataType);
    m_trace->update();
}

void CDlgItemProp::OnTypeChosen()
{
    int type = 0;
    QString noun;
    // Without a valid choice the item keeps its type.
    if (!GetItemTypeFromCombo(*m_type, type, noun))
        return;
    // Type and noun go into the item first, because the formula field, the unit rules and the
    // sample all read them from there.
    m_item->DataType = type;
    m_item->DTypNoun = noun;
    m_fmla->LoadItem(m_item.get(), m_projId);
    ApplyUnitRules();
    RefreshTrace();
}

void CDlgItemProp::OnExtChosen()
{
    const QString chosen = m_ext->currentData().toString();
    if (chosen == m_extId)
        return;
    CSbvProjDBMgr* db = Db();
    // Asked only where existing measurements would be left behind: an extension is being set, not
    // removed, the override is off, and the item has an id to look them up by.
    if (!chosen.isEmpty() && !m_override->isChecked() && !m_item->NodeID.isEmpty() && db) {
        QStringList doxIds;
        db->ListItemDoxIds(m_item->NodeID, doxIds);
        if (!doxIds.isEmpty()) {
            const int n = int(doxIds.size());
            // One measurement reads "1 measurement is assigned", three read "3 measurements are
            // assigned".
            const QString question = QString::asprintf(
                "Warning, %d measurement%s assigned to this item\nand trace assignment is not enabled.\n"
                "Measurement extensions will NOT be changed\n\nAre you sure you want to change the extension?",
                n, n == 1 ? " is" : "s are");
            if (RMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION, {}, this) != IDYES) {
                // The combo already shows the new choice, so a refusal puts it back to m_extId.
                // This doesn't fire activated, so the question isn't asked again.
                m_ext->setCurrentIndex(std::max(0, m_ext->findData(m_extId)));
                return;
            }
        }
    }
    m_extId = chosen;
    // A type taken from the old extension's variables has no meaning under the new one, so the
    // item falls back to no type.
    if (m_item->DataType == ItemTypeExtVar) {
        m_item->DataType = ItemTypeNone;
        m_item->DTypNoun.clear();
    }
    FillItemTypeCombo(*m_type, true, m_extId);
    SelectItemTypeInCombo(*m_type, m_item->DataType, m_item->DTypNoun);
    // The trace carries the extension id too, and both have to agree before the sample is drawn
    // again.
    CRTrace trace(m_trace->GetTrace());
    trace.SetExtID(m_extId);
    m_trace->SetTrace(trace);
    ApplyUnitRules();
    RefreshTrace();
}

// Looks the code up at every keystroke and leaves the description empty while the code is invalid
// or not found. The message is not shown here, as accept checks again.
void CDlgItemProp::OnBidCodeTyped()
{
    QString code;
    QString message;
    QString desc;
    if (ValidateBidCode(m_bidCode->text(), code, message))
        CSbvStdsDBMgr::Get().GetBidCodeDesc(code, desc);
    m_bidDesc->setText(desc);
    RefreshTrace();
}

void CDlgItemProp::OnBidLookup()
{
    const QPoint below = m_bidCode->mapToGlobal(QPoint(0, m_bidCode->height()));
    CDlgBdCdLkup dlg(below.x(), below.y(), this);
    dlg.SetPrefix(m_bidCode->text());
    if (dlg.exec() != QDialog::Accepted)
        return;
    // setText sends no textEdited, so the description and the trace sample are updated by hand.
    m_bidCode->setText(dlg.GetCode());
    m_bidDesc->setText(dlg.GetDesc());
    RefreshTrace();
}

bool CDlgItemProp::Refuse(const QString& message, QWidget* focus)
{
    RMessageBox(message, MB_OK | MB_ICONEXCLAMATION, {}, this);
    if (focus)
        focus->setFocus();
    return false;
}

// Checks in a fixed order and stops at the first failure, leaving the dialog open with the focus
// on a field. The entered fields reach the item only in the last step, after everything has
// passed.
void CDlgItemProp::accept()
{
    CSbvItemNode& item = *m_item;
    CSbvProjDBMgr* db = Db();
    // 1. The breakdown code as its level forms it.
    QString code = m_code->text();
    QString error;
    const CSbvItemBrkdn* level = db ? db->GetItemBrkdn(item.Level) : nullptr;
    // CheckCode may also change the code to the level's form, and that result is what is stored.
    // Without a project the code is taken as typed.
    if (level && !level->CheckCode(code, error)) {
        Refuse(error, m_code);
        return;
    }
    // 2. A trace to pass on.
    const bool assignable = m_assignable->isChecked();
    // The trace is needed only if it will replace those of assigned measurements, so both boxes
    // must be ticked.
    if (assignable && m_override->isChecked() && m_trace->GetTrace().IsUnset()) {
        Refuse(QStringLiteral("Trace must be specified"), m_trace);
        return;
    }
    // 3. Units.
    int choice = UnitNone;
    const int kind = UnitKind(&choice);
    const RUomInfo* base = GetUomInfo(item.UomBase);
    if (choice == UnitFromList && kind >= 0) {
        // A count can do without a standard unit, as with "bags"; lengths, areas and the like
        // can't be worked out without one.
        if (!base && item.DataType != ItemTypeCount) {
            Refuse(QStringLiteral("Standard base unit of measure required"), m_baseUom);
            return;
        }
        if (base && base->kind != kind) {
            Refuse(QStringLiteral("Base unit of measure is wrong dimension"), m_baseUom);
            return;
        }
    }
    // Applies to free units too: whenever the base is a standard unit, the display unit must exist
    // and be of the same kind.
    if (base) {
        const RUomInfo* shown = GetUomInfo(item.UomDisplay);
        if (!shown) {
            Refuse(QStringLiteral("Display unit of measure required"), m_dspUom);
            return;
        }
        if (shown->kind != base->kind) {
            Refuse(QStringLiteral("Display unit of measure is wrong dimension"), m_baseUom);
            return;
        }
    }
    if (choice == UnitNone)
        item.SetBaseUnit(-1, QString());
    // 4. A formula that parses.
    const QString text = m_fmla->GetText();
    // An empty formula is let through, so an item can be set up first and given its formula later.
    if (item.DataType == ItemTypeFormula && !text.trimmed().isEmpty()) {
        CSbvItemNodeNFact nouns(db, item.NodeID, item.ContID, nullptr, LengthUomOf(item.UomBase));
        // For a clone that takes its members along, their names are looked up in the source item.
        if (CloneMembers())
            nouns.SetMemberText(m_sourceId);
        CRFmla fmla(&nouns);
        CRErrorSet errors;
        if (!fmla.Parse(text, errors)) {
            Refuse(errors.GetErrorText(0), m_fmla);
            return;
        }
    }
    // 5. The bid code.
    QString bidCode = m_bidCode->text();
    if (!bidCode.isEmpty()) {
        QString adjusted;
        QString message;
        if (!ValidateBidCode(bidCode, adjusted, message)) {
            Refuse(message, m_bidCode);
            return;
        }
        // From here on the adjusted form is used, so the lookup, the search for other users and
        // the stored code agree.
        bidCode = adjusted;
        QString desc;
        // The standard list is consulted only if other codes are not allowed.
        if (!IsNonStdBidCodeOK() && !CSbvStdsDBMgr::Get().GetBidCodeDesc(bidCode, desc)) {
            Refuse(QString::asprintf("Bid code \"%s\" isn't a standard bid code", bidCode.toUtf8().constData()), m_bidCode);
            return;
        }
        if (GetBidCodePrefs().WksUnique && db) {
            QStringList ids;
            db->ListItemIdsByBidCode(m_projId, bidCode, ids);
            // Finding this item itself is no clash. With item A, the result {A} passes, while {B}
            // or {A, B} is refused.
            if (ids.size() > 1 || (ids.size() == 1 && ids.front() != item.NodeID)) {
                Refuse(QString::asprintf("Bid code \"%s\" already used by another item", bidCode.toUtf8().constData()),
                       m_bidCode);
                return;
            }
        }
    }
    // 6. Into the item.
    item.BrkdnCode = code;
    item.Desc = m_desc->text();
    item.DoxAsn = assignable ? 1 : 0;
    // A formula left from an earlier type is dropped.
    item.Fmla = item.DataType == ItemTypeFormula ? text : QString();
    item.GetTrace().Copy(m_trace->GetTrace());
    item.TraceOvrd = assignable && m_override->isChecked() ? 1 : 0;
    // The field holds the value itself for numbers and texts. Formulas and items without a type
    // keep no old value, and measured types keep the one they had.
    if (item.DataType == ItemTypeNumber || item.DataType == ItemTypeText)
        item.Value = text;
    else if (item.DataType == ItemTypeNone || item.DataType == ItemTypeFormula)
        item.Value.clear();
    item.DecPlaces = m_decimals->value();
    // An item that takes no measurements keeps no extension, whatever the combo shows.
    item.StdExtID = assignable ? m_extId : QString();
    item.BidCode = bidCode;
    QDialog::accept();
}

// Returning true ends the handling of the button's event here; all others go on to QDialog.
bool CDlgItemProp::event(QEvent* e)
{
    // The trace button tells its parent after its editor's OK.
    if (e->type() == CRCommandEvent::EventType()) {
        ApplyUnitRules();
        RefreshTrace();
        return true;
    }
    return QDialog::event(e);
}
