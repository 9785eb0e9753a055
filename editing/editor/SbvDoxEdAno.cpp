// The editor's annotation commands: a new annotation of each kind with its tool, the
// properties the annotation tool bar sets (colours, font, font sizing, line thickness, layer,
// arrows, transparency), the defaults each change leaves for the next annotation of its kind,
// and the text and drawing-link points that open a window.
#include "editing/editor/SbvDoxEd.h"

#include "drawing/dialogs/DlgFontEdit.h"
#include "model/drawing/SorbelDwg.h"
#include "editing/actions/ActAno.h"
#include "editing/actions/ActStore.h"
#include "editing/editor/DoxDescVals.h"
#include "editing/editor/DoxEdHooks.h"
#include "editing/editor/DoxEdHost.h"
#include "editing/editor/SbvDoxAct.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "foundation/widgets/DlgArrow.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvFav.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

// A new annotation command: its tool and kind; repeat: Ctrl held at the command draws one
// after the other.
struct RAnoCmd {
    UINT id;
    int kind;
    int tool;
    bool repeat;
    // A plain function pointer keeps the table below constexpr. Each call hands the caller a fresh
    // annotation that it owns.
    std::unique_ptr<CSbvDoxAno> (*make)(RDoxDwg* dwg);
};

// One instantiation per annotation class gives the rows of kAnoCmds a common signature, so a new
// annotation is built through the row's pointer instead of a switch over the kinds.
template <class Kind>
std::unique_ptr<CSbvDoxAno> Make(RDoxDwg* dwg)
{
    return std::make_unique<Kind>(dwg);
}

// Searched by command in FindAnoCmd and by kind in FindAnoKind. The first match wins, so a second
// row with the same ID or kind would not be found. A row added here gets its enable rule, check
// mark and start from GetAnoCmdState and NewAnnotation without further code there.
constexpr RAnoCmd kAnoCmds[] = {
    {RDoxEdCmd::AddAnoText, CSbvDoxAno::KindText, CSbvDoxEd::ToolAnoText, true, &Make<CSbvDoxAnoText>},
    {RDoxEdCmd::AddAnoLine, CSbvDoxAno::KindLine, CSbvDoxEd::ToolAnoLine, false, &Make<CSbvDoxAnoLine>},
    {RDoxEdCmd::AddAnoRect, CSbvDoxAno::KindRect, CSbvDoxEd::ToolAnoRect, true, &Make<CSbvDoxAnoRect>},
    {RDoxEdCmd::AddAnoOval, CSbvDoxAno::KindOval, CSbvDoxEd::ToolAnoOval, true, &Make<CSbvDoxAnoOval>},
    {RDoxEdCmd::AddAnoHLnk, CSbvDoxAno::KindHLnk, CSbvDoxEd::ToolAnoHLnk, false, &Make<CSbvDoxAnoHLnk>},
    {RDoxEdCmd::AddAnoScrb, CSbvDoxAno::KindScrb, CSbvDoxEd::ToolAnoScrb, false, &Make<CSbvDoxAnoScrb>},
    {RDoxEdCmd::AddAnoCloud, CSbvDoxAno::KindCloud, CSbvDoxEd::ToolAnoCloud, false, &Make<CSbvDoxAnoCloud>},
    {RDoxEdCmd::AddAnoHiLt, CSbvDoxAno::KindHiLt, CSbvDoxEd::ToolAnoHiLt, false, &Make<CSbvDoxAnoHiLt>},
    {RDoxEdCmd::AddAnoDim, CSbvDoxAno::KindDim, CSbvDoxEd::ToolAnoDim, true, &Make<CSbvDoxAnoDim>},
    {RDoxEdCmd::AddAnoPoly, CSbvDoxAno::KindPoly, CSbvDoxEd::ToolAnoPoly, false, &Make<CSbvDoxAnoPoly>},
    // Pattern-search areas: named before they are drawn.
    {RDoxEdCmd::AddAnoPSrchRect, CSbvDoxAno::KindPSRect, CSbvDoxEd::ToolPSrchRect, false, &Make<CSbvDoxAnoPSRect>},
    {RDoxEdCmd::AddAnoPSrchPoly, CSbvDoxAno::KindPSPoly, CSbvDoxEd::ToolPSrchPoly, false, &Make<CSbvDoxAnoPSPoly>},
};

