// String search and range copy with 1-based positions, as the listing parsers count them.
//
// A search that finds nothing gives -1; a range that reaches past the text is clipped to it.
// The functions view their texts, return copies and keep no state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quibrel {

// Position of the first occurrence of Pattern in S at or after Start, or -1. A Start below 1
// raises Exception "Cannot start string search from %d".
int32_t PosFrom(std::string_view S, std::string_view Pattern, int32_t Start);
int32_t PosFirst(std::string_view S, std::string_view Pattern);
// The characters of S from First to Last, both included; empty when Last < First.
std::string CopyRange(std::string_view S, int32_t First, int32_t Last);

}  // namespace quibrel
