#pragma once

#include <cstdint>

namespace print {

// A running sum pair of the lists, in cents.
struct SumPair {
  int64_t einnahme = 0;
  int64_t ausgabe = 0;

  int64_t diff() const { return einnahme - ausgabe; }
  bool isZero() const { return einnahme == 0 && ausgabe == 0; }
  void add(int64_t income, int64_t expense) {
    einnahme += income;
    ausgabe += expense;
  }
  void clear() { *this = SumPair{}; }
  bool operator==(const SumPair&) const = default;
};

}  // namespace print
