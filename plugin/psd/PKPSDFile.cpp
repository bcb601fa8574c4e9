/*
 * Parses a layered Photoshop document and decodes its pixels into working images. ReadHeader comes
 * first, then IsSupported, then ReadLayerAndMaskInfo, because the layer bounds are checked against
 * the image size from the header. That last call fills m_layers and notes where the channel data
 * and the merged image begin, and ReadLayerImage later seeks by those positions. Pixels pass from
 * raw, PackBits or ZIP bytes through a row of samples into the image, one channel at a time.
 * Lengths are compared with the bytes left before they are used, and a mismatch ends the read by
 * an exception.
 */
#include "PKPSDFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "KxArchive.h"
#include "KxVOffscreen.h"
#include "PKDoItemMulti.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzAbort.h"
#include "win32/codepage.h"
#include "kxPictureLimit.h"

namespace PKTOOL {

int PKPSDFile::s_merge = 0;
int PKPSDFile::s_whiteTransparent = 0;
int PKPSDFile::s_sharedParameters = 0;

namespace {

// Puts the first character in the highest byte, so Tag("8BPS") is 0x38425053. It equals a value
// from U32 only while the archive delivers the first byte of the file as the most significant one.
constexpr uint32_t Tag(const char (&s)[5]) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
         uint32_t(uint8_t(s[3]));
}

// The largest image side a version 1 file may have; a layer may reach this
// far beyond the image on each side.
constexpr int32_t kMaxSide = 30000;

// Does not return, so code after a failed check may rely on the condition. Buffers in the readers
// are vectors, which are released as the exception passes.
[[noreturn]] void Malformed() { kxThrowError(KXERR_FILE_FORMAT); }

// Gives 0 instead of a wrapped, huge number when the position lies past the end.
uint32_t Remaining(const KxArchive& ar) {
  const uint32_t length = ar.GetLength(), position = ar.GetPosition();
  return position <= length ? length - position : 0;
}

// The count is 64 bits wide so that a caller's product or sum arrives here without wrapping.
void Need(const KxArchive& ar, uint64_t count) {
  if (count > Remaining(ar)) Malformed();
}

// Seeks to an absolute position the file holds.
void SeekTo(KxArchive& ar, uint64_t position) {
  if (position > ar.GetLength()) Malformed();
  ar.Seek(static_cast<int>(static_cast<uint32_t>(position)), 0);
}

// The sum is formed in 64 bits: a length near 4 GB from the file fails the check in SeekTo instead
// of wrapping to a small position.
void Skip(KxArchive& ar, uint64_t count) { SeekTo(ar, uint64_t(ar.GetPosition()) + count); }

// This and the next four readers do not check the bytes left; callers do so beforehand, with Need
// or against the end of the enclosing block.
uint8_t U8(KxArchive& ar) {
  unsigned char v = 0;
  ar >> v;
  return v;
}
uint16_t U16(KxArchive& ar) {
  unsigned short v = 0;
  ar >> v;
  return v;
}
int16_t I16(KxArchive& ar) {
  short v = 0;
  ar >> v;
  return v;
}
uint32_t U32(KxArchive& ar) {
  unsigned int v = 0;
  ar >> v;
  return v;
}
int32_t I32(KxArchive& ar) {
  int v = 0;
  ar >> v;
  return v;
}

// Turns the user's abort into an exception, so the pixel loops need no return code for it. An
// image being filled is then left partly written.
void PollAbort(int extended) {
  if (extended ? qzAbortEx() : qzAbort()) kxThrowError(KXERR_USER_ABORT);
}

// UTF-16 units to the ANSI code page, cut to 255 bytes without splitting a
// double-byte character.
void UnicodeToName(const std::vector<uint16_t>& units, char (&name)[256]) {
  std::string utf8;
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t c = units[i];
    // Joins a surrogate pair into one character: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600, and the second unit is passed over.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      // A surrogate without its partner has no valid UTF-8 form.
      c = '?';
    }
    if (c < 0x80) {
      utf8 += char(c);
    } else if (c < 0x800) {
      utf8 += char(0xC0 | (c >> 6));
      utf8 += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      utf8 += char(0xE0 | (c >> 12));
      utf8 += char(0x80 | ((c >> 6) & 0x3F));
      utf8 += char(0x80 | (c & 0x3F));
    } else {
      utf8 += char(0xF0 | (c >> 18));
      utf8 += char(0x80 | ((c >> 12) & 0x3F));
      utf8 += char(0x80 | ((c >> 6) & 0x3F));
      utf8 += char(0x80 | (c & 0x3F));
    }
  }
  const std::string ansi = pkUtf8ToAnsi(utf8);
  size_t n = 0;
  while (n < ansi.size()) {
    // Walks whole characters from the start, since a trail byte cannot be told from a single byte
    // when seen alone. With 254 bytes taken, a double-byte character no longer fits and the name
    // ends at 254. A lead byte at the very end of the text is dropped too.
    const size_t step = IsDBCSLeadByte(BYTE(ansi[n])) ? 2 : 1;
    if (n + step > 255 || n + step > ansi.size()) break;
    n += step;
  }
  std::memcpy(name, ansi.data(), n);
  // n is at most 255, so the terminator stays inside the array.
  name[n] = 0;
}

