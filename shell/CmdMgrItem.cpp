// The command manager's current worksheet item and the assignment of new measurements to it,
// the scale text of the bars, the trace of a new measurement and the colour picker.
#include "shell/CmdMgr.h"
#include "shell/BarIfc.h"

#include <QToolBar>

#include "model/drawing/SorbelDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "foundation/ValueList.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvItemNode.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/ViewNotify.h"
#include "standards/SbvStdsDBMgr.h"

#include <QColorDialog>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr int kCustomColorCount = 16;
// COLORREF keeps red in the lowest byte, then green, then blue, so this and ToColorRef shift by 0,
// 8 and 16: 0x000080FF becomes red 255, green 128, blue 0.
constexpr COLORREF kWhite = 0x00FFFFFF;

QColor ToQColor(COLORREF c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

COLORREF ToColorRef(const QColor& c) { return COLORREF(c.red()) | COLORREF(c.green()) << 8 | COLORREF(c.blue()) << 16; }

// Null both when there is no project database and when it is closed, so callers need to test one
// pointer only.
CSbvProjDBMgr* Db()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    return db && db->IsOpen() ? db : nullptr;
}

}  // namespace

// The ID is kept even when the item cannot be read; only its text stays empty then. The text is
// built once here, as full code, BrkdnCode, a space and the description.
void CSbvCmdMgr::SetCurItem(const QString& itemId, int exceptPane)
{
    m_curItemId = itemId;
    m_curItemText.clear();
    CSbvItemNode node;
    if (CSbvProjDBMgr* db = Db(); db && !itemId.isEmpty() && db->GetItemNode(itemId, 0, &node)) {
        QString code;
        db->GetItemFullCode(node, code);
        m_curItemText = code + node.BrkdnCode + QLatin1Char(' ') + node.Desc;
    }
}

// True only when the assignment count really changed. The current drawing's record is preferred to
// a search of the list, and its text is refreshed with it.
bool CSbvCmdMgr::RefreshDwgTag(const QString& docId)
{
    CSbvDwgTag* record = m_curDwg && m_curDwg->DocID == docId ? m_curDwg : FindDwgById(docId);
    CSbvProjDBMgr* db = Db();
    if (!record || !db)
        return false;
    // Taken before the refresh, which renews the count in this same record.
    const int before = record->AsnCount;
    db->RefreshDwgTags({record});
    if (record == m_curDwg)
        RefreshCurDwgText();
    return record->AsnCount != before;
}

// The answer is worked out before the one-time flag is dropped: with m_assignMode 0 and the flag
// set, a call with clear returns true and the next one false.
bool CSbvCmdMgr::IsAutoAssign(bool clear)
{
    const bool on = m_assignMode != 0 || m_autoAssignOnce;
    if (clear)
        m_autoAssignOnce = false;
    return on;
}

// Switching on without a shown worksheet and a current item changes nothing; switching off always
// works.
void CSbvCmdMgr::SetAutoAssign(bool on)
{
    if (!on)
        m_autoAssignOnce = false;
    else if (IsWksShown() && HasCurItem())
        m_autoAssignOnce = true;
}

// An empty ID stands for a measurement that has no record yet, so nothing can be assigned to it
// already. Otherwise the current item must not be among the measurement's items, which rules out a
// second assignment to the same item.
bool CSbvCmdMgr::CanAssignTo(const QString& doxId)
{
    if (!IsWksShown() || !HasCurItem())
        return false;
    if (doxId.isEmpty())
        return true;
    QStringList items;
    if (CSbvProjDBMgr* db = Db())
        db->ListDoxAsnNodeIds(doxId, &items);
    return !items.contains(m_curItemId);
}

namespace {

// The takeoff tool bar of the bar variant.
constexpr int kTkoBarId = 140;

}  // namespace

// The caller sets force when the same measurement has new values, since the pointer alone would
// show no change.
void CSbvCmdMgr::SetCurTko(const CSbvDoxTko* tko, bool force)
{
    if (force || tko != m_curTko) {
        m_curTko = tko;
        NotifyDoxValueChanged();
        if (auto* bar = dynamic_cast<RTkoBar*>(GetBar(kTkoBarId)))
            bar->ShowTko(tko);
    }
    // These two follow on each call, even for an unchanged pointer, because the scale can change
    // without the measurement.
    if (QWidget* info = GetTkoInfoCtl())
        info->update();
    UpdateScaleText();
}

