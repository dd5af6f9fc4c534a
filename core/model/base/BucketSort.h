#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace nivlet {

// Room for a bucket sort: kept by a caller that sorts many lists, so that it allocates once.
template <typename T, typename List = std::vector<T>> struct BucketScratch {
    std::vector<size_t> offsets;
    List spread;
};

// Sorts a long list whose keys fall in a known range in about linear time: the items are spread into buckets by a
// number that never decreases along `less` (the whole minute of a start, say), which keeps their order, and then
// each bucket's few items are sorted on their own when they are not in order already. The result is what std::sort
// gives with `less`.
// `bucketOf` must give a number below `buckets` for every item.
template <typename List, typename BucketOf, typename Less, typename Scratch>
void bucketSort(List& items, size_t buckets, const BucketOf& bucketOf, const Less& less, Scratch& scratch)
{
    auto& offsets = scratch.offsets; // where each bucket's items begin, then where they end
    offsets.assign(buckets + 1, 0);
    for (const auto& item : std::as_const(items)) {
        ++offsets[size_t(bucketOf(item)) + 1];
    }
    for (size_t i = 1; i < offsets.size(); ++i) {
        offsets[i] += offsets[i - 1];
    }
    auto& spread = scratch.spread;
    spread.resize(items.size());
    auto* out = spread.data();
    for (const auto& item : std::as_const(items)) {
        out[offsets[size_t(bucketOf(item))]++] = item;
    }
    size_t begin = 0;
    for (size_t bucket = 0; bucket < buckets; ++bucket) {
        const size_t end = offsets[bucket];
        if (end - begin > 1 && !std::is_sorted(out + begin, out + end, less)) {
            std::sort(out + begin, out + end, less);
        }
        begin = end;
    }
    items.swap(spread);
}

} // namespace nivlet
