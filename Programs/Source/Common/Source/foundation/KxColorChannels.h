// The base of a colour class over its four-channel 16-bit record: the colour
// set whole, alpha, and the channels by index. First, Second and Third are the
// record's colour channels in index order (0 to 2); index 3 is alpha, and an
// index outside 0..3 reads 0 and writes nothing. The class adds no members, so
// the colour is its record.
#pragma once

#include <cstdint>

template <class Record, uint16_t Record::*First, uint16_t Record::*Second, uint16_t Record::*Third>
class KxColorChannels : public Record {
 public:
  void SetColor(uint16_t a, uint16_t first, uint16_t second, uint16_t third) {
    this->A = a;
    this->*First = first;
    this->*Second = second;
    this->*Third = third;
  }

  uint16_t GetChannelA() const { return this->A; }
  void SetChannelA(uint16_t value) { this->A = value; }

  uint16_t GetChannel(int index) const {
    return index >= 0 && index < 4 ? this->*kMembers[index] : uint16_t(0);
  }
  void SetChannel(int index, uint16_t value) {
    if (index >= 0 && index < 4) this->*kMembers[index] = value;
  }

 protected:
  KxColorChannels() : Record{0, 0, 0, 0} {}
  KxColorChannels(const Record& color) : Record(color) {}

 private:
  static constexpr uint16_t Record::*kMembers[4] = {First, Second, Third, &Record::A};
};
