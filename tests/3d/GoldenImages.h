// Byte-exact comparison of a drawn image with its golden copy under tests/data/3d/golden:
// a binary PGM whose rows are the image's rows of bytes, whatever their pixel format
// (floats of a depth image included), so that any change of a rasteriser's arithmetic
// shows as bytes that moved. With PK_WRITE_GOLDEN=1 in the environment the copy is
// written instead (only for a change whose moved pixels have been looked at and found
// right). On a mismatch the drawn image is left beside the test program as
// golden-actual/<name>.pgm for a side-by-side look.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace golden {

struct Image {
  int rowBytes = 0;
  int rows = 0;
  std::vector<uint8_t> bytes;  // rows x rowBytes
};

inline std::string FolderOfGoldens() { return std::string(PK_TEST_DATA_DIR) + "/3d/golden/"; }

inline bool WritePgm(const std::string& path, const Image& image) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << image.rowBytes << " " << image.rows << "\n255\n";
  out.write(reinterpret_cast<const char*>(image.bytes.data()), static_cast<std::streamsize>(image.bytes.size()));
  return static_cast<bool>(out);
}

inline bool ReadPgm(const std::string& path, Image& image) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  if (!(in >> magic >> image.rowBytes >> image.rows >> maxValue) || magic != "P5" || maxValue != 255) return false;
  in.get();  // the one white-space byte before the pixels
  image.bytes.assign(static_cast<size_t>(image.rowBytes) * image.rows, 0);
  in.read(reinterpret_cast<char*>(image.bytes.data()), static_cast<std::streamsize>(image.bytes.size()));
  return in.gcount() == static_cast<std::streamsize>(image.bytes.size());
}

// Success when `image` equals the golden copy `name` byte for byte; otherwise how many
// bytes differ and where the first one is.
inline ::testing::AssertionResult Matches(const std::string& name, const Image& image) {
  const std::string path = FolderOfGoldens() + name + ".pgm";
  if (const char* write = std::getenv("PK_WRITE_GOLDEN"); write && std::string(write) == "1") {
    if (!WritePgm(path, image)) return ::testing::AssertionFailure() << "cannot write " << path;
    return ::testing::AssertionSuccess();
  }
  Image want;
  if (!ReadPgm(path, want)) return ::testing::AssertionFailure() << "no golden image " << path;
  if (want.rowBytes != image.rowBytes || want.rows != image.rows)
    return ::testing::AssertionFailure() << name << ": " << image.rowBytes << " x " << image.rows
                                         << " bytes drawn, golden " << want.rowBytes << " x " << want.rows;
  size_t moved = 0, first = 0;
  for (size_t i = 0; i < want.bytes.size(); ++i)
    if (want.bytes[i] != image.bytes[i] && moved++ == 0) first = i;
  if (moved == 0) return ::testing::AssertionSuccess();
  WritePgm("golden-actual/" + name + ".pgm", image);
  return ::testing::AssertionFailure() << name << ": " << moved << " bytes moved, the first at byte "
                                       << first % image.rowBytes << " of row " << first / image.rowBytes
                                       << " (golden " << int(want.bytes[first]) << ", drawn "
                                       << int(image.bytes[first]) << ")";
}

}  // namespace golden
