// The plain side of the benchmarks over a project database: every column of every doxel row
// read with SQLite alone.
#pragma once

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

#include <cstddef>

namespace bench {

// The bytes of every column of every row of the doxel table of the database file.
inline size_t PlainDoxelRowRead(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM \"t_Doxels\"", -1, &stmt, nullptr);
    size_t bytes = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const int columns = sqlite3_column_count(stmt);
        for (int c = 0; c < columns; ++c) {
            const void* data = sqlite3_column_blob(stmt, c);
            const int n = sqlite3_column_bytes(stmt, c);
            if (data && n > 0)
                bytes += QByteArray(static_cast<const char*>(data), n).size();
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return bytes;
}

}  // namespace bench
