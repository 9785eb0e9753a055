// The full trace editor: its controls, filling them from the trace and the live edits.
#include "standards/dialogs/DlgTrace.h"

#include "foundation/BidCode.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/widgets/ComboTable.h"
#include "foundation/widgets/OwnerBtns.h"
#include "foundation/widgets/TextLimit.h"
#include "drawing/doxdraw/TraceCombos.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/DlgBdCdLkup.h"
#include "standards/dialogs/DlgLayerMnt.h"
#include "standards/dialogs/LayerCombo.h"
#include "standards/dialogs/SelectStdTrace.h"
#include "standards/dialogs/TraceStyleCtls.h"
#include "standards/dialogs/WndTracePrvw.h"
#include "standards/dialogs/XComboPtSym.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

// Edits a trace through a private copy, m_trace. SetTrace copies the caller's trace in, most
// controls write to the copy as the user changes them, and EditTraceModal copies the result out
// after OK. While m_init is false the handlers ignore signals, which lets LoadControls set
// controls without writing back into the trace. Edits that affect the drawing end in
// OnDrawingChanged, which updates the negative area box and the preview. Several connections keep
// pointers into m_trace, so its contents may be replaced but the object itself may not.
RTraceExtHooks& GetTraceExtHooks() { return RSlotTableOf<RTraceExtHooks>::Get(); }

namespace {

// In slot order: slot 0 is "Data Type 1", and the same slot number indexes m_dataTypes and is
// passed on with the trace.
const int kDataTypeIds[4] = {CDlgTrace::IdcDataType1, CDlgTrace::IdcDataType2, CDlgTrace::IdcDataType3,
                             CDlgTrace::IdcDataType4};

template <class W>
W* Named(W* widget, int id)
{
    // The id as object name is what GetCtrl() searches for, so ids must be unique within the
    // dialog.
    widget->setObjectName(QString::number(id));
    return widget;
}

QSpinBox* NewSpin(QWidget* parent, int id, int low, int high)
{
    auto* spin = Named(new QSpinBox(parent), id);
    spin->setRange(low, high);
    return spin;
}

QPushButton* NewButton(QWidget* parent, int id, const QString& text)
{
    auto* button = Named(new QPushButton(text, parent), id);
    // Keeps Enter in an edit from pressing one of these helper buttons.
    button->setAutoDefault(false);
    return button;
}

void AddRow(QGridLayout* grid, int row, QWidget* parent, const QString& label, QWidget* control, int span = 1)
{
    auto* text = new QLabel(label, parent);
    text->setBuddy(control);
    grid->addWidget(text, row, 0);
    grid->addWidget(control, row, 1, 1, span);
}

// "Color", its button, "Transparency" and its slider after a row's control.
void AddLookCells(QGridLayout* grid, int row, QWidget* parent, QWidget* color, QWidget* slider)
{
    grid->addWidget(new QLabel(QStringLiteral("Color"), parent), row, 2);
    grid->addWidget(color, row, 3);
    // The text row has a color but no transparency and passes null here, leaving its last two
    // columns empty.
    if (slider) {
        grid->addWidget(new QLabel(QStringLiteral("Transparency"), parent), row, 4);
        grid->addWidget(slider, row, 5);
    }
}

// The bytes a column of the standard traces holds; 0 while the standards are not open.
int StdTraceColumn(const char* field)
{
    return CSbvStdsDBMgr::Get().ColumnSize(CSbvStdsDBMgr::StdTraces, QString::fromLatin1(field));
}

}  // namespace

CDlgTrace::CDlgTrace(int mode, QWidget* parent)
    : QDialog(parent), m_mode(mode), m_trace(std::make_unique<CRTrace>())
{
    setWindowTitle(QStringLiteral("Standard Trace Edit"));
    m_trace->SetDefaults();
    // Needs m_trace filled and must exist before BuildControls(), which places the style controls
    // in its layout. The callback sends their changes through the same path as the dialog's own.
    m_style = std::make_unique<CTraceStyleCtls>(this, *m_trace, [this] { OnDrawingChanged(); });
    // The four steps depend on each other: the combos must exist before they are filled, and be
    // filled before LoadControls() can select the trace's values in them.
    BuildControls();
    FillCombos();
    ApplyMode();
    LoadControls();
}

