// Reading ruler records with their sizes checked. The archive lets a read run
// on past the end of its section, so every reader of a ruler record asks
// first whether what it is about to read fits before the end of its section:
// a section that claims more than what encloses it holds, a field that runs
// past its section, a negative count or one larger than its bytes can hold is
// a format error (KXERR_FILE_FORMAT), never a read into the next record or a
// large allocation. Ends are stream positions.
#pragma once

#include <cstdint>

class KxArchive;

namespace PKTOOL {

// The end of the innermost open section (one of some length), else of the stream.
uint32_t RulerSectionEnd(const KxArchive& ar);
// Opens a section on reading; its end must not pass outerEnd. Answers its end.
uint32_t RulerBeginSection(KxArchive& ar, uint32_t outerEnd);
// Whether, and the format error unless, bytes more lie before end.
bool RulerHas(const KxArchive& ar, uint32_t end, uint32_t bytes);
void RulerNeed(const KxArchive& ar, uint32_t end, uint32_t bytes);
// A count read from the archive, checked to be at least 0 and, at bytesEach
// per entry, to fit before end.
int32_t RulerReadCount(KxArchive& ar, uint32_t end, uint32_t bytesEach);
// A coordinate in ruler units, checked to be finite and within
// kRulerCoordinateLimit of 0 (about 100,000 inches), so that every
// conversion of it to whole units is defined.
constexpr double kRulerCoordinateLimit = 1e9;
double RulerReadCoordinate(KxArchive& ar);
// Any other double, checked to be finite.
double RulerReadFinite(KxArchive& ar);

}  // namespace PKTOOL
