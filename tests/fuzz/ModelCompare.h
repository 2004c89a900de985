// Exact comparison of two documents, as the round-trip fuzzer needs it: the same layers and object trees,
// every number equal to the last bit, the same names, attributes, styles, selection states, effects with
// their parameters and results, and the same kept file keys. Handles and the counters derived from the
// tree are not compared: a document read again has handles of its own.
#pragma once

#include "Document.h"

#include <string>

namespace fuzzcompare {

// The first difference, as "where: what", or "" when the documents are the same.
std::string firstDifference(const minihost::Document& a, const minihost::Document& b);

} // namespace fuzzcompare
