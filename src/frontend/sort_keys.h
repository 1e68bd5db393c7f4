// The rows of the configuration window's sort-key list and the engine order they stand for.
//
// The engine's output order is a text of the letters C (channel), A (start) and O (stop); the
// list shows one row per letter: "Channel", "Start Time", "Stop Time". Pure functions; safe to
// call from anywhere.
#pragma once

#include <string>
#include <vector>

namespace quibrel {

// The rows for an order. An order that is not exactly three letters long gives the three rows
// in their default order; in a three-letter order a character other than C, A or O gives no row.
std::vector<std::string> SortKeyRows(const std::string& order);

// The order the rows spell: "C", "A" or "O" for each row whose text is exactly one of the three
// row texts, in row order; other rows add nothing.
std::string OrderOfSortKeyRows(const std::vector<std::string>& rows);

}  // namespace quibrel
