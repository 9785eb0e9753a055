// Scales and detail scales of the open drawing: the page scale in force, the overlap and
// naming rules of detail scales, and the resolution check.
#include "model/drawing/SorbelDwg.h"

#include "model/drawing/DwgHooks.h"
#include "model/drawing/DwgStore.h"
#include "foundation/Geometry.h"
#include "foundation/MsgBox.h"
#include "model/records/CompoundId.h"

namespace {

QString Fmt(const char* format, const QString& a) { return QString::asprintf(format, a.toUtf8().constData()); }

// Lets callers pass null when they don't want the text.
void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

}  // namespace

// Null while no page scale is in force. The pointer goes into an entry of m_detScales and is good
// only as long as that entry.
CRScale* CSorbelDwg::GetPageScale() const { return m_pageScale ? &m_pageScale->Scale : nullptr; }

// Entries with an empty Desc are page scales. One with an ID and a matching page wins at once; one
// without an ID serves the whole drawing and is used only when the page has none. With a wide
// entry and one for page 2, page 2 gets its own and page 3 the wide one.
void CSorbelDwg::SelectPageScale(int page)
{
    m_pageScale = nullptr;
    CRScaleDet* wide = nullptr;
    for (const auto& entry : m_detScales) {
        if (!entry->Desc.isEmpty())
            continue;
        if (entry->ID.isEmpty()) {
            wide = entry.get();
        } else if (entry->Page == page) {
            m_pageScale = entry.get();
            break;
        }
    }
    if (!m_pageScale)
        m_pageScale = wide;
    OnScalesChanged();
}

// True when the scale in force is the wide one of a stored drawing with several pages.
// SetPageScale then adds an entry for the page, since changing the wide one would change other
// pages too.
bool CSorbelDwg::NeedsOwnPageScale() const
{
    return m_pageScale && GetPageCount() >= 2 && m_pageScale->ID.isEmpty() && !m_vals.ID.isEmpty();
}

// The list keeps ownership of the entry returned. When nothing matches, index becomes -1.
CRScaleDet* CSorbelDwg::FindDetScale(const QString& scaleId, int* index) const
{
    for (size_t i = 0; i < m_detScales.size(); ++i) {
        if (m_detScales[i]->ID == scaleId) {
            if (index)
                *index = int(i);
            return m_detScales[i].get();
        }
    }
    if (index)
        *index = -1;
    return nullptr;
}

// Matches by address, which also finds an entry that has no ID yet, as the undo step in
// AddDetScale needs.
CRScaleDet* CSorbelDwg::FindDetScaleByPtr(const CRScale* scale, int* index) const
{
    for (size_t i = 0; i < m_detScales.size(); ++i) {
        if (&m_detScales[i]->Scale == scale) {
            if (index)
                *index = int(i);
            return m_detScales[i].get();
        }
    }
    if (index)
        *index = -1;
    return nullptr;
}

// Compares only named scales on the same page. ignoreId lets UpdateDetScale leave out the entry
// being edited, which would otherwise be compared with its own old border.
int CSorbelDwg::CheckDetScaleOverlap(const QString& ignoreId, const RECT& rect, int page, QString* error) const
{
    for (const auto& entry : m_detScales) {
        if (entry->Page != page || entry->Desc.isEmpty() || entry->ID == ignoreId)
            continue;
        const RECT& e = entry->Rect;
        // Borders that just touch count as apart. The new rect may also enclose an existing one:
        // against an entry spanning 0 to 10 both ways, 0 to 20 passes but 5 to 15 is refused.
        const bool apart = e.left >= rect.right || rect.left >= e.right || e.top >= rect.bottom || rect.top >= e.bottom;
        const bool inside = e.left >= rect.left && e.right <= rect.right && e.top >= rect.top && e.bottom <= rect.bottom;
        if (!apart && !inside) {
            if (error)
                *error = Fmt("Border partially overlaps detail scale \"%s\"", entry->Desc);
            return 0;
        }
    }
    return 1;
}