// Null means that the ID starts no new annotation, which GetAnoCmdState and OnAnoCmd take as the
// sign to try the property commands.
const RAnoCmd* FindAnoCmd(UINT id)
{
    for (const RAnoCmd& cmd : kAnoCmds)
        if (cmd.id == id)
            return &cmd;
    return nullptr;
}

// Serves favourites, where the kind of the stored annotation is known and the tool has to be found
// from it.
const RAnoCmd* FindAnoKind(int kind)
{
    for (const RAnoCmd& cmd : kAnoCmds)
        if (cmd.kind == kind)
            return &cmd;
    return nullptr;
}

// The part of a compound ID before its first ".": the project of a drawing or doxel.
QString ProjectOf(const QString& id) { return id.section(QLatin1Char('.'), 0, 0); }

// All bits of cap must be set. A cap of 0 is met by every annotation, since Caps & 0 equals 0; the
// line colour, layer and transparency commands pass 0 when no capability is needed.
bool HasCap(const CSbvDoxAno& ano, int cap) { return (ano.GetAnoVals().Caps & cap) == cap; }

// The colour a kind draws its text in.
COLORREF TextColorOf(const CSbvDoxAno& ano)
{
    // ApplyAnoDesc makes the same choice when it picks the colour default to write, so the two
    // have to change together.
    return HasCap(ano, CSbvDoxAno::CapTextColor) ? ano.GetAnoVals().TextColor : ano.GetAnoVals().LineColor;
}

}  // namespace

// The result tells whether the ID is an annotation command, not whether it is enabled. On false,
// enable and check stay as the caller set them and GetCmdState goes on to its next group.
bool CSbvDoxEd::GetAnoCmdState(UINT id, bool& enable, bool& check)
{
    const bool drawing = GetDwg() != nullptr;
    const bool noDlg = OpenDlgBits() == 0;
    if (const RAnoCmd* cmd = FindAnoCmd(id)) {
        // A doxel that is begun but not complete blocks a new annotation as long as there are
        // steps to undo.
        const bool free = noDlg && (IsWorkDone() || m_undo.empty());
        enable = IsReady() && drawing && free && m_tool != cmd->tool;
        check = m_tool == cmd->tool;
        return true;
    }
    // Each property command except the arrows maps to one bit of GetSelFlags; the shared lines
    // after the switch enable it when that bit is set.
    int flag = 0;
    switch (id) {
    case RDoxEdCmd::AnoTextColor: flag = SelColor; break;
    case RDoxEdCmd::AnoBkColor: flag = SelBkColor; break;
    case RDoxEdCmd::AnoFont:
    case RDoxEdCmd::AnoFontSz: flag = SelFont; break;
    case RDoxEdCmd::AnoLineThk: flag = SelLineThk; break;
    case RDoxEdCmd::AnoLayer: flag = SelLayer; break;
    case RDoxEdCmd::AnoTrans: flag = SelTrans; break;
    case RDoxEdCmd::AnoArrows:
        enable = noDlg && (GetSelFlags() & SelArrow);
        check = false;
        return true;
    default: return false;
    }
    enable = drawing && noDlg && (GetSelFlags() & flag);
    const CSbvDoxAno* ano = GetEditAno();
    // Of the property commands, font sizing alone can show a check mark, and it reads it from the
    // edit annotation. Without one it stays unchecked, whatever is selected.
    check = id == RDoxEdCmd::AnoFontSz && ano && ano->GetAnoVals().ScaleFont;
    return true;
}