// Keys are four characters long; the blank in "hue " belongs to the key.
int IsAdjustmentKey(uint32_t key) {
  static constexpr uint32_t kKeys[] = {Tag("levl"), Tag("curv"), Tag("brit"), Tag("blnc"), Tag("hue "),
                                       Tag("hue2"), Tag("selc"), Tag("thrs"), Tag("nvrt"), Tag("post")};
  return std::find(std::begin(kKeys), std::end(kKeys), key) != std::end(kKeys) ? 1 : 0;
}

// Writes one byte of a channel into the working image at the cursor.
void PutSample(KxVOffscreen* image, int target, uint8_t v) {
  // Reads the pixel, replaces one component and writes it back, so the channels of a layer may
  // come in any order. It also means that components no channel supplies keep what the image held
  // before.
  uint32_t c = image->Get32BitColor();
  switch (target) {
    case PKPSDFile::kTargetAlpha:
      c = (c & 0x00FFFFFFu) | (uint32_t(v) << 24);
      break;
    case PKPSDFile::kTargetRed:
      // Grey and red share the target value 1, and the image depth tells them apart. In a 16-bit
      // image the sample goes to all three colour bytes, 0x80 giving 0x808080; otherwise it
      // replaces the low byte, which is red. Alpha is kept in both cases.
      c = image->GetBitCount() == 16 ? (c & 0xFF000000u) | (uint32_t(v) * 0x010101u) : (c & 0xFFFFFF00u) | v;
      break;
    case PKPSDFile::kTargetGreen:
      c = (c & 0xFFFF00FFu) | (uint32_t(v) << 8);
      break;
    case PKPSDFile::kTargetBlue:
      c = (c & 0xFF00FFFFu) | (uint32_t(v) << 16);
      break;
    default:
      return;
  }
  image->Set32BitColor(c);
}

// Undoes the ZIP-with-prediction filter of one row: each sample holds its
// difference to the one before it (16-bit samples big-endian).
void Unpredict(uint8_t* row, uint32_t samples, int bytesPerSample) {
  // Rows are restored from left to right because each sample needs its already restored neighbour.
  // The sum is taken over the whole 16 bits so that a carry reaches the high byte: 00FF followed
  // by the difference 0002 gives 0101.
  if (bytesPerSample == 2) {
    for (uint32_t i = 1; i < samples; ++i) {
      const uint16_t prev = uint16_t((row[2 * i - 2] << 8) | row[2 * i - 1]);
      const uint16_t cur = uint16_t(((row[2 * i] << 8) | row[2 * i + 1]) + prev);
      row[2 * i] = uint8_t(cur >> 8);
      row[2 * i + 1] = uint8_t(cur);
    }
  } else {
    // The sum wraps at 256 by design: 10, 5, 255 becomes 10, 15, 14.
    for (uint32_t i = 1; i < samples; ++i) row[i] = uint8_t(row[i] + row[i - 1]);
  }
}

