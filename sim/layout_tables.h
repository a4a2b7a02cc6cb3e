// The C tables every Layout of the test host answers with alike (their entries find the Layout
// they answer for themselves).
#pragma once

#include <utility>
#include <vector>

namespace sim {

// Service name and table, for each of the shared Layout tables.
const std::vector<std::pair<const char *, void *>> &layoutTables();

} // namespace sim