void CSbvCmdMgr::UpdateScaleText()
{
    QString scaleText = QStringLiteral("No Scale Set");
    QString scope;
    const CSorbelDoc* doc = GetSorbelDoc();
    const CSorbelDwg* dwg = doc ? doc->GetDwg() : nullptr;
    // A dimension shows the scale it measures with, as a measurement does.
    const CRScale* scale = m_curTko ? m_curTko->GetScaleInForce() : m_curDim ? m_curDim->GetScale() : nullptr;
    // The scale is looked up by address in the shown drawing; one it does not find there falls
    // through to the page scale.
    const CRScaleDet* det = dwg && scale ? dwg->FindDetScaleByPtr(scale) : nullptr;
    // The scales' display texts ("1/4 Inch = 1 Foot"); a page scale still unset is none.
    if (det && det != dwg->GetPageScaleDet() && !scale->Unset) {
        scaleText = scale->GetText();
        scope = det->Desc;
    } else if (const CRScale* page = dwg ? dwg->GetPageScale() : nullptr; page && !page->Unset) {
        // The page is named only when the drawing has at least two pages and needs a scale for
        // each; page index 0 reads "Page 1".
        scope = dwg->GetPageCount() < 2 || !dwg->NeedsOwnPageScale()
                    ? QStringLiteral("Drawing")
                    : QString::asprintf("Page %d", dwg->GetImgPage() + 1);
        scaleText = page->GetText();
    }
    SetScaleText(scaleText, scope);
}

// The current item's trace comes first while assignment is on, then the standard traces named in
// the preferences, then the defaults.
void CSbvCmdMgr::ChooseNewTrace(CRTrace& trace)
{
    CSbvItemNode node;
    if (IsAutoAssign(false) && HasCurItem()) {
        if (CSbvProjDBMgr* db = Db(); db && db->GetItemNode(m_curItemId, 0, &node)) {
            trace.Copy(node.GetTrace());
            return;
        }
    }
    CSbvPrefs* prefs = GetAppPrefs();
    for (QLatin1String key : {RPref::DwgView_EditTrace, RPref::TraceLastSelect}) {
        QString desc;
        if (prefs && prefs->ReadStr(key, desc) && !desc.isEmpty() && CSbvStdsDBMgr::Get().LoadStdTrace(desc, trace))
            return;
    }
    trace.SetDefaults();
}

// False for a cancelled dialog and also for an unchanged colour, so true means there is something
// to apply.
bool CSbvCmdMgr::PickColor(COLORREF& color, bool fullOpen, bool atCursor, QWidget* owner)
{
    COLORREF chosen = color;
    if (!RunColorDialog(chosen, fullOpen, atCursor, owner) || chosen == color)
        return false;
    color = chosen;
    return true;
}

bool CSbvCmdMgr::RunColorDialog(COLORREF& color, bool fullOpen, bool atCursor, QWidget* owner)
{
    COLORREF custom[kCustomColorCount];
    // Slots that the stored list does not reach stay white.
    std::fill(std::begin(custom), std::end(custom), kWhite);
    CSbvPrefs* prefs = GetAppPrefs();
    QString stored;
    if (prefs && prefs->ReadStr(RPref::CustomColors, stored)) {
        qsizetype pos = 0;
        for (COLORREF& c : custom) {
            if (pos >= stored.size())
                break;
            c = COLORREF(ReadListHex(stored, pos));
        }
    }
    // Qt keeps the custom colours for the whole program, not per dialog, so they are set before
    // the dialog is made and read back after it is accepted.
    for (int n = 0; n < kCustomColorCount; ++n)
        QColorDialog::setCustomColor(n, ToQColor(custom[n]));
    QColorDialog dialog(ToQColor(color), owner ? owner : GetMainFrame());
    dialog.setOption(QColorDialog::DontUseNativeDialog, fullOpen);
    if (atCursor) {
        // The top-left corner at the cursor, kept on the screen.
        const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        const QRect area = screen ? screen->availableGeometry() : QRect();
        QPoint at = QCursor::pos();
        const QSize size = dialog.sizeHint();
        if (area.isValid()) {
            // The inner max keeps the upper bound from falling below the lower one when the dialog
            // is wider than the screen, which std::clamp does not allow. With a screen from 0 to
            // 1919 and a width of 500, a cursor at 1800 gives 1419.
            at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
            at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
        }
        dialog.move(at);
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QString list;
    for (int n = 0; n < kCustomColorCount; ++n)
        AppendListHex(list, ToColorRef(QColorDialog::customColor(n)));
    if (prefs)
        prefs->WriteStr(RPref::CustomColors, list);
    color = ToColorRef(dialog.selectedColor());
    return true;
}
