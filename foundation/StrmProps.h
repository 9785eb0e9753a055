// Helpers of record readers and writers: the properties of an object by a keyword table, and
// 64-bit numbers (times past 2038), written as decimal text since the stream's integers are 32
// bits wide.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class CRStrmIn;
class CRStrmOut;
struct RKwdEntry;

// Reads the items of the object the reader is in up to its end, handing each property's id in
// the table to take; nested objects are skipped. False when a property or object was not in
// the table.
bool ReadPropsOf(CRStrmIn& in, const RKwdEntry* table, const std::function<void(int id)>& take);

void WriteInt64(CRStrmOut& out, const QString& name, std::int64_t value);
// The current item's value: a text's leading decimal number, a number rounded; 0 otherwise.
std::int64_t GetInt64(CRStrmIn& in);