CDlgTrace::~CDlgTrace() = default;

// Finds nested children too; null when no control has the id.
QWidget* CDlgTrace::GetCtrl(int id) const { return findChild<QWidget*>(QString::number(id)); }

void CDlgTrace::BuildControls()
{
    auto* general = new QGridLayout;
    int row = 0;
    m_desc = Named(new QLineEdit(this), IdcDesc);
    LimitTextField(m_desc, StdTraceColumn("Desc"), 80);
    m_copyStd = NewButton(this, IdcCopyStd, QStringLiteral("..."));
    AddRow(general, row, this, QStringLiteral("Description :"), m_desc);
    // The row number moves on here, not in AddRow above, because edit and button share the row.
    // The same pattern recurs wherever a row has more than one control.
    general->addWidget(m_copyStd, row++, 2);
    m_extLabel = Named(new QLabel(QStringLiteral("Extension :"), this), IdcExtLabel);
    m_ext = Named(new QComboBox(this), IdcExt);
    m_extNew = NewButton(this, IdcExtNew, QStringLiteral("New"));
    general->addWidget(m_extLabel, row, 0);
    general->addWidget(m_ext, row, 1);
    general->addWidget(m_extNew, row++, 2);
    for (int slot = 0; slot < 4; ++slot) {
        m_dataTypes[slot] = Named(new QComboBox(this), kDataTypeIds[slot]);
        AddRow(general, row++, this, QStringLiteral("Data Type %1 :").arg(slot + 1), m_dataTypes[slot]);
    }
    m_layer = Named(new QComboBox(this), IdcLayer);
    AddRow(general, row++, this, QStringLiteral("Layer :"), m_layer);
    m_descStyle = Named(new QComboBox(this), IdcDescStyle);
    AddRow(general, row++, this, QStringLiteral("Desc/Qty :"), m_descStyle);
    m_leader = NewSpin(this, IdcLeader, 0, 10);
    AddRow(general, row++, this, QStringLiteral("Leader Size :"), m_leader);
    m_bidCode = Named(new QLineEdit(this), IdcBidCode);
    LimitTextField(m_bidCode, StdTraceColumn("BidCode"), 40);
    m_bidLookup = NewButton(this, IdcBidLookup, QStringLiteral("..."));
    AddRow(general, row, this, QStringLiteral("Bid Code :"), m_bidCode);
    general->addWidget(m_bidLookup, row++, 2);
    m_bidDesc = Named(new QLineEdit(this), IdcBidDesc);
    m_bidDesc->setReadOnly(true);
    // The description follows from the bid code, so it is skipped by Tab as well as being
    // read-only.
    m_bidDesc->setFocusPolicy(Qt::NoFocus);
    general->addWidget(m_bidDesc, row++, 1, 1, 2);
    auto* shows = new QHBoxLayout;
    const std::pair<int, const char*> showBoxes[4] = {
        {IdcShowArea, "Area"}, {IdcShowCount, "Count"}, {IdcShowLength, "Length"}, {IdcShowPerim, "Perimeter"}};
    // The index in m_show is the index in the trace's ShowQtys: 0 area, 1 count, 2 length, 3
    // perimeter. A change of this order would tie the boxes to the wrong flags.
    for (int i = 0; i < 4; ++i)
        m_show[i] = Named(new QCheckBox(QString::fromLatin1(showBoxes[i].second), this), showBoxes[i].first);
    // Only the display order differs: Count, Length, Perimeter, Area.
    for (int i : {1, 2, 3, 0})
        shows->addWidget(m_show[i]);
    general->addWidget(new QLabel(QStringLiteral("Show Quantities :"), this), row, 0);
    general->addLayout(shows, row++, 1, 1, 2);
    m_negArea = Named(new QCheckBox(QStringLiteral("Display negative area warning pattern"), this), IdcNegArea);
    general->addWidget(m_negArea, row++, 0, 1, 3);
    m_freeze = Named(new QCheckBox(QStringLiteral("Freeze trace (don't override)"), this), IdcFreeze);
    general->addWidget(m_freeze, row++, 0, 1, 3);
    // After the last control the row number is that of the first empty row, which takes the spare
    // height and keeps the controls together at the top.
    general->setRowStretch(row, 1);

    auto* looks = new QGridLayout;
    row = 0;
    AddRow(looks, row, this, QStringLiteral("Points :"), m_style->PtSym());
    AddLookCells(looks, row++, this, m_style->PtColor(), m_style->PtAlpha());
    // A spin box forces values into its range. A trace with a point size of 10 shows 25, but
    // loading does not change the trace, because m_init is false then.
    m_ptSize = NewSpin(this, IdcPtSize, 25, 400);
    AddRow(looks, row++, this, QStringLiteral("Point Size :"), m_ptSize);
    m_ptText = Named(new QLineEdit(this), IdcPtText);
    LimitTextField(m_ptText, StdTraceColumn("PntText"), 30);
    m_textColor = Named(new CRBtnColor(this), IdcTextColor);
    // The id by which event() recognizes that a color has changed.
    m_textColor->m_nCmd = CTraceStyleCtls::CmdColorChanged;
    m_textColor->setAutoDefault(false);
    m_textColor->setMinimumSize(36, 22);
    m_style->SetTextColorBtn(m_textColor);
    AddRow(looks, row, this, QStringLiteral("Text :"), m_ptText);
    AddLookCells(looks, row++, this, m_textColor, nullptr);
    m_textSize = NewSpin(this, IdcTextSize, 25, 400);
    AddRow(looks, row++, this, QStringLiteral("Text Size :"), m_textSize);
    AddRow(looks, row, this, QStringLiteral("Lines :"), m_style->LineStyle());
    AddLookCells(looks, row++, this, m_style->LineColor(), m_style->LineAlpha());
    m_width = NewSpin(this, IdcWidth, 1, 10);
    AddRow(looks, row++, this, QStringLiteral("Width :"), m_width);
    m_close = Named(new QCheckBox(QStringLiteral("(connect last and first points)"), this), IdcClose);
    AddRow(looks, row++, this, QStringLiteral("Close :"), m_close, 3);
    m_curved = Named(new QCheckBox(QStringLiteral("(draw curved line between points)"), this), IdcCurved);
    AddRow(looks, row++, this, QStringLiteral("Curved :"), m_curved, 3);
    m_segLengths = Named(new QCheckBox(QStringLiteral("Show Segment Lengths"), this), IdcSegLengths);
    looks->addWidget(m_segLengths, row++, 1, 1, 3);
    AddRow(looks, row, this, QStringLiteral("Fill :"), m_style->FillStyle());
    AddLookCells(looks, row++, this, m_style->FillColor(), m_style->FillAlpha());
    // The preview gets a pointer to the trace being edited, so an update() is enough to redraw it
    // after a change.
    m_preview = Named(new CWndTracePrvw(this, m_trace.get()), IdcPreview);
    m_preview->setMinimumHeight(160);
    looks->addWidget(m_preview, row++, 0, 1, 6);
    // The preview went into row 10 and the counter already stands at 11, hence the minus one. The
    // preview takes the spare height.
    looks->setRowStretch(row - 1, 1);
    looks->setColumnStretch(1, 2);
    looks->setColumnStretch(5, 1);

    auto* columns = new QHBoxLayout;
    columns->addLayout(general, 1);
    columns->addLayout(looks, 1);

    m_saveStd = Named(new QCheckBox(QStringLiteral("Save as Standard"), this), IdcSaveStd);
    m_useForAll = Named(new QCheckBox(QStringLiteral("Use this trace for ALL new measurements"), this), IdcUseForAll);
    m_wbs = NewButton(this, IdcWbs, QStringLiteral("WBS Values"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_saveStd);
    bottom->addWidget(m_useForAll);
    bottom->addWidget(m_wbs);
    bottom->addStretch(1);
    bottom->addWidget(buttons);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(columns, 1);
    outer->addLayout(bottom);

    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgTrace::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgTrace::reject);
    connect(m_copyStd, &QPushButton::clicked, this, &CDlgTrace::OnCopyStd);
    connect(m_wbs, &QPushButton::clicked, this, &CDlgTrace::OnWbs);
    connect(m_ext, &QComboBox::activated, this, &CDlgTrace::OnExtChosen);
    connect(m_extNew, &QPushButton::clicked, this, &CDlgTrace::OnExtNew);
    connect(m_layer, &QComboBox::activated, this, &CDlgTrace::OnLayerChosen);
    connect(m_bidCode, &QLineEdit::textEdited, this, &CDlgTrace::OnBidCodeEdited);
    connect(m_bidLookup, &QPushButton::clicked, this, &CDlgTrace::OnBidLookup);
    // The signal comes from typing, not from setText(). The description is not part of the
    // drawing, so no preview update follows.
    connect(m_desc, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_init)
            m_trace->Desc = text;
    });
    connect(m_ptText, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!m_init)
            return;
        m_trace->SetPntText(text);
        OnDrawingChanged();
    });
    connect(m_descStyle, &QComboBox::activated, this, [this] {
        if (m_init)
            ReadDescStyleCombo(*m_trace, m_descStyle);
    });
    for (int slot = 0; slot < 4; ++slot) {
        // The slot is captured by value, as the loop variable is gone when the signal arrives.
        connect(m_dataTypes[slot], &QComboBox::activated, this, [this, slot] {
            if (!m_init)
                return;
            ReadDataTypeCombo(*m_trace, slot, m_dataTypes[slot]);
            OnDrawingChanged();
        });
    }
    // Pointers to members, not to values: the lambda applies them to m_trace when the signal
    // arrives.
    const std::pair<QSpinBox*, int CRTrace::*> spins[] = {{m_leader, &CRTrace::LeaderSize},
                                                           {m_width, &CRTrace::LineWidth},
                                                           {m_ptSize, &CRTrace::PtSize},
                                                           {m_textSize, &CRTrace::TextSize}};
    for (const auto& [spin, member] : spins) {
        // The capture gives the structured binding a name of its own, as C++ before C++20 does not
        // let a lambda capture a binding directly. These boxes also signal on setValue(), so the
        // m_init test is what keeps loading from writing back.
        connect(spin, &QSpinBox::valueChanged, this, [this, member = member](int value) {
            if (!m_init)
                return;
            (*m_trace).*member = value;
            OnDrawingChanged();
        });
    }
    // These are addresses inside the CRTrace that m_trace owns. SetTrace() and OnCopyStd() copy
    // into that object, which keeps them valid; giving m_trace a new object would leave them
    // dangling.
    const std::pair<QCheckBox*, int*> flags[] = {
        {m_close, &m_trace->LineClosed},     {m_curved, &m_trace->Curved},         {m_segLengths, &m_trace->SegLengths},
        {m_show[0], &m_trace->ShowQtys[0]}, {m_show[1], &m_trace->ShowQtys[1]}, {m_show[2], &m_trace->ShowQtys[2]},
        {m_show[3], &m_trace->ShowQtys[3]}};
    for (const auto& [box, flag] : flags) {
        // toggled is sent by setChecked() as well, so LoadControls() sets these boxes with m_init
        // off.
        connect(box, &QCheckBox::toggled, this, [this, flag = flag](bool on) {
            if (!m_init)
                return;
            *flag = on ? 1 : 0;
            OnDrawingChanged();
        });
    }
    // clicked, not toggled: the program also sets this box to show the effective state. With
    // toggled, that computed state would be stored in the trace as an explicit yes or no.
    connect(m_negArea, &QCheckBox::clicked, this, [this](bool on) {
        if (m_init)
            m_trace->NegAreaWarn = on ? CRTrace::WarnYes : CRTrace::WarnNo;
    });
}