// Changes the name only if another entry on the page has it. A second "Plan" becomes "Plan-02",
// and a clashing "Plan-05" becomes "Plan-06", or the next number that is free.
void CSorbelDwg::RenameDetScale(CRScaleDet& entry) const
{
    auto clashes = [&](const QString& desc) {
        for (const auto& other : m_detScales) {
            if (other.get() != &entry && other->Page == entry.Page && other->Desc == desc)
                return true;
        }
        return false;
    };
    if (!clashes(entry.Desc))
        return;
    QString base = entry.Desc;
    int n = 1;
    const qsizetype len = base.size();
    // An ending of a dash and two digits is taken as an earlier number and counted on from. The
    // length test makes sure some name is left before it.
    if (len > 3 && base[len - 3] == QLatin1Char('-') && base[len - 2].isDigit() && base[len - 1].isDigit()) {
        n = base.right(2).toInt();
        base.truncate(len - 3);
    }
    QString candidate;
    do {
        ++n;
        candidate = QString::asprintf("%s-%02d", base.toUtf8().constData(), n);
    } while (clashes(candidate));
    entry.Desc = candidate;
}

// Recomputes page scales and detail scales alike, as long as they belong to the page.
void CSorbelDwg::SetDetScalePerPixel(int page, double dpiX, double dpiY)
{
    for (const auto& entry : m_detScales) {
        if (entry->Page == page)
            entry->Scale.CalcPerPixel(dpiX, dpiY);
    }
    m_changes.All();
}

// Asks only when the resolutions differ. It matters because setting a scale here passes the
// horizontal resolution for both axes.
bool CSorbelDwg::ConfirmDpiMismatch() const
{
    const int x = GetDpiX();
    const int y = GetDpiY();
    if (x == y)
        return true;
    const QString text = QString::asprintf(
        "Drawing has different horizontal and vertical resolutions\n(%d Dpi vs %d Dpi).  THIS MAY CAUSE "
        "INACCURATE MEASUREMENTS!\nDo you still want to set the scale?",
        x, y);
    return RMessageBox(text, MB_YESNO) == IDYES;
}

void CSorbelDwg::OnScalesChanged()
{
    // The frames, and the labels whose quantities follow the scales.
    m_changes.All();
    // The redraw above happens in any case; the hook is held back while notification is off or the
    // drawing is a secondary one.
    if (!m_notify || m_secondary)
        return;
    if (const auto& hook = GetDwgHooks().scalesChanged)
        hook(*this);
}

// A negative page means the current one. An entry already in force is changed in place; otherwise
// a new one is added, and a stored drawing then writes it to the store.
void CSorbelDwg::SetPageScale(const CRScale& scale, int page)
{
    if (page < 0)
        page = GetImgPage();
    // Must be worked out before m_pageScale is replaced below, because the choice between update
    // and add depends on it.
    const bool isNew = !m_pageScale || NeedsOwnPageScale();
    if (isNew) {
        auto entry = std::make_unique<CRScaleDet>();
        entry->Page = page;
        entry->SetDwgID(m_vals.ID);
        entry->SetDwg(this);
        m_pageScale = entry.get();
        // Unnamed entries go to the front, ahead of the named ones that AddDetScale keeps sorted.
        // Moving the unique_ptr doesn't move the entry, so m_pageScale stays good.
        m_detScales.insert(m_detScales.begin(), std::move(entry));
    }
    const int dpi = GetDpiX();
    m_pageScale->Scale = scale;
    // The assignment replaced the whole scale, so its per-pixel values are worked out again for
    // this drawing's resolution.
    m_pageScale->Scale.CalcPerPixel(dpi, dpi);
    if (m_vals.ID.isEmpty()) {
        MarkModified();
    } else if (RDwgScaleStore* db = OpenScaleStore()) {
        QString error;
        // Before a new entry is added, the store is asked for a scale of this page. If another
        // user has set one, it replaces the one chosen here, so the page doesn't get two.
        CRScaleDet stored;
        if (!isNew) {
            if (db->UpdateDetailScale(*m_pageScale, error))
                RecheckDetailScales(false, true);
            else
                RMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        } else if (db->GetPageScale(m_vals.ID, page, &stored)) {
            *m_pageScale = stored;
            m_pageScale->Scale.CalcPerPixel(dpi, dpi);
            RMessageBox(QStringLiteral("Scale already set by another user"), MB_OK | MB_ICONINFORMATION);
        } else if (!db->SetNewScaleId(m_vals.ID, *m_pageScale) || !db->AddDetailScale(*m_pageScale, error)) {
            // SetNewScaleId gives no text of its own, so an empty error gets the general server
            // message.
            RMessageBox(error.isEmpty() ? RDoxStore::ServerNotResponding() : error, MB_OK | MB_ICONEXCLAMATION);
        }
    }
    OnScalesChanged();
}