// Inflates a ZIP channel into exactly want bytes; anything else is a bad file.
std::vector<uint8_t> Inflate(const uint8_t* data, uint32_t size, uint64_t want) {
  // Keeps the size within what zlib's avail_out and a vector of a 32-bit program can express.
  if (want > 0x7FFFFFFFu) Malformed();
  std::vector<uint8_t> out(size_t(want), 0);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) kxThrowError(KXERR_OUT_OF_MEMORY);
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = size;
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  const int result = inflate(&z, Z_FINISH);
  const uLong produced = z.total_out;
  // Released before the check below, which may throw.
  inflateEnd(&z);
  // Z_BUF_ERROR is accepted because zlib reports it when the output is full before the stream
  // ends, as when a merged image carries more channels than were asked for. The byte count then
  // decides: a stream that stops short still fails.
  if ((result != Z_STREAM_END && result != Z_BUF_ERROR && result != Z_OK) || produced != want) Malformed();
  return out;
}

}  // namespace

// Ids from 0 up are colour or extra channels and -1 is transparency; masks have ids below -1 and
// are left out.
int PKPSDFile::LayerRecord::ColourChannelCount() const {
  int n = 0;
  for (int i = 0; i < channelCount; ++i)
    if (channels[i].id >= -1) ++n;
  return n;
}

PKPSDFile::PKPSDFile(PKPageDocument* page) : m_page(page) {}

// An undo item still held here was not handed over. Whoever passes it on must clear the pointer,
// or it would be deleted twice.
PKPSDFile::~PKPSDFile() { delete m_pendingUndo; }

// ---- Header and sections ----------------------------------------------------

void PKPSDFile::ReadHeader(KxArchive& ar) {
  ar.Seek(0, 0);
  // 26 is the sum of the fields read below: 4 + 2 + 6 + 2 + 4 + 4 + 2 + 2.
  Need(ar, 26);
  m_signature = U32(ar);
  m_version = I16(ar);
  ar.Read(m_reserved, sizeof m_reserved);
  m_channels = I16(ar);
  m_rows = I32(ar);
  m_columns = I32(ar);
  m_depth = I16(ar);
  m_colorMode = I16(ar);
  // Only the signature is judged here. The other fields may hold anything until IsSupported has
  // accepted them.
  if (m_signature != Tag("8BPS")) Malformed();
}

int PKPSDFile::IsSupported() const {
  if (m_version != 1) return 0;  // the large-document variant has wider lengths
  if (m_rows < 1 || m_rows > kMaxSide || m_columns < 1 || m_columns > kMaxSide) return 0;
  if (m_channels < 1 || m_channels > 56) return 0;
  switch (m_colorMode) {
    case kModeBitmap:
      return m_depth == 1;
    case kModeGrey:
    case kModeRGB:
      return m_depth == 8 || m_depth == 16;
    default:
      return 0;
  }
}

