/*
 * Builds Huffman code lengths with a cap on code length, then turns those lengths into canonical
 * codes. BuildLengths runs a plain Huffman build over the frequencies. While the deepest leaf is
 * longer than maxBits, it halves every nonzero frequency, rounding up, and builds again, so skewed
 * counts flatten until the tree fits. MakeCode then assigns codes from the lengths alone: shortest
 * lengths first, and by symbol within one length.
 */
#include "tests/support/rarencoder/RarHuffman.h"

#include <algorithm>
#include <queue>

namespace rarenc {

namespace {

// Plain Huffman depths; 0 for unused symbols.
std::vector<std::uint8_t> Depths(const std::vector<std::uint64_t>& freq) {
  const std::size_t n = freq.size();
  std::vector<std::uint8_t> depth(n, 0);
  struct Node {
    std::uint64_t weight;
    int index;
  };
  auto cmp = [](const Node& a, const Node& b) { return a.weight > b.weight; };
  std::priority_queue<Node, std::vector<Node>, decltype(cmp)> heap(cmp);
  // parent is indexed by node id: ids 0 to leaves-1 are the leaves in symbol order, later ids are
  // merged nodes, and -1 marks a node with no parent (the root).
  std::vector<int> parent;
  for (std::size_t s = 0; s < n; ++s) {
    if (freq[s] > 0) {
      heap.push({freq[s], static_cast<int>(parent.size())});
      parent.push_back(-1);
    }
  }
  std::vector<std::size_t> leafSymbol;
  for (std::size_t s = 0; s < n; ++s) {
    if (freq[s] > 0) leafSymbol.push_back(s);
  }
  const std::size_t leaves = leafSymbol.size();
  // A lone symbol would get depth 0 from the parent walk below, so it is given a one-bit code
  // instead.
  if (leaves == 1) {
    depth[leafSymbol[0]] = 1;
    return depth;
  }
  while (heap.size() > 1) {
    const Node a = heap.top();
    heap.pop();
    const Node b = heap.top();
    heap.pop();
    const int id = static_cast<int>(parent.size());
    parent.push_back(-1);
    parent[a.index] = id;
    parent[b.index] = id;
    heap.push({a.weight + b.weight, id});
  }
  // A leaf's depth is the number of parent links up to the root. For example, with weights 1, 1
  // and 2, the two light leaves merge first and end at depth 2, and the heavy one at depth 1.
  for (std::size_t i = 0; i < leaves; ++i) {
    int d = 0;
    for (int p = static_cast<int>(i); parent[p] != -1; p = parent[p])
      ++d;
    depth[leafSymbol[i]] = static_cast<std::uint8_t>(d);
  }
  return depth;
}

}  // namespace

std::vector<std::uint8_t> BuildLengths(const std::vector<std::uint32_t>& freq,
                                       std::uint32_t maxBits) {
  std::vector<std::uint64_t> f(freq.begin(), freq.end());
  // With no used symbol, symbol 0 is given a count so that at least one symbol gets a length.
  if (std::all_of(f.begin(), f.end(), [](std::uint64_t v) { return v == 0; })) f[0] = 1;
  for (;;) {
    std::vector<std::uint8_t> depth = Depths(f);
    if (*std::max_element(depth.begin(), depth.end()) <= maxBits) return depth;
    // Rounding up keeps every used count at 1 or more ((1 + 1) / 2 = 1), so no symbol loses its
    // code between tries.
    for (auto& v : f) {
      if (v > 0) v = (v + 1) / 2;  // flatten and try again
    }
  }
}

HuffmanCode MakeCode(const std::vector<std::uint8_t>& lengths) {
  HuffmanCode code;
  code.lengths = lengths;
  code.codes.assign(lengths.size(), 0);
  std::uint32_t next = 0;
  // Lengths run up to 15, and next doubles after each length so that the next length's codes start
  // past every prefix used so far. For example, lengths {1, 2, 2} give codes 0, 10 and 11.
  for (std::uint32_t len = 1; len <= 15; ++len) {
    for (std::size_t s = 0; s < lengths.size(); ++s) {
      if (lengths[s] == len) code.codes[s] = next++;
    }
    next <<= 1;
  }
  return code;
}

}  // namespace rarenc
