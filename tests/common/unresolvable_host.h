// A host name that no resolver can answer and that never leaves the machine.
//
// Its first label is longer than the 63 characters a DNS label may hold, so the C library refuses
// to build the query and getaddrinfo fails at once: the tests of "cannot resolve" need no
// network and no name server, and ask none.
#pragma once

namespace quibrel::testing {

inline constexpr const char* kUnresolvableHost =
    "an-unresolvable-host-name-whose-first-label-is-over-the-dns-limit.invalid";

}  // namespace quibrel::testing