void PKPSDFile::ReadLayerAndMaskInfo(KxArchive& ar) {
  SeekTo(ar, 26);
  Need(ar, 4);
  // The length is read before Skip takes the current position, so the skip starts behind the
  // length field.
  Skip(ar, U32(ar));  // colour mode data
  Need(ar, 4);
  const uint32_t resources = U32(ar);
  Need(ar, resources);
  // The end is kept because ReadResources may stop a few bytes early, when too little is left for
  // another resource.
  const uint32_t resourcesEnd = ar.GetPosition() + resources;
  ReadResources(ar, resources);
  SeekTo(ar, resourcesEnd);

  // Cleared so that a second call does not add to the records of the first.
  m_layers.clear();
  m_channelDataPosition = m_channelDataEnd = 0;
  Need(ar, 4);
  const uint32_t section = U32(ar);
  Need(ar, section);
  const uint32_t sectionEnd = ar.GetPosition() + section;
  // The merged image follows the layer section directly, even when that section is empty.
  m_imageDataPosition = sectionEnd;
  m_hasLayerSection = section > 0 ? 1 : 0;
  m_firstAlphaIsTransparency = 0;
  if (section >= 4) {
    const uint32_t info = U32(ar);
    if (info > sectionEnd - ar.GetPosition()) Malformed();
    const uint32_t infoEnd = ar.GetPosition() + info;
    if (info >= 2) {
      int count = I16(ar);
      // The sign is a flag and the magnitude is the count: -3 means three layers, with the first
      // alpha channel of the merged image holding its transparency.
      if (count < 0) {
        count = -count;
        m_firstAlphaIsTransparency = 1;
      }
      // Each record takes at least 34 bytes; a count the section cannot hold is a bad file.
      if (uint64_t(count) * 34 > infoEnd - ar.GetPosition()) Malformed();
      // The reservation is capped, so a large count in the file does not by itself claim memory.
      m_layers.reserve(size_t(std::min(count, int(kMaxLayers))));
      for (int i = 0; i < count; ++i) {
        LayerRecord record;
        ReadLayerRecord(ar, record, infoEnd);
        // Records beyond kMaxLayers are still parsed, though not kept: the channel data begin only
        // after the last record, and the position taken below depends on that.
        if (i < kMaxLayers) m_layers.push_back(record);
      }
    }
    // Without a layer information block both positions stay 0; with an empty one they are equal,
    // so no channel data fit between them.
    m_channelDataPosition = ar.GetPosition();
    m_channelDataEnd = infoEnd;
  }
}

void PKPSDFile::ReadResources(KxArchive& ar, uint32_t length) {
  const uint32_t end = ar.GetPosition() + length;
  // 12 bytes is the smallest resource: signature 4, id 2, an empty padded name 2, size 4. The
  // unsigned difference cannot wrap, because the seek at the end of the loop never goes past end.
  while (end - ar.GetPosition() >= 12) {
    Skip(ar, 4);  // signature
    const uint16_t id = U16(ar);
    const uint32_t nameLength = U8(ar);
    // The length byte and the name take an even number of bytes.
    const uint32_t nameField = ((nameLength + 2) & ~1u) - 1;
    // nameField leaves out the length byte already read: a name of 3 gives 3 and one of 4 gives 5,
    // so that 4 or 6 bytes are used in all.
    if (uint64_t(nameField) + 4 > end - ar.GetPosition()) Malformed();
    Skip(ar, nameField);
    const uint32_t size = U32(ar);
    // Rounded up to even in 64 bits, as a size of 0xFFFFFFFF would wrap to 0 in 32.
    const uint64_t padded = (uint64_t(size) + 1) & ~uint64_t(1);
    const uint32_t dataStart = ar.GetPosition();
    if (size > end - dataStart) Malformed();
    if (id == 1005 && size >= 16) {
      m_hResolution = I32(ar);
      m_hResolutionUnit = I16(ar);
      m_widthUnit = I16(ar);
      m_vResolution = I32(ar);
      m_vResolutionUnit = I16(ar);
      m_heightUnit = I16(ar);
    }
    // The pad byte of the last resource may be missing.
    SeekTo(ar, std::min<uint64_t>(dataStart + padded, end));
  }
}

