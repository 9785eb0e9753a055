// The clipboard's quantity record.
#include "model/qty/VrnoClipQty.h"

#include "model/qty/VrnoQty.h"

#include "foundation/ClipText.h"
#include "foundation/CsvClip.h"

#include <QClipboard>
#include <QGuiApplication>

#include <memory>

// The measurement's record is offered under the same name that CopyItemToClip writes and
// LoadFromClip asks for.
const QString& CVrnoClipQty::GetFormat() const { return GetVrnoClipQtyFormat(); }

QString CVrnoClipQty::MakeText(const CSbvDoxTko& tko)
{
    CVrnoQty record;
    record.FillFromTko(tko, m_store);
    return record.ToText();
}

void InstallVrnoClipQty(RVrnoQtyStore* store)
{
    // The static owner keeps the object alive after the return, because SetTkoClipQty is handed
    // only a bare pointer.
    static std::unique_ptr<CVrnoClipQty> qty;
    qty = std::make_unique<CVrnoClipQty>(store);
    SetTkoClipQty(qty.get());
}

void CopyItemToClip(const CSbvItemNode* item, const QString& text, const CRCsvClip* csv, RVrnoQtyStore* store)
{
    QClipboard* clipboard = qGuiApp ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard)
        return;
    // Cleared before the pieces are written, so a call with no text, item or table leaves the
    // clipboard empty.
    clipboard->clear();
    if (!text.isEmpty())
        SetClipboardText(text);
    if (item) {
        CVrnoQty record;
        record.FillFromItem(*item, store);
        AddClipboardData(GetVrnoClipQtyFormat(), GlobalAllocText(record.ToText()));
    }
    if (csv)
        csv->WriteClipboard();
}
