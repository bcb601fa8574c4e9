// The channels of a four-channel 16-bit colour record by index, as a table of
// its members in index order; an index outside 0..3 reads 0 and writes nothing.
#pragma once

#include <cstdint>

template <class Record>
struct KxColorChannels {
  uint16_t Record::*members[4];

  uint16_t Get(const Record& color, int index) const {
    return index >= 0 && index < 4 ? color.*members[index] : uint16_t(0);
  }
  void Set(Record& color, int index, uint16_t value) const {
    if (index >= 0 && index < 4) color.*members[index] = value;
  }
};
