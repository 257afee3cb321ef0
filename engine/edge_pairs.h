// Closed surfaces: every directed edge a->b is matched by as many b->a.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

// A directed edge packed as (from << 16) | to.
inline std::uint32_t packEdge(std::uint16_t from, std::uint16_t to) { return (std::uint32_t{from} << 16) | to; }

// Sorts the edges and calls unmatched(edge) once for every distinct edge
// whose count differs from its reverse's count.
template <typename Unmatched>
void forEachUnmatchedEdge(std::vector<std::uint32_t>& edges, Unmatched unmatched) {
  std::sort(edges.begin(), edges.end());
  for (std::size_t i = 0; i < edges.size();) {
    std::size_t j = i;
    while (j < edges.size() && edges[j] == edges[i]) ++j;
    const std::uint32_t reverse = (edges[i] << 16) | (edges[i] >> 16);
    const auto range = std::equal_range(edges.begin(), edges.end(), reverse);
    if (static_cast<std::size_t>(range.second - range.first) != j - i) unmatched(edges[i]);
    i = j;
  }
}

}  // namespace engine
