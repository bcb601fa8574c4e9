// A short list of up to ten points, each kept in floating point and in whole
// pixels, with an angle, an opacity, a colour word and the resolution that maps
// floating coordinates to pixels; stored in point-list files ('WDPF').
#pragma once

#include <cstdint>

#include "KxRecords.h"
#include "KxTArray.h"

class KxArchive;
class KxFilePath;

class KxDPoint {
 public:
  static constexpr int kMaxPoints = 10;
  static constexpr uint32_t kFileType = 0x57445046;  // 'WDPF', also the stream's magic
  static constexpr int32_t kDefaultAngle = 5;
  static constexpr int32_t kDefaultOpacity = 100;
  static constexpr uint32_t kDefaultColor = 0x00969696;  // grey 150, 150, 150
  static constexpr double kDefaultResolution = 90.0;

  KxDPoint();
  KxDPoint(const KxDPoint& other);
  explicit KxDPoint(const KxDPoint* other);
  virtual ~KxDPoint();
  KxDPoint& operator=(const KxDPoint& other);

  int GetCount() const { return m_count; }
  int GetAngle() const { return m_angle; }
  void SetAngle(int angle) { m_angle = angle; }
  int GetOpacity() const { return m_opacity; }
  void SetOpacity(int opacity) { m_opacity = opacity; }
  uint32_t GetColor() const { return m_color; }
  void SetColor(uint32_t color) { m_color = color; }
  double GetResolution() const { return m_resolution; }
  // The pixel points already stored are not recomputed.
  void SetResolution(double resolution) { m_resolution = resolution; }

  // Appends when fewer than ten points are in use; otherwise nothing happens.
  void AddPoint(const tagPOINTD& point);
  void AddPoint(const tagPOINT& point);  // sets only the pixel point
  // Stores the point and its pixel point (x and y times the resolution,
  // truncated); the count is not changed. Indices outside 0 to 9 are ignored.
  void SetPoint(const tagPOINTD& point, int index);
  void SetPoint(const tagPOINT& point, int index);
  // The stored point; an index outside 0 to 9 leaves out unchanged.
  void GetPoint(tagPOINTD& out, int index) const;
  void GetPoint(tagPOINT& out, int index) const;
  // -1 empties the list; an index of a point in use removes it, moving the
  // later ones down; any other index does nothing.
  void RemovePoint(int index);
  // Moves the point at the index (-1: every point in use); the floating form
  // also recomputes the pixel points, the pixel form moves only those.
  void Offset(const tagPOINTD& delta, int index);
  void Offset(const tagPOINT& delta, int index);

  // Stream form: [magic u32 when withHeader], count i32, count x (x, y as f64),
  // angle i32. Loading with the header replaces the list, without it appends;
  // points past the tenth are read and dropped. A bad stream throws and leaves
  // the list unchanged.
  void Serialize(KxArchive& ar, int withHeader);
  // One section holding opacity (i32) and colour (u32); a shorter section of
  // an older writer leaves the missing fields as they are, a section longer
  // than the rest of the stream throws 0x2001000B.
  void SerializeEx(KxArchive& ar);

  // Point-list files: big-endian, the header form, then the extension section
  // (missing in old files: opacity and colour then take their defaults).
  void Open(const KxFilePath& path);
  void Save(const KxFilePath& path, uint32_t creator);

 private:
  void Reset();

  KxTArray<tagPOINTD> m_points;
  KxTArray<tagPOINT> m_pixels;
  int32_t m_count;
  int32_t m_angle;
  int32_t m_opacity;
  uint32_t m_color;
  double m_resolution;
};