// True means that the command was taken, even if its handler then found no target or the user
// cancelled. OnCmd skips its own switch in that case.
bool CSbvDoxEd::OnAnoCmd(UINT id, bool fromMenu)
{
    if (FindAnoCmd(id)) {
        NewAnnotation(id);
        return true;
    }
    switch (id) {
    case RDoxEdCmd::AnoTextColor: ChangeAnoColor(0, fromMenu); return true;
    case RDoxEdCmd::AnoBkColor: ChangeAnoColor(1, fromMenu); return true;
    case RDoxEdCmd::AnoFont: ChangeAnoFont(); return true;
    case RDoxEdCmd::AnoFontSz: ToggleAnoFontSz(); return true;
    case RDoxEdCmd::AnoLineThk: ChangeAnoLineThk(); return true;
    case RDoxEdCmd::AnoLayer: ChangeAnoLayer(); return true;
    case RDoxEdCmd::AnoArrows: ChangeAnoArrows(); return true;
    case RDoxEdCmd::AnoTrans: ChangeAnoTrans(); return true;
    default: return false;
    }
}

// The steps that can refuse come before the new tool: first the scale for a dimension, then the
// commit of the work in progress. A dimension refused for want of a scale therefore leaves the
// current work and tool as they were.
void CSbvDoxEd::NewAnnotation(UINT id)
{
    const RAnoCmd* cmd = FindAnoCmd(id);
    CSorbelDwg* dwg = GetDwg();
    if (!cmd || !dwg)
        return;
    if (cmd->tool == ToolAnoDim) {
        const CRScale* scale = dwg->GetPageScale();
        if (!scale || scale->Unset) {
            RMessageBox(QStringLiteral("You need to set the drawing scale\nbefore adding a dimension annotation."),
                        MB_OK | MB_ICONEXCLAMATION, {}, GetOwner());
            return;
        }
    }
    if (!Commit(true, true, false, 1))
        return;
    // CtrlHeld reads the keyboard at the moment of the call, so it is asked here, close to the
    // command, and not after the tool has started.
    const bool armed = cmd->repeat && CtrlHeld();
    StartTool(cmd->tool, cmd->make(dwg), true);
    // StartTool has to come first, because SearchAreaDesc writes to the edit annotation. On Cancel
    // it has already reset the editor, and the remembered command is left alone.
    if ((cmd->tool == ToolPSrchRect || cmd->tool == ToolPSrchPoly) && !SearchAreaDesc())
        return;
    // The tools of repeatable kinds keep the remembered command; another command forgets it.
    if (armed)
        m_repeatCmd = int(id);
    else if (m_repeatCmd != int(id))
        m_repeatCmd = 0;
}

// The edit annotation is returned even when it lacks cap, so callers test the capability again.
// The selection is searched only for a cap other than 0, and its first annotation that has it is
// returned.
CSbvDoxAno* CSbvDoxEd::FindAnoToEdit(int cap) const
{
    if (CSbvDoxAno* ano = GetEditAno())
        return ano;
    if (const CSorbelDwg* dwg = GetDwg(); dwg && cap) {
        for (CSbvDox* dox : dwg->GetSelection())
            if (auto* ano = dynamic_cast<CSbvDoxAno*>(dox); ano && HasCap(*ano, cap))
                return ano;
    }
    return nullptr;
}

// With an edit annotation the capability decides. With a selection it is enough that something is
// selected: neither kind nor capability of the members is looked at here.
bool CSbvDoxEd::HasAnoTarget(int cap) const
{
    if (const CSbvDoxAno* ano = GetEditAno())
        return HasCap(*ano, cap);
    // A stale shortcut arriving while a measurement is worked on changes nothing.
    const CSorbelDwg* dwg = GetDwg();
    return !m_workDox && dwg && !dwg->GetSelection().empty();
}

