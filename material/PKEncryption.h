// Whole-file enciphering of packed manuscripts and material packages with the
// program's own 64-bit block cipher.
//
// Blocks of 8 bytes are enciphered in place, each on its own (no chaining).
// The key is 128 bits made from a key text of up to 32 characters, one 4-bit
// value per character ('0'-'9', 'A'-'F' and 'a'-'f' as hexadecimal digits,
// any other character its low 4 bits; characters 2i and 2i+1 are the high and
// low halves of key byte i; missing characters leave zeros).
//
// The expanded key belongs to the object, so operations on separate objects
// may run on separate threads at the same time. An object is made on a
// worker's stack for one file operation; the caller may set a progress bar
// (sent the progress bar's own messages) and an abort poll, read between
// chunks of 51,200 bytes.
//
// Layouts: the plain layout is the input padded with zeros to a multiple of 8
// and enciphered; the key-text layout starts with the i32 length L (1..29) of
// the key text and the text, then the enciphered data. Deciphering keeps the
// padding. File errors are KxException; the caller deletes a partial output.
#pragma once

#include <cstdint>

class IKxAbort;
class KxFile;
class KxFilePath;
class KxString;
class KxWControl;

namespace PKTOOL {

class PKEncryption {
 public:
  static constexpr int kKeyBytes = 16;
  static constexpr int kRounds = 64;
  // 8 input whitening words, 4 words for each round, 8 output whitening words.
  static constexpr int kScheduleWords = 8 + 4 * kRounds + 8;
  static constexpr uint32_t kChunkBytes = 51200;
  static constexpr int kMaxHeaderKeyText = 29;

  PKEncryption();
  virtual ~PKEncryption();
  PKEncryption(const PKEncryption&) = delete;
  PKEncryption& operator=(const PKEncryption&) = delete;

  // True when complete, false when cancelled.
  bool EncryptFile(const char* keyText, const KxFilePath& output, const KxFilePath& input);
  bool DecryptFile(const char* keyText, const KxFilePath& output, const KxFilePath& input);
  bool EncryptFileWithKeyText(const char* keyText, const KxFilePath& output, const KxFilePath& input);
  // False without creating the output when the stored key text's length is
  // outside 1..29 or the file ends inside the header; otherwise true, also
  // when a cancel stopped it early (the caller sees the cancel through the
  // same abort object).
  bool DecryptFileWithKeyText(const KxFilePath& output, const KxFilePath& input);

  void SetKeyText(const char* text);
  // encipher non-zero: the enciphering schedule, else the deciphering one.
  void ExpandKey(int encipher);
  // in and out may be the same 8 bytes.
  void ProcessBlock(const uint8_t* in, uint8_t* out) const;
  // Processes the input from its current position to its end, starting the
  // progress count at start; false when cancelled.
  bool ProcessFile(KxFile& output, KxFile& input, uint64_t start);

  const uint8_t* Key() const { return m_key; }

  KxWControl* m_pProgress = nullptr;  // not owned
  IKxAbort* m_pAbort = nullptr;       // not owned

 private:
  bool Run(const char* keyText, int encipher, const KxFilePath& output, const KxFilePath& input,
           bool withHeader);
  void Progress(unsigned message, uintptr_t wParam, intptr_t lParam) const;

  uint8_t m_key[kKeyBytes] = {};
  uint32_t m_schedule[kScheduleWords] = {};
};

// A fresh pass phrase for one transfer: 32 lower-case hexadecimal digits (a
// whole 128-bit key) from the system's random source.
void MakeTransferPhrase(KxString& out);

}  // namespace PKTOOL