void CDlgTrace::FillCombos()
{
    FillDescStyleCombo(m_descStyle);
    FillExtCombo(m_ext);
    m_ext->model()->sort(0);
    m_style->Fill();
    // The layers stay in m_layers for the life of the dialog; OnLayerChosen() adds the ones made
    // there.
    CSbvStdsDBMgr::Get().ListLayers(m_layers);
    FillStdLayerCombo(m_layers, m_layer, true);
    m_layer->model()->sort(0);
}

void CDlgTrace::ApplyMode()
{
    // Sets every state both ways, so it can run again when the mode of use changes, as
    // SetStartNewMeas() does.
    const bool std = m_mode == ModeStd;
    m_copyStd->setVisible(!std);
    m_saveStd->setVisible(!std);
    m_freeze->setVisible(!std);
    m_wbs->setVisible(std);
    for (QWidget* w : {static_cast<QWidget*>(m_extLabel), static_cast<QWidget*>(m_ext), static_cast<QWidget*>(m_extNew)})
        w->setVisible(m_mode != ModeItem);
    // The button depends on a function registered from outside; without one there is nothing to
    // call and it stays disabled.
    m_extNew->setEnabled(bool(GetTraceExtHooks().newStdExt));
    m_wbs->setEnabled(bool(m_wbsEditor));
    const bool mayEdit = MayEditStdTraces();
    m_saveStd->setEnabled(mayEdit);
    // Without the right to edit standard traces, OK is blocked only in ModeStd. In the other modes
    // the trace can still be accepted, just not saved as a standard.
    m_ok->setEnabled(!std || mayEdit);
    // The standard trace lists apply the choice; in start-new-measurement mode it is that choice.
    m_useForAll->setVisible(std || m_startNewMeas);
    m_useForAll->setText(m_startNewMeas ? QStringLiteral("Start New Measurement")
                                        : QStringLiteral("Use this trace for ALL new measurements"));
}