void PKPSDFile::ReadLayerRecord(KxArchive& ar, LayerRecord& record, uint32_t end) {
  // The difference is unsigned, so the position must never pass end; each group of reads below is
  // checked first for that reason.
  auto left = [&] { return uint64_t(end) - ar.GetPosition(); };
  if (left() < 18) Malformed();
  record.top = I32(ar);
  record.left = I32(ar);
  record.bottom = I32(ar);
  record.right = I32(ar);
  record.channelCount = I16(ar);
  // A layer lies within the image widened by its largest side on each side.
  if (record.bottom < record.top || record.right < record.left || record.top < -kMaxSide ||
      record.left < -kMaxSide || int64_t(record.bottom) > int64_t(m_rows) + kMaxSide ||
      int64_t(record.right) > int64_t(m_columns) + kMaxSide)
    Malformed();
  // Protects the fixed channels array, which the loop below fills by this count.
  if (record.channelCount < 0 || record.channelCount > kMaxChannels) Malformed();
  // Six bytes for each channel, then 16 for the signature, the key, four single bytes and the
  // length of the extra data.
  if (left() < uint64_t(record.channelCount) * 6 + 16) Malformed();
  for (int i = 0; i < record.channelCount; ++i) {
    record.channels[i].id = I16(ar);
    record.channels[i].length = U32(ar);
  }
  record.blendSignature = U32(ar);
  record.blendKey = U32(ar);
  record.opacity = U8(ar);
  record.clipping = U8(ar);
  record.flags = U8(ar);
  record.filler = U8(ar);
  if (left() < 4) Malformed();
  record.extraLength = U32(ar);
  if (record.extraLength > left()) Malformed();
  // From here on the extra data set the limit, so a bad length inside them cannot reach into the
  // next record.
  const uint32_t extraEnd = ar.GetPosition() + record.extraLength;
  auto inExtra = [&] { return uint64_t(extraEnd) - ar.GetPosition(); };

  if (inExtra() >= 4) {
    record.maskLength = U32(ar);
    if (record.maskLength > inExtra()) Malformed();
    const uint32_t maskEnd = ar.GetPosition() + record.maskLength;
    // Masks of 20, 28, 36 and more bytes all begin with the mask rectangle.
    if (record.maskLength >= 16) {
      record.maskTop = I32(ar);
      record.maskLeft = I32(ar);
      record.maskBottom = I32(ar);
      record.maskRight = I32(ar);
    }
    // Passes over whatever follows the rectangle in longer masks.
    SeekTo(ar, maskEnd);
  }
  if (inExtra() >= 4) {
    const uint32_t ranges = U32(ar);
    if (ranges > inExtra()) Malformed();
    Skip(ar, ranges);
  }
  if (inExtra() >= 1) {
    const uint32_t n = U8(ar);
    const uint32_t field = ((n + 4) & ~3u) - 1;  // the length byte and the name take a multiple of 4
    // An empty name gives a field of 3 and a name of 4 gives 7. The field is never shorter than n,
    // so the skip after the read cannot go negative.
    if (field > inExtra()) Malformed();
    ar.Read(record.name, n);
    record.name[n] = 0;
    Skip(ar, field - n);
  }
  // Runs after the short name is stored, so a Unicode name found there replaces it.
  ReadAdditionalInfo(ar, record, extraEnd);
  // Needed because the call above returns early for several kinds of record; the next record must
  // start exactly here.
  SeekTo(ar, extraEnd);
}

void PKPSDFile::ReadAdditionalInfo(KxArchive& ar, LayerRecord& record, uint32_t end) {
  while (uint64_t(end) - ar.GetPosition() >= 12) {
    const uint32_t signature = U32(ar);
    if (signature != Tag("8BIM") && signature != Tag("8B64")) return;  // not a block: the rest is padding
    const uint32_t key = U32(ar);
    const uint32_t length = U32(ar);
    if (length > uint64_t(end) - ar.GetPosition()) Malformed();
    const uint32_t blockEnd = ar.GetPosition() + length;
    if (IsAdjustmentKey(key)) {
      record.adjustment = 1;
      // Such a record is special and never imported, so its later blocks, the Unicode name
      // included, are not needed. The same holds for the two effect markers below.
      return;
    }
    if (key == Tag("lrFX")) {
      record.effects = 1;
      return;
    }
    if (key == Tag("lfx2")) {
      record.objectEffects = 1;
      return;
    }
    // The length test guarantees the four bytes of the type; the rest of a longer block is passed
    // by the seek at the end of the loop.
    if ((key == Tag("lsct") || key == Tag("lsdk")) && length >= 4) {
      // 1 open and 2 closed group, 3 the divider that closes a group; 0 and
      // anything else is a plain layer.
      switch (U32(ar)) {
        case 1:
          record.folder = record.folderOpen = 1;
          record.sectionEnd = 0;
          break;
        case 2:
          record.folder = 1;
          record.folderOpen = record.sectionEnd = 0;
          break;
        case 3:
          record.sectionEnd = 1;
          record.folder = record.folderOpen = 0;
          break;
        default:
          break;
      }
    } else if (key == Tag("luni") && length >= 4) {
      const uint32_t count = U32(ar);
      // The count is in UTF-16 units of two bytes, and the four bytes of the count itself are
      // taken off the block length.
      if (uint64_t(count) * 2 > length - 4) Malformed();
      std::vector<uint16_t> units;
      units.reserve(std::min<uint32_t>(count, 255));
      // More than 255 units could not fit in the name, which holds 255 bytes. The seek below
      // passes the units left unread.
      for (uint32_t i = 0; i < count && i < 255; ++i) {
        const uint16_t u = U16(ar);
        if (u == 0) break;
        units.push_back(u);
      }
      UnicodeToName(units, record.name);
    }
    SeekTo(ar, blockEnd);
  }
}

