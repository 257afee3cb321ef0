/*
 * Keeps a copy of each recorded index list with facts worked out once: the vertices it uses,
 * whether they run from 0 without gaps, and whether its surface is closed. record builds an entry
 * aside, then moves it into one of at most kMaxLists slots. find goes by address and primitive
 * type alone, so matches is what tells whether the indices there have changed since.
 */
#include "submitted_lists.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "edge_pairs.h"
#include "transform.h"

namespace engine {
namespace {

// Collects the directed edges of all triangles and looks for one without its reverse. An empty
// list counts as open.
bool isClosed(const std::uint16_t* indices, std::uint32_t triangleCount, std::int32_t primType) {
  if (triangleCount == 0) return false;
  std::vector<std::uint32_t> edges;
  edges.reserve(std::size_t{triangleCount} * 3);
  for (std::uint32_t t = 0; t < triangleCount; ++t) {
    std::uint16_t c[3];
    triangleCorners(primType, indices, t, c);
    for (int k = 0; k < 3; ++k) {
      const std::uint16_t a = c[k], b = c[(k + 1) % 3];
      if (a != b) edges.push_back(packEdge(a, b));  // a x a vanishes anyway
    }
  }
  bool closed = true;
  forEachUnmatchedEdge(edges, [&](std::uint32_t) { closed = false; });
  return closed;
}

}  // namespace

bool SubmittedList::matches(const std::uint16_t* list, std::uint32_t triangles) const {
  std::uint64_t count = 0;
  // The count is checked against the copy's size before memcmp, so the comparison never runs past
  // the copy.
  return list == indices && triangles == triangleCount && listIndexCount(primType, triangles, &count) &&
         count == copy.size() && (count == 0 || std::memcmp(list, copy.data(), count * 2) == 0);
}

bool SubmittedLists::record(const std::uint16_t* indices, std::uint32_t triangleCount,
                            std::int32_t primType) {
  std::uint64_t count = 0;
  if (indices == nullptr || !listIndexCount(primType, triangleCount, &count)) return false;
  // A list submitted again replaces its old record, which is dropped first
  // so that a failure below leaves none rather than a stale one.
  SubmittedList* slot = nullptr;
  for (SubmittedList& old : lists_) {
    if (old.indices == indices && old.primType == primType) {
      old.indices = nullptr;
      slot = &old;
    }
  }
  SubmittedList list;
  list.indices = indices;
  list.primType = primType;
  try {
    std::vector<bool> seen(65536, false);
    std::size_t unique = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
      if (!seen[indices[i]]) {
        seen[indices[i]] = true;
        ++unique;
      }
    }
    list.used.reserve(unique);
    for (std::uint32_t v = 0; v < 65536 && list.used.size() < unique; ++v) {
      if (seen[v]) list.used.push_back(static_cast<std::uint16_t>(v));
    }
    // used is ascending without repeats, so its last value shows any gap: {0, 1, 2} gives 2 + 1 ==
    // 3, dense; {0, 2} gives 3 against 2, not dense.
    list.dense = list.used.empty() || list.used.back() + 1u == list.used.size();
    list.triangleCount = triangleCount;
    list.copy.assign(indices, indices + count);
    list.closed = isClosed(indices, triangleCount, primType);
    if (slot != nullptr) {
      *slot = std::move(list);
    } else if (lists_.size() < kMaxLists) {
      lists_.push_back(std::move(list));
    } else {
      // Slots are reused in turn. A list submitted again keeps its slot, and so its place in that
      // turn.
      lists_[next_] = std::move(list);
      next_ = (next_ + 1) % kMaxLists;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

const SubmittedList* SubmittedLists::find(const std::uint16_t* indices, std::int32_t primType) const {
  for (const SubmittedList& l : lists_) {
    // Points into lists_, so a later record may overwrite or move the entry.
    if (l.indices == indices && l.primType == primType) return &l;
  }
  return nullptr;
}

}  // namespace engine