// Leaves a default for the edit annotation's type through write. When a change goes to a selection
// there is no edit annotation, and no default is written.
void CSbvDoxEd::WriteAnoDefault(QLatin1String pattern,
                                const std::function<void(CSbvPrefs&, const QString&)>& write)
{
    const CSbvDoxAno* ano = GetEditAno();
    CSbvPrefs* prefs = GetAppPrefs();
    if (!ano || !prefs)
        return;
    // A pattern with %s gets the type name filled in, so each type keeps its own default. A
    // pattern without it is one name shared by the types.
    write(*prefs, pattern.contains(QLatin1String("%s")) ? FormatPrefName(pattern, ano->GetTypeName()) : QString(pattern));
}

void CSbvDoxEd::ChangeAnoColor(int which, bool fromMenu)
{
    // which 0: the text/line colour, 1: the background (the bar's colour buttons count the
    // other way round).
    if (!HasAnoTarget(which ? CSbvDoxAno::CapBkColor : 0))
        return;
    const RDoxEdHooks& hooks = GetDoxEdHooks();
    const int barWhich = which ? 0 : 1;
    // Without this hook the command does nothing. False from it ends the command before a default
    // is written or an action made.
    if (!hooks.pickAnoColor || !hooks.pickAnoColor(m_anoBar, barWhich, fromMenu, GetOwner()))
        return;
    // The chosen colour is read back from the bar after the pick; without the hook it is 0, which
    // is black.
    const COLORREF color = hooks.anoColor ? hooks.anoColor(m_anoBar, barWhich) : 0;
    WriteAnoDefault(which ? RPref::X_BkColor : RPref::X_Color,
                    [color](CSbvPrefs& prefs, const QString& name) { prefs.WriteHex(name, color); });
    DoAction(std::make_unique<CSbvDoxActAnoColor>(this, color, which));
}

// The dialog is filled from one annotation, the edit one or the first selected one with a font.
// The action gets only the font, not that annotation.
void CSbvDoxEd::ChangeAnoFont()
{
    const CSbvDoxAno* ano = FindAnoToEdit(CSbvDoxAno::CapFont);
    // FindAnoToEdit does not test the capability of the edit annotation, hence the second check.
    if (!ano || !HasCap(*ano, CSbvDoxAno::CapFont))
        return;
    CDlgFontEdit dlg(GetOwner());
    if (const CRFont* font = ano->GetFont())
        dlg.SetFont(*font);
    dlg.SetSample(ano->GetDesc(), ano->GetAnoVals().BkColor, TextColorOf(*ano));
    dlg.EnableRotation(true);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const CRFont font = dlg.GetFont();
    // Unlike WriteAnoDefault, this leaves a default also when the font came from a selected
    // annotation, under that annotation's type.
    CSbvPrefs* prefs = GetAppPrefs();
    if (prefs)
        prefs->WriteFont(FormatPrefName(RPref::X_Font, ano->GetTypeName()), font);
    DoAction(std::make_unique<CSbvDoxActAnoFont>(this, font));
}

void CSbvDoxEd::ToggleAnoFontSz()
{
    if (!HasAnoTarget(CSbvDoxAno::CapFont))
        return;
    if (const CSbvDoxAno* ano = GetEditAno()) {
        // The default holds the state after the toggle: ScaleFont 1 writes 0, and 0 writes 1. It
        // is worked out before DoAction, since the action gets no value and ScaleFont may have
        // changed once it has run.
        const int next = ano->GetAnoVals().ScaleFont ? 0 : 1;
        WriteAnoDefault(RPref::X_FontSz, [next](CSbvPrefs& prefs, const QString& name) { prefs.WriteInt(name, next); });
    }
    DoAction(std::make_unique<CSbvDoxActAnoFontSz>(this));
}

void CSbvDoxEd::ChangeAnoLineThk()
{
    if (!HasAnoTarget(CSbvDoxAno::CapLineThk))
        return;
    const auto& thk = GetDoxEdHooks().anoLineThk;
    // Never below 1: a missing hook gives 1, and a bar value of 0 is raised to 1.
    const int thickness = thk ? std::max(1, thk(m_anoBar)) : 1;
    WriteAnoDefault(RPref::X_LnThk, [thickness](CSbvPrefs& prefs, const QString& name) { prefs.WriteInt(name, thickness); });
    DoAction(std::make_unique<CSbvDoxActAnoLnThk>(this, thickness));
}

