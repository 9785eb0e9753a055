// List boxes of bid codes: entries "code - description" that point at the caller's bid codes,
// which the caller keeps alive as long as the list.
#pragma once

#include "foundation/BidCode.h"

class QListWidget;

// The new entry's row, or -1.
int AddBidCodeToList(const CRBidCode& code, QListWidget* list);
// Empties the list; with withNone adds " <none>" first, which stands for no bid code.
void FillBidCodeList(const CRBidCodeArray& codes, QListWidget* list, bool withNone);
// The selected entry's bid code; null for no selection and for " <none>". The row goes to
// index when there is a selection.
const CRBidCode* GetSelBidCode(const QListWidget* list, int* index = nullptr);