// ---- Pixels of a layer -------------------------------------------------------

uint32_t PKPSDFile::DecodePackBitsRow(const uint8_t* source, uint32_t available, uint8_t* row, uint32_t rowLength) {
  uint32_t in = 0, out = 0;
  while (out < rowLength && in < available) {
    // The control byte is signed: 0 to 127 copies that many plus one bytes, -1 to -127 repeats the
    // next byte 1 - n times, and -128 does nothing. So 02 11 22 33 FE 44 gives 11 22 33 44 44 44.
    const int n = int8_t(source[in++]);
    if (n >= 0) {
      const uint32_t count = uint32_t(n) + 1;
      // Cut to both the row and the source, so a false count neither writes past the row nor reads
      // past the data.
      const uint32_t take = std::min({count, rowLength - out, available - in});
      std::memcpy(row + out, source + in, take);
      out += take;
      in += std::min(count, available - in);
    } else if (n != -128) {
      if (in >= available) break;
      const uint8_t v = source[in++];
      const uint32_t count = std::min(uint32_t(1 - n), rowLength - out);
      std::memset(row + out, v, count);
      out += count;
    }
  }
  return in;
}

uint32_t PKPSDFile::ReadChannel(KxArchive& ar, int left, int top, int right, int bottom, int target,
                                KxVOffscreen* image, uint32_t length) {
  Need(ar, length);
  const uint32_t end = ar.GetPosition() + length;
  // Too short to hold a compression code; there are no pixels, and the archive still moves to the
  // channel's end.
  if (length < 2) {
    SeekTo(ar, end);
    return 0;
  }
  const uint16_t compression = U16(ar);
  const uint32_t pixelBytes = length - 2;
  const int width = right - left, rows = bottom - top;
  // An unwanted channel or an empty rectangle is passed over, with the archive left where decoding
  // would have left it.
  if (target == kTargetSkip || !image || width <= 0 || rows <= 0) {
    SeekTo(ar, end);
    return pixelBytes;
  }
  const int bps = BytesPerSample();
  const uint32_t rowBytes = uint32_t(width) * uint32_t(bps);
  std::vector<uint8_t> data(pixelBytes);
  if (pixelBytes) ar.Read(data.data(), pixelBytes);

  std::vector<uint8_t> unpacked;  // ZIP: every row at once
  std::vector<uint16_t> counts;   // PackBits: bytes of each row
  uint32_t packed = 0;            // PackBits: where the next row's bytes begin
  switch (compression) {
    case 0:
      // Raw data must cover the whole rectangle; surplus bytes are ignored.
      if (uint64_t(rowBytes) * uint32_t(rows) > pixelBytes) Malformed();
      break;
    case 1:
      // A table of two-byte row lengths comes before the packed rows.
      if (uint64_t(rows) * 2 > pixelBytes) Malformed();
      counts.resize(size_t(rows));
      for (int i = 0; i < rows; ++i) counts[size_t(i)] = uint16_t((data[2 * size_t(i)] << 8) | data[2 * size_t(i) + 1]);
      packed = uint32_t(rows) * 2;
      break;
    case 2:
    case 3:
      // Inflated whole: the rows the record announces decide before.
      kxCheckPictureSize(width, rows, unsigned(bps) * 8);
      unpacked = Inflate(data.data(), pixelBytes, uint64_t(rowBytes) * uint32_t(rows));
      // The prediction starts anew in each row, so rows are restored separately.
      if (compression == 3)
        for (int i = 0; i < rows; ++i) Unpredict(unpacked.data() + size_t(i) * rowBytes, uint32_t(width), bps);
      break;
    default:
      Malformed();
  }

  std::vector<uint8_t> row(rowBytes);
  // The image spans the union of picture and layer, so for a layer starting at -20 its column 0 is
  // the layer's own left edge. A layer starting at 10 is drawn from column 10.
  const int x0 = left < 0 ? 0 : left, y0 = top < 0 ? 0 : top;
  for (int i = 0; i < rows; ++i) {
    const uint8_t* samples = nullptr;
    if (compression == 0) {
      samples = data.data() + size_t(i) * rowBytes;
    } else if (compression == 1) {
      // A row reads only its own bytes; what they do not give stays 0.
      std::fill(row.begin(), row.end(), 0);
      // packed never exceeds pixelBytes, since each step adds at most what is left; the difference
      // therefore cannot wrap.
      const uint32_t available = std::min<uint32_t>(counts[size_t(i)], pixelBytes - packed);
      DecodePackBitsRow(data.data() + packed, available, row.data(), rowBytes);
      packed += available;
      samples = row.data();
    } else {
      samples = unpacked.data() + size_t(i) * rowBytes;
    }
    for (int x = 0; x < width; ++x) {
      image->MoveCursor(x0 + x, y0 + i);
      PutSample(image, target, samples[size_t(x) * size_t(bps)]);  // the high byte of a 16-bit sample
    }
    PollAbort(0);
  }
  SeekTo(ar, end);
  return pixelBytes;
}

