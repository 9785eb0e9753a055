// Helpers shared by the stream tests: a sample object tree and a flat dump of any reader.
#pragma once

#include "foundation/Strm.h"

#include <string>
#include <vector>

// Writes the sample tree used by the round-trip tests.
void WriteSampleTree(CRStrmOut& out);

// Every item a reader delivers, one text each: "{Name" for an object start, "}" for its end,
// "Name=<kind>:<value>" for a property. Stops at the end of the stream or a failed read.
std::vector<std::string> DumpStream(CRStrmIn& in);
