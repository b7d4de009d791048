#pragma once

#include <cstdint>

namespace print {

// A running sum pair of the lists, in cents.
struct SumPair {
  int64_t income = 0;
  int64_t expense = 0;

  int64_t diff() const { return income - expense; }
  bool isZero() const { return income == 0 && expense == 0; }
  void add(int64_t in, int64_t out) {
    income += in;
    expense += out;
  }
  void clear() { *this = SumPair{}; }
  bool operator==(const SumPair&) const = default;
};

}  // namespace print