void PKPSDFile::ReadLayerImage(KxArchive& ar, int index, KxVOffscreen* image) {
  // Without layer records the index has no meaning and is not checked.
  if (m_mergedOnly || m_layers.empty()) {
    ReadMergedImage(ar, image);
    return;
  }
  if (index < 0 || index >= int(m_layers.size())) kxThrowError(KXERR_INVALID_PARAMETER);
  // The channel data of all layers lie one after another; each channel's
  // length comes from its layer's channel table.
  uint64_t position = m_channelDataPosition;
  // Earlier layers are walked only to add up their channel lengths, as the file holds no direct
  // offset to a layer. The position is kept apart from the archive's own.
  for (int i = 0; i <= index; ++i) {
    const LayerRecord& layer = m_layers[size_t(i)];
    for (int c = 0; c < layer.channelCount; ++c) {
      const ChannelInfo& channel = layer.channels[c];
      if (position + channel.length > m_channelDataEnd) Malformed();
      if (i == index) {
        SeekTo(ar, position);
        int target = kTargetSkip;
        if (channel.id == -1) {
          target = kTargetAlpha;
        } else if (channel.id == 0) {
          // Id 0 is red in an RGB file and the grey channel in a greyscale one; both use the same
          // target value. Ids 1 and 2 count only in RGB, and masks and extra channels stay on
          // kTargetSkip.
          target = kTargetRed;
        } else if (m_colorMode == kModeRGB && channel.id <= 2 && channel.id > 0) {
          target = channel.id == 1 ? kTargetGreen : kTargetBlue;
        }
        ReadChannel(ar, layer.left, layer.top, layer.right, layer.bottom, target, image, channel.length);
      }
      position += channel.length;
    }
  }
}

