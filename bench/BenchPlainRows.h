// The plain side of the benchmarks over a project database: every column of every doxel row
// read with SQLite alone.
#pragma once

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

#include <cstddef>
#include <limits>

namespace bench {

// The bytes of every column of the doxel rows whose row number lies in [firstRow, lastRow]
// (every row by default) of the database file.
inline size_t PlainDoxelRowRead(const QString& path, sqlite3_int64 firstRow = 0,
                                sqlite3_int64 lastRow = std::numeric_limits<sqlite3_int64>::max())
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM \"t_Doxels\" WHERE id BETWEEN ?1 AND ?2", -1, &stmt, nullptr);
    sqlite3_bind_int64(stmt, 1, firstRow);
    sqlite3_bind_int64(stmt, 2, lastRow);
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

// The highest row number of the doxel table of the database file (0 when empty).
inline sqlite3_int64 LastDoxelRow(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT coalesce(max(id), 0) FROM \"t_Doxels\"", -1, &stmt, nullptr);
    const sqlite3_int64 last = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return last;
}

}  // namespace bench
