// Small helpers the quantity worksheet window's source files share.
#pragma once

#include "foundation/MsgBox.h"
#include "stores/SbvProjDBMgr.h"

namespace itemtree {

inline constexpr char kDeleted[] = "Item has been deleted";

// The project database when it is open, else null.
inline CSbvProjDBMgr* Db()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    return db && db->IsOpen() ? db : nullptr;
}

inline void Say(const QString& text, QWidget* parent) { RMessageBox(text, MB_OK | MB_ICONEXCLAMATION, {}, parent); }

}  // namespace itemtree