void CDlgTrace::FillDataTypeCombos()
{
    for (int slot = 0; slot < 4; ++slot) {
        // The choices depend on the trace, so they are refilled when its extension changes.
        // Sorting comes before selecting, so the selection is made in the final order.
        FillDataTypeCombo(*m_trace, m_dataTypes[slot]);
        m_dataTypes[slot]->model()->sort(0);
        SelectDataTypeInCombo(*m_trace, slot, m_dataTypes[slot]);
    }
}

void CDlgTrace::LoadControls()
{
    // Off for the whole load. Otherwise the first box set would run its handler while the others
    // still show the previous trace.
    m_init = false;
    FillDataTypeCombos();
    SelectDescStyleInCombo(*m_trace, m_descStyle);
    SelectExtInCombo(*m_trace, m_ext);
    SelectLayerComboById(m_layer, m_trace->LayerID);
    m_style->Load();
    m_close->setChecked(m_trace->LineClosed != 0);
    m_curved->setChecked(m_trace->Curved != 0);
    m_segLengths->setChecked(m_trace->SegLengths != 0);
    for (int i = 0; i < 4; ++i)
        m_show[i]->setChecked(m_trace->ShowQtys[i] != 0);
    m_leader->setValue(m_trace->LeaderSize);
    m_width->setValue(m_trace->LineWidth);
    m_ptSize->setValue(m_trace->PtSize);
    m_textSize->setValue(m_trace->TextSize);
    m_ptText->setText(m_trace->PtText);
    m_bidCode->setText(m_trace->BidCode);
    QString bidDesc;
    // A trace without a bid code gets an empty description and no lookup.
    if (!m_trace->BidCode.isEmpty())
        CSbvStdsDBMgr::Get().GetBidCodeDesc(m_trace->BidCode, bidDesc);
    m_bidDesc->setText(bidDesc);
    int effective = 0;
    m_trace->GetWFlag(&effective);
    m_negArea->setChecked(effective != 0);
    m_desc->setText(m_trace->Desc);
    // In start-new-measurement mode the box means something else and its state comes from
    // SetStartNewMeas(), so it is left alone here.
    if (m_mode == ModeStd && !m_startNewMeas) {
        QString key;
        GetTraceEditPrefKey(key);
        QString forAll;
        GetAppPrefs()->ReadStr(key, forAll);
        // Checked when the stored description names this trace, ignoring case: "wall" matches
        // "Wall". An empty preference never matches, not even a trace without a description.
        m_useForAll->setChecked(!forAll.isEmpty() && forAll.compare(m_trace->Desc, Qt::CaseInsensitive) == 0);
    }
    m_preview->update();
    m_init = true;
}