void PKPSDFile::ReadMergedImage(KxArchive& ar, KxVOffscreen* image) {
  SeekTo(ar, m_imageDataPosition);
  Need(ar, 2);
  const uint16_t compression = U16(ar);
  // The merged image is the last part of the file, so all that remains is taken as its data.
  const uint32_t size = Remaining(ar);
  std::vector<uint8_t> data(size);
  if (size) ar.Read(data.data(), size);

  const int bitmap = m_colorMode == kModeBitmap;
  const int bps = bitmap ? 1 : BytesPerSample();
  // Bitmap rows are packed eight pixels to a byte and rounded up: 10 columns take 2 bytes.
  const uint32_t rowBytes = bitmap ? uint32_t(m_columns + 7) / 8 : uint32_t(m_columns) * uint32_t(bps);
  const int colours = bitmap || m_colorMode == kModeGrey ? 1 : 3;
  // The planes decoded below must exist in the file; more channels than that are allowed and are
  // not drawn.
  if (m_channels < colours) Malformed();
  const uint64_t planeBytes = uint64_t(rowBytes) * uint32_t(m_rows);

  std::vector<uint8_t> unpacked;
  uint64_t packed = 0;
  const uint8_t* table = data.data();
  switch (compression) {
    case 0:
      if (planeBytes * uint32_t(colours) > size) Malformed();
      break;
    case 1:
      // Row counts of every channel, the extra ones included; only the colour channels are decoded.
      packed = uint64_t(m_rows) * uint32_t(m_channels) * 2;
      if (packed > size) Malformed();
      break;
    case 2:
    case 3: {
      // Only the colour planes are asked for, and they come first in the stream.
      unpacked = Inflate(data.data(), size, planeBytes * uint32_t(colours));
      if (compression == 3 && !bitmap)
        for (uint64_t r = 0; r < uint64_t(m_rows) * uint32_t(colours); ++r)
          Unpredict(unpacked.data() + r * rowBytes, uint32_t(m_columns), bps);
      break;
    }
    default:
      Malformed();
  }

  std::vector<uint8_t> row(rowBytes);
  for (int c = 0; c < colours; ++c) {
    // The targets for red, green and blue are consecutive, so adding the plane number selects the
    // right one.
    const int target = colours == 1 ? kTargetGrey : kTargetRed + c;
    for (int y = 0; y < m_rows; ++y) {
      // Rows are numbered through all planes, which lie one after another: with 100 rows, row 5 of
      // the second plane is 105.
      const uint64_t r = uint64_t(c) * uint32_t(m_rows) + uint32_t(y);
      const uint8_t* samples;
      if (compression == 0) {
        samples = data.data() + r * rowBytes;
      } else if (compression == 1) {
        std::fill(row.begin(), row.end(), 0);
        const uint32_t count = uint32_t((table[2 * r] << 8) | table[2 * r + 1]);
        // A row count larger than the remaining data is cut; missing pixels stay 0 from the fill
        // above.
        const uint32_t available = uint32_t(std::min<uint64_t>(count, size - packed));
        DecodePackBitsRow(data.data() + packed, available, row.data(), rowBytes);
        packed += available;
        samples = row.data();
      } else {
        samples = unpacked.data() + r * rowBytes;
      }
      if (bitmap) {
        // Set bits are black: ink.
        for (int x = 0; x < m_columns; ++x) {
          image->MoveCursor(x, y);
          // The leftmost pixel is the highest bit: column 10 is in byte 1, shifted right by 5.
          image->Set1BitColor((samples[x >> 3] >> (7 - (x & 7))) & 1);
        }
      } else {
        for (int x = 0; x < m_columns; ++x) {
          image->MoveCursor(x, y);
          const uint8_t v = samples[size_t(x) * size_t(bps)];
          // A grey pixel is written whole, with full alpha, since the merged image is taken as
          // opaque here. In the other case PutSample leaves alpha as the caller filled it.
          if (image->GetBitCount() == 16)
            image->Set32BitColor(0xFF000000u | uint32_t(v) * 0x010101u);
          else
            PutSample(image, target, v);
        }
      }
      PollAbort(0);
    }
    PollAbort(1);
  }
}

// ---- Working images -----------------------------------------------------------

double PKPSDFile::GetResolution() const {
  // The value is 16.16 fixed point: 0x00480000 / 65536 is 72. Zero, negative and fractional values
  // below 1 fall back to 96, so callers can divide by the result.
  const double r = m_hResolution / 65536.0;
  return r >= 1.0 ? r : 96.0;
}

int PKPSDFile::WorkingDepth() const {
  if (m_colorMode == kModeBitmap) return 1;
  // 16 stands for grey with transparency. PutSample and ReadMergedImage test for that depth to
  // choose the grey path, so these numbers must stay in step with them.
  return m_colorMode == kModeGrey ? 16 : 32;
}

}  // namespace PKTOOL
