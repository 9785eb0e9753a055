// The quantity record a stored measurement puts on the clipboard ("VeltranoClipQty"), filled
// through the project database the program opened.
#pragma once

#include "model/doxels/DoxClip.h"

class RVrnoQtyStore;

class CVrnoClipQty : public RTkoClipQty {
public:
    // The store is not owned; none fills the record from the measurement alone.
    explicit CVrnoClipQty(RVrnoQtyStore* store) : m_store(store) {}

    const QString& GetFormat() const override;
    QString MakeText(const CSbvDoxTko& tko) override;

private:
    RVrnoQtyStore* m_store;
};

// Hands the measurements the record filled through the store (not owned); called once at
// start-up.
void InstallVrnoClipQty(RVrnoQtyStore* store);

class CRCsvClip;
class CSbvItemNode;

// Replaces the clipboard's contents with the plain text (when not empty), the item's record
// (when an item is given, its project texts through the store, not owned) and the CSV table
// (when given), in that order.
void CopyItemToClip(const CSbvItemNode* item, const QString& text, const CRCsvClip* csv, RVrnoQtyStore* store);