void CDlgTrace::SetTrace(const CRTrace* trace)
{
    // Null and an unset trace both start from the defaults, so nothing of a trace loaded earlier
    // remains.
    if (!trace || trace->IsUnset())
        m_trace->SetDefaults();
    else
        m_trace->Copy(*trace);
    LoadControls();
}

void CDlgTrace::SetTitle(const QString& title)
{
    if (!title.isEmpty())
        setWindowTitle(title);
}

void CDlgTrace::SetPlaceAtCursor(bool place)
{
    m_placeAtCursor = place;
    // The mouse position at the time of this call, not at the time the dialog opens.
    if (place)
        m_cursor = CursorPos();
}

void CDlgTrace::SetDescEditable(bool editable) { m_desc->setEnabled(editable); }

void CDlgTrace::SetDataType1Editable(bool editable) { m_dataTypes[0]->setEnabled(editable); }

void CDlgTrace::SetStartNewMeas(bool on, bool start)
{
    // Set before ApplyMode(), which reads it for the visibility and text of the box. Once it is
    // set, a later LoadControls() does not change the check mark given here.
    m_startNewMeas = on;
    ApplyMode();
    m_useForAll->setChecked(start);
}

void CDlgTrace::SetFreeze(bool freeze) { m_freeze->setChecked(freeze); }