// Stores a copy of entry in the list and returns it, or null if it is refused. With loading set,
// the entry skips the overlap check, the recheck and the writing of a new row. Otherwise it is put
// in the list, checked, and written to the store, and it is taken out again if either step fails.
CRScaleDet* CSorbelDwg::AddDetScale(const CRScaleDet& entry, QString* error, bool loading, bool resolveDups)
{
    size_t place = 0;
    RDwgScaleStore* db = m_vals.ID.isEmpty() ? nullptr : OpenScaleStore();
    if (!entry.Desc.isEmpty()) {
        for (size_t i = 0; i < m_detScales.size(); ++i) {
            const CRScaleDet& e = *m_detScales[i];
            // Keeps named entries in order without regard to case. An unnamed entry sorts before
            // any name, so adding "B" to an unnamed entry, "A" and "C" gives place 2.
            const int order = e.Desc.compare(entry.Desc, Qt::CaseInsensitive);
            if (!e.Desc.isEmpty() && e.Page == entry.Page && order == 0) {
                SetError(error, Fmt("Detail Scale \"%s\" already defined", e.Desc));
                return nullptr;
            }
            if (order <= 0)
                place = i + 1;
        }
        if (!loading && !CheckDetScaleOverlap(QString(), entry.Rect, entry.Page, error))
            return nullptr;
    } else if (loading && resolveDups && !entry.ID.isEmpty()) {
        // Two page scales with IDs for the same page can't both stay. If the listed one has the
        // lower number it goes, so 9 replaces 7; otherwise the entry being loaded is deleted from
        // the store and refused.
        for (size_t i = 0; i < m_detScales.size(); ++i) {
            CRScaleDet& other = *m_detScales[i];
            if (!other.Desc.isEmpty() || other.ID.isEmpty() || other.Page != entry.Page)
                continue;
            QString text;
            if (GetCompoundIdNumber(other.ID) < GetCompoundIdNumber(entry.ID)) {
                if (db)
                    db->DeleteDetailScale(other, text);
                // Cleared before the erase, which destroys the entry and would leave this pointer
                // dangling.
                if (m_pageScale == &other)
                    m_pageScale = nullptr;
                // The erase shifts the list and ends the life of other, so the loop must stop
                // here.
                m_detScales.erase(m_detScales.begin() + std::ptrdiff_t(i));
                break;
            }
            if (db)
                db->DeleteDetailScale(entry, text);
            SetError(error, text);
            return nullptr;
        }
    }
    auto owned = std::make_unique<CRScaleDet>(entry);
    CRScaleDet* copy = owned.get();
    copy->SetDwg(this);
    copy->SetDwgID(m_vals.ID);
    const int dpi = GetDpiX();
    copy->Scale.CalcPerPixel(dpi, dpi);
    m_detScales.insert(m_detScales.begin() + std::ptrdiff_t(place), std::move(owned));
    if (loading) {
        OnScalesChanged();
        return copy;
    }
    // Undoes the insertion after a failed check or store call. The search must find the entry,
    // since it was put in the list just above.
    auto drop = [&] {
        int index = -1;
        FindDetScaleByPtr(&copy->Scale, &index);
        if (m_pageScale == copy)
            m_pageScale = nullptr;
        // Measurements checked against it look again without it.
        std::unique_ptr<CRScaleDet> gone = std::move(m_detScales[size_t(index)]);
        // Only the empty slot is erased. The entry itself lives in gone until the lambda returns,
        // so it still exists during the recheck.
        m_detScales.erase(m_detScales.begin() + index);
        RecheckDetailScales(false, false);
        return nullptr;
    };
    // Tried with the entry already in the list and before the store is touched, so a refusal
    // leaves no row behind.
    if (!RecheckDetailScales(true, false))
        return drop();
    if (m_vals.ID.isEmpty()) {
        MarkModified();
    } else {
        QString text;
        // The ID must be assigned first, because the new row is written with it.
        if (!db || !db->SetNewScaleId(m_vals.ID, *copy) || !db->AddDetailScale(*copy, text)) {
            SetError(error, text.isEmpty() ? RDoxStore::ServerNotResponding() : text);
            return drop();
        }
    }
    RecheckDetailScales(false, true);
    OnScalesChanged();
    return copy;
}

