// Compound record IDs of the project database: "<project>.<number>".
#pragma once

#include <QString>

bool HasIdSeparator(const QString& text);
void SplitCompoundId(const QString& id, QString* before, QString* after);
long GetCompoundIdNumber(const QString& id);
bool IsSameOrChildId(const QString& ownerId, const QString& id);
// The project part of a record ID (the whole ID without a separator).
QString ProjIdOf(const QString& id);

// Deepest item tree or label tree the walks follow: corrupt or imported data with a cycle in
// its container chain ends there.
constexpr int kMaxTreeDepth = 256;