bool CDlgTrace::GetFreeze() const { return m_freeze->isChecked(); }

bool CDlgTrace::GetUseForAll() const { return m_useForAll->isChecked(); }

void CDlgTrace::SetWbsEditor(RTraceWbsEditor editor)
{
    m_wbsEditor = std::move(editor);
    // The same rule as in ApplyMode(), repeated because the editor is set after the constructor
    // has run that.
    m_wbs->setEnabled(bool(m_wbsEditor));
}

void CDlgTrace::OnDrawingChanged()
{
    if (!m_init)
        return;
    // Data types and the fill decide whether negative areas are warned about.
    int effective = 0;
    m_trace->GetWFlag(&effective);
    // Shows the result in the box without storing it, since the box writes to the trace only on a
    // click.
    m_negArea->setChecked(effective != 0);
    m_preview->update();
}

void CDlgTrace::OnExtChosen()
{
    if (!m_init)
        return;
    ReadExtCombo(*m_trace, m_ext);
    // The new extension can bring other data types, so their combos are rebuilt. m_init must be on
    // again before OnDrawingChanged(), which otherwise returns without doing anything.
    m_init = false;
    FillDataTypeCombos();
    m_init = true;
    OnDrawingChanged();
}

void CDlgTrace::OnExtNew()
{
    RTraceExtHooks& hooks = GetTraceExtHooks();
    if (!hooks.newStdExt)
        return;
    const QString id = hooks.newStdExt(this);
    // No id means no extension was made; the combo and the trace stay as they are.
    if (id.isEmpty())
        return;
    m_init = false;
    // The list is filled again first, so that the new extension is there to be selected. Its data
    // types follow after the trace has the id.
    FillExtCombo(m_ext);
    m_ext->model()->sort(0);
    m_trace->SetExtID(id);
    SelectExtInCombo(*m_trace, m_ext);
    FillDataTypeCombos();
    m_init = true;
    OnDrawingChanged();
}

