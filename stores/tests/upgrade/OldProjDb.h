// A project database of version 0008 made in code, for the cases that upgrade one.
#pragma once

#include <QString>

#include <optional>

struct ROldProjItems {
    QString number;   // item "01" of project 5, the number 7
    QString formula;  // item "02", "Up.{01} * 2"
};

// Makes the project database at the path (a fresh file, or an empty current one) with project 5
// and its two items, then writes it back in the layout of version 0008, which has no item-usage
// table; the items' IDs, none when a step failed. No manager may be open on the file.
std::optional<ROldProjItems> MakeVersion8ProjDb(const QString& path);