void CSbvDoxEd::ChangeAnoLayer()
{
    if (!HasAnoTarget(0))
        return;
    const auto& layer = GetDoxEdHooks().anoLayer;
    const QString id = layer ? layer(m_anoBar) : QString();
    // The lambda may hold id by reference because WriteAnoDefault calls it before returning and
    // does not keep it.
    WriteAnoDefault(RPref::Ano_Layer, [&id](CSbvPrefs& prefs, const QString& name) { prefs.WriteStr(name, id); });
    DoAction(std::make_unique<CSbvDoxActAnoLayer>(this, id));
}

void CSbvDoxEd::ChangeAnoArrows()
{
    const CSbvDoxAno* ano = FindAnoToEdit(CSbvDoxAno::CapArrow);
    if (!ano || !HasCap(*ano, CSbvDoxAno::CapArrow))
        return;
    CDlgArrow dlg(GetOwner());
    // An annotation without arrows starts from a default CRArrow, which gives the dialog a value
    // and the comparison below something to compare with.
    const CRArrow old = ano->GetArrow() ? *ano->GetArrow() : CRArrow();
    dlg.SetArrow(old);
    dlg.SetPosAtCursor(true);
    // OK with unchanged arrows counts as no change: no default is written and no action runs.
    if (dlg.exec() != QDialog::Accepted || dlg.GetArrow() == old)
        return;
    const CRArrow arrows = dlg.GetArrow();
    QString list;
    arrows.AppendToList(list);
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteStr(FormatPrefName(RPref::X_Arrow, ano->GetTypeName()), list);
    DoAction(std::make_unique<CSbvDoxActAnoArrow>(this, arrows));
}

void CSbvDoxEd::ChangeAnoTrans()
{
    if (!HasAnoTarget(0))
        return;
    const auto& trans = GetDoxEdHooks().anoTrans;
    // Kept within 0 to 255: a bar value of 300 becomes 255 and -5 becomes 0. Without the hook it
    // is 128, about the middle.
    const int alpha = std::clamp(trans ? trans(m_anoBar) : 128, 0, 255);
    WriteAnoDefault(RPref::X_Trans, [alpha](CSbvPrefs& prefs, const QString& name) { prefs.WriteInt(name, alpha); });
    DoAction(std::make_unique<CSbvDoxActAnoTrans>(this, alpha));
}

// Fills the values for the description window and leaves the annotation untouched. AddTextPoint,
// SearchAreaDesc and EditAnoDesc start from it and take the user's changes out of the same struct.
RDoxDescVals CSbvDoxEd::DescValsOf(const CSbvDoxAno& ano) const
{
    RDoxDescVals vals;
    const RAnoVals& values = ano.GetAnoVals();
    const bool text = values.KindCode == CSbvDoxAno::KindText;
    // The window's own code, 2 for a text and 3 for other annotations; it is not the annotation's
    // KindCode.
    vals.Kind = text ? 2 : 3;
    vals.FontAllowed = HasCap(ano, CSbvDoxAno::CapFont) ? 1 : 0;
    if (const CRFont* font = ano.GetFont())
        vals.Font = *font;
    vals.BkColor = HasCap(ano, CSbvDoxAno::CapBkColor) ? values.BkColor : kWhite;
    // White text would not show on the dialog's white.
    vals.TextColor = TextColorOf(ano) == kWhite ? 0xC0C0C0 : TextColorOf(ano);
    vals.Text = ano.GetDisplayDesc();
    return vals;
}