// Overwrites the entry in place, so pointers to it, such as m_pageScale, stay good. A failed check
// or store call puts the old contents back.
int CSorbelDwg::UpdateDetScale(const CRScaleDet& edited, QString* error)
{
    CRScaleDet* entry = FindDetScale(edited.ID, nullptr);
    if (!entry) {
        SetError(error, Fmt("Detail scale \"%s\" not found", edited.Desc));
        return 0;
    }
    if (!edited.Desc.isEmpty() && !CheckDetScaleOverlap(edited.ID, edited.Rect, edited.Page, error))
        return 0;
    // A copy by value, as the entry itself is about to be overwritten.
    const CRScaleDet backup(*entry);
    const int dpi = GetDpiX();
    auto restore = [&] {
        *entry = backup;
        entry->Scale.CalcPerPixel(dpi, dpi);
        RecheckDetailScales(false, false);
        return 0;
    };
    *entry = edited;
    // The assignment took over the fields of edited, so the link to this drawing and the per-pixel
    // values are set again.
    entry->SetDwg(this);
    entry->Scale.CalcPerPixel(dpi, dpi);
    if (!RecheckDetailScales(true, false))
        return restore();
    if (m_vals.ID.isEmpty()) {
        MarkModified();
    } else {
        RDwgScaleStore* db = OpenScaleStore();
        QString text;
        if (!db || !db->UpdateDetailScale(*entry, text)) {
            SetError(error, text.isEmpty() ? RDoxStore::ServerNotResponding() : text);
            return restore();
        }
    }
    // Comes only after the store has accepted the change, unlike the first recheck, whose result
    // could still refuse it.
    RecheckDetailScales(false, true);
    OnScalesChanged();
    return 1;
}

// Returns 0 with the list unchanged if the ID isn't found or the store refuses.
int CSorbelDwg::DeleteDetScale(const QString& scaleId, QString* error)
{
    int index = -1;
    CRScaleDet* entry = FindDetScale(scaleId, &index);
    if (!entry) {
        SetError(error, Fmt("Detail scale \"%s\" not found", scaleId));
        return 0;
    }
    if (m_vals.ID.isEmpty()) {
        MarkModified();
    } else {
        // The stored row goes first: when it stays, so does the entry.
        RDwgScaleStore* db = OpenScaleStore();
        QString text;
        if (!db || !db->DeleteDetailScale(*entry, text)) {
            SetError(error, text.isEmpty() ? RDoxStore::ServerNotResponding() : text);
            return 0;
        }
    }
    // Taken out of the list but kept alive, so that its address can still be compared with
    // m_pageScale.
    std::unique_ptr<CRScaleDet> gone = std::move(m_detScales[size_t(index)]);
    m_detScales.erase(m_detScales.begin() + index);
    // Must follow the erase, or the deleted scale could be selected again.
    if (m_pageScale == gone.get())
        SelectPageScale(GetImgPage());
    RecheckDetailScales(false, true);
    // Released only after the recheck, which may need to move measurements off this scale.
    gone.reset();
    OnScalesChanged();
    return 1;
}