void CDlgTrace::OnLayerChosen()
{
    if (!m_init)
        return;
    bool isNew = false;
    const CRLayer* layer = GetStdLayerComboSel(m_layer, &isNew);
    if (isNew) {
        std::unique_ptr<CRLayer> made = CDlgLayerMnt::AddNewLayer(this);
        if (made) {
            AddStdLayerToCombo(*made, m_layer);
            m_layer->model()->sort(0);
            m_trace->SetLayerID(made->ID);
            // Last, because the move empties made, and its ID is still needed above.
            m_layers.push_back(std::move(made));
        }
        // Without a new layer the trace keeps the one it had.
        SelectLayerComboById(m_layer, m_trace->LayerID);
        return;
    }
    // No layer selected gives an empty LayerID.
    m_trace->SetLayerID(layer ? layer->ID : QString());
}

void CDlgTrace::OnBidCodeEdited()
{
    if (!m_init)
        return;
    QString code;
    QString message;
    QString desc;
    // The description is looked up only for a code that passes validation; for other text it goes
    // empty. The trace's BidCode is not changed here.
    if (ValidateBidCode(m_bidCode->text(), code, message))
        CSbvStdsDBMgr::Get().GetBidCodeDesc(code, desc);
    m_bidDesc->setText(desc);
}

void CDlgTrace::OnBidLookup()
{
    // The lower left corner of the edit in screen coordinates, so that the lookup opens below it.
    const QPoint at = m_bidCode->mapToGlobal(QPoint(0, m_bidCode->height()));
    QString code;
    QString desc;
    if (!CDlgBdCdLkup::Pick(at.x(), at.y(), m_bidCode->text(), code, &desc, this))
        return;
    m_bidCode->setText(code);
    // setText() on the code does not send textEdited, so OnBidCodeEdited() does not run and the
    // description has to be set here.
    m_bidDesc->setText(desc);
}

void CDlgTrace::OnCopyStd()
{
    // The choice is made on a copy, so cancelling leaves the edited trace untouched.
    CRTrace chosen(*m_trace);
    if (!SelectStdTrace(true, chosen, -1, this))
        return;
    m_trace->Copy(chosen);
    LoadControls();
}

void CDlgTrace::OnWbs()
{
    // The editor works on m_trace directly. When it reports true, the controls are loaded again to
    // show what it changed.
    if (m_wbsEditor && m_wbsEditor(*m_trace, this))
        LoadControls();
}

bool CDlgTrace::event(QEvent* e)
{
    if (e->type() == CRCommandEvent::EventType() &&
        static_cast<CRCommandEvent*>(e)->m_nId == CTraceStyleCtls::CmdColorChanged) {
        // The color buttons report through a command event instead of a Qt signal. Returning true
        // marks it as handled; other events go on to QDialog.
        m_style->ReadColors();
        return true;
    }
    return QDialog::event(e);
}

bool EditTraceModal(int mode, bool placeAtCursor, const QString& title, CRTrace& trace, bool descEditable,
                    bool dataType1Editable, QWidget* parent)
{
    CDlgTrace dlg(mode, parent);
    if (placeAtCursor)
        dlg.SetPlaceAtCursor(true);
    dlg.SetTitle(title);
    // Loads the controls from the caller's trace, which is not written to before OK.
    dlg.SetTrace(&trace);
    dlg.SetDescEditable(descEditable);
    dlg.SetDataType1Editable(dataType1Editable);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // Copied out while the dialog still exists, as its trace is destroyed with it. After Cancel
    // the caller's trace is unchanged.
    trace.Copy(dlg.GetTrace());
    return true;
}