// The first point of a text without a description opens the window. A text that brings its
// description along, as one from a favourite can, goes straight on to CompleteAno.
void CSbvDoxEd::AddTextPoint(POINT p)
{
    CSbvDoxAno* ano = GetEditAno();
    if (!ano)
        return;
    // Compared with the count after the click, so the window opens just on the step from 0 to 1
    // point and not for a click that added nothing.
    const int before = ano->GetPointCount();
    AddAnoPoint(p);
    if (before == 0 && ano->GetPointCount() == 1 && ano->GetDesc().isEmpty()) {
        RDoxDescVals vals = DescValsOf(*ano);
        const RDoxViewMap* view = GetViewMap();
        // The window is placed in screen coordinates, so the point goes from drawing to window and
        // then to screen. Without a view map it is taken as a window point already.
        const POINT screen = m_window.WndToScreen(view ? view->DwgToWnd(p) : p);
        vals.Placed = 1;
        vals.X = screen.x;
        vals.Y = screen.y;
        // A text left empty places nothing: the point goes again and the tool waits for the next.
        if (!m_window.EditDesc(vals) || vals.Text.trimmed().isEmpty()) {
            Undo();
            return;
        }
        ApplyAnoDesc(*ano, vals);
    }
    CompleteAno();
}

// Runs right after StartTool, while the area has no point. The values are set directly on the
// annotation, not through an action. Only Cancel is refused; an empty description is accepted.
bool CSbvDoxEd::SearchAreaDesc()
{
    CSbvDoxAno* ano = GetEditAno();
    if (!ano)
        return false;
    RDoxDescVals vals = DescValsOf(*ano);
    vals.Prompt = QStringLiteral("Enter Search Area Description");
    // Cancel drops the area before it has a point.
    if (!m_window.EditDesc(vals)) {
        Reset(false, 0);
        return false;
    }
    ano->SetTextColor(vals.TextColor);
    // A description of 250 characters keeps its first 199.
    ano->SetDesc(vals.Text.left(199));
    return true;
}

// Common end of AddTextPoint and EditAnoDesc. The defaults are written first, then text, font and
// colour go into a single action, so they form one step. The font pointer is null when the font
// was not changed.
void CSbvDoxEd::ApplyAnoDesc(const CSbvDoxAno& ano, const RDoxDescVals& vals)
{
    const QString type = ano.GetTypeName();
    CSbvPrefs* prefs = GetAppPrefs();
    if (prefs && vals.FontChanged && HasCap(ano, CSbvDoxAno::CapFont))
        prefs->WriteFont(FormatPrefName(RPref::X_Font, type), vals.Font);
    // The colour the kind draws its text in is the one the next annotation starts with.
    if (prefs && vals.TextColorChanged)
        prefs->WriteHex(FormatPrefName(HasCap(ano, CSbvDoxAno::CapTextColor) ? RPref::X_TxtColor : RPref::X_Color, type),
                        vals.TextColor);
    // Without a change by the user vals.TextColor may be the grey that DescValsOf puts in place of
    // white. Taking the annotation's own colour then keeps a white text white.
    const COLORREF color = vals.TextColorChanged ? vals.TextColor : TextColorOf(ano);
    DoAction(std::make_unique<CSbvDoxActAnoDesc>(this, vals.Text, vals.FontChanged ? &vals.Font : nullptr, color));
}

void CSbvDoxEd::EditAnoDesc(const CSbvDoxAno& ano)
{
    RDoxDescVals vals = DescValsOf(ano);
    POINT first{};
    // A text opens at its text, every other kind at the cursor.
    if (ano.GetAnoVals().KindCode == CSbvDoxAno::KindText && ano.GetPoint(0, first)) {
        const RDoxViewMap* view = GetViewMap();
        const POINT screen = m_window.WndToScreen(view ? view->DwgToWnd(first) : first);
        vals.Placed = 1;
        vals.X = screen.x;
        vals.Y = screen.y;
    }
    // EditDesc writes into vals, so the text shown is kept to tell an OK without any change, which
    // must not make an action.
    const QString shown = vals.Text;
    if (!m_window.EditDesc(vals) || (!vals.FontChanged && !vals.TextColorChanged && vals.Text == shown))
        return;
    // Cut after the comparison, so that a longer description is not shortened by an OK that
    // changed nothing.
    vals.Text = vals.Text.left(kMaxDescChars);
    ApplyAnoDesc(ano, vals);
}

