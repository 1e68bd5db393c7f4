/*
 * Translates between order letters and list rows through one table, whose own sequence C, A, O is
 * also the default order.
 */
#include "frontend/sort_keys.h"

namespace quibrel {

namespace {

struct SortKey {
  char letter;
  const char* row;
};

constexpr SortKey kSortKeys[] = {{'C', "Channel"}, {'A', "Start Time"}, {'O', "Stop Time"}};

}  // namespace

std::vector<std::string> SortKeyRows(const std::string& order) {
  std::vector<std::string> rows;
  if (order.size() != 3) {
    for (const SortKey& key : kSortKeys) rows.emplace_back(key.row);
    return rows;
  }
  for (const char letter : order) {
    for (const SortKey& key : kSortKeys) {
      // Repeated letters repeat their row and unknown ones vanish: "OCO" gives Stop Time, Channel,
      // Stop Time, while "OXA" gives only Stop Time, Start Time.
      if (key.letter == letter) rows.emplace_back(key.row);
    }
  }
  return rows;
}

std::string OrderOfSortKeyRows(const std::vector<std::string>& rows) {
  std::string order;
  for (const std::string& row : rows) {
    for (const SortKey& key : kSortKeys) {
      if (row == key.row) order += key.letter;
    }
  }
  return order;
}

}  // namespace quibrel