// Creates a temporary doxel from the favourite, finds the row for its kind, builds a fresh
// annotation for the current drawing and copies the properties over. Without a drawing, or when
// the favourite is no annotation of a listed kind, it ends without a message. The temporary has to
// live to the end, because from and fromLink point into it.
void CSbvDoxEd::StartAnoFromFav(const CSbvFav& fav, bool keepLinkTarget)
{
    CSorbelDwg* dwg = GetDwg();
    const std::unique_ptr<CSbvDox> made = fav.CreateDoxel();
    const auto* from = dynamic_cast<const CSbvDoxAno*>(made.get());
    const RAnoCmd* cmd = from ? FindAnoKind(from->GetAnoVals().KindCode) : nullptr;
    if (!dwg || !cmd)
        return;
    std::unique_ptr<CSbvDoxAno> ano = cmd->make(dwg);
    const auto* fromLink = dynamic_cast<const CSbvDoxAnoHLnk*>(from);
    // A link keeps its target only inside the project the favourite was made in.
    if (auto* link = dynamic_cast<CSbvDoxAnoHLnk*>(ano.get()); link && fromLink && keepLinkTarget &&
                                                                ProjectOf(from->GetOwnID()) == ProjectOf(dwg->GetID()))
        link->SetTarget(fromLink->DstDocID, fromLink->DstView);
    // The move into StartTool leaves ano null, so the raw pointer is needed to reach the
    // annotation afterwards.
    CSbvDoxAno* started = ano.get();
    StartTool(cmd->tool, std::move(ano), true);
    // The favourite's values are set after StartTool, so that they have the last word over
    // anything it puts in.
    started->SetDesc(from->GetDesc());
    // Arrows, text colour and font are copied only to kinds with the capability; the colours of
    // line and background, layer, thickness and transparency are copied without a test.
    if (HasCap(*started, CSbvDoxAno::CapArrow))
        started->SetArrow(from->GetArrow());
    started->SetLineColor(from->GetAnoVals().LineColor);
    started->SetBkColor(from->GetAnoVals().BkColor);
    if (HasCap(*started, CSbvDoxAno::CapTextColor))
        started->SetTextColor(from->GetAnoVals().TextColor);
    if (HasCap(*started, CSbvDoxAno::CapFont))
        started->SetFont(from->GetFont());
    started->SetLayerID(from->GetLayerID());
    started->SetLineThk(from->GetAnoVals().LineThk);
    started->SetTrans(from->GetAnoVals().Trans);
    UpdatePanes();
}

// In the full window the first point ends the tool in one of two ways: a link that has a target is
// stored at once as a copy, and one without goes to the hint. Elsewhere the point is just added.
void CSbvDoxEd::AddLinkPoint(POINT p)
{
    auto* link = dynamic_cast<CSbvDoxAnoHLnk*>(GetEditAno());
    if (!link)
        return;
    const int before = link->GetPointCount();
    AddAnoPoint(p);
    if (!IsFullWindow() || before != 0 || link->GetPointCount() != 1)
        return;
    if (!link->DstDocID.isEmpty()) {
        // A link from a favourite knows its target already: it is placed at once.
        std::unique_ptr<CSbvDox> copy = link->Clone();
        // The GUID and ID came over with the clone and are cleared, so that the copy is added as a
        // new doxel under no identity of the original.
        copy->SetGuid(QString());
        copy->SetID(QString());
        // Comes after Clone, because link points to the working annotation, which need not outlive
        // the reset.
        Reset(true, ToolSelect);
        QString error;
        if (CSbvDox* added = AddNewDox(*this, std::move(copy), error))
            m_window.InvalidateDox(added, 0);
        else
            ShowStoreError(error);
        return;
    }
    // The hint keeps its own copy and stores it once the user has chosen the target.
    m_window.OpenLinkHint(*link);
    ClearFeedback();
    // Last for the same reason: the hint has its copy by now, and link is not used again.
    Reset(true, ToolSelect);
}
