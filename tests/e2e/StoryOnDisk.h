// What a story on disk holds when read headless as the program reads it: the
// story file opened, its entries' page files, each page opened with a
// fingerprint of its layers (kind, name, content rectangle and a hash of the
// pixels of every layer image), and whether each entry's thumbnail, when one
// is there, reads. Two states of a story are the same page for page when the
// fingerprints are equal. (With what a road that kills the program while it
// saves a story needs.)
#pragma once

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "KillWhileSaving.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxRect.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "PkRoadFixture.h"

namespace pkroad {

struct StoryOnDisk {
  std::string error;                   // empty when the story and every page read
  std::vector<std::string> pageFiles;  // by entry
  std::vector<std::string> pages;      // each page's fingerprint, by entry
  std::vector<std::string> layouts;    // each page's layers (kind and name), by entry
  std::vector<int> unread;             // each page's layers that could not be read
  std::vector<bool> inked;             // whether each page's layer images hold any ink

  bool Readable() const { return error.empty(); }

  // Every present block of the image, hashed with its place; blocks that
  // hold only zero bytes count as absent, as a never-written block reads.
  static uint64_t ImageHash(KxVOffscreen* image) {
    uint64_t h = 1469598103934665603ull;  // also the hash of no image, or of one without ink
    if (!image) return h;
    auto mix = [&h](const uint8_t* p, size_t n) {
      for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    KxTArray<RECT> blocks;
    const int n = image->GetBlockArea(KxRect(0, 0, image->GetWidth(), image->GetHeight()), blocks, 0);
    const size_t bytes = size_t(image->GetBlockBytes());
    KxVOffscreenAutoLock lock(image, 0);
    for (int i = 0; i < n; ++i) {
      KxRect rect;
      uint8_t* p = nullptr;
      image->MoveCursor(blocks[i].left, blocks[i].top);
      if (!image->GetCurrentBlock(rect, p) || !p) continue;
      bool any = false;
      for (size_t k = 0; k < bytes && !any; ++k) any = p[k] != 0;
      if (!any) continue;
      const int32_t at[2] = {int32_t(blocks[i].left), int32_t(blocks[i].top)};
      mix(reinterpret_cast<const uint8_t*>(at), sizeof at);
      mix(p, bytes);
    }
    return h;
  }

  // The page's fingerprint, or an empty string with `why` set; its layers'
  // kinds and names to `layout`, the layers it could not read to `unread`,
  // whether any layer image holds ink to `inked`.
  static std::string PageFingerprint(const std::string& path, std::string* why, std::string* layout = nullptr,
                                     int* unread = nullptr, bool* inked = nullptr) {
    PKTOOL::PKPageDocument doc;
    doc.SetNoThumbnail(1);
    KxFilePath file(path.c_str());
    try {
      if (doc.OnOpenDocument(file) != 1) {
        *why = path + " did not open";
        return std::string();
      }
    } catch (const KxException& e) {
      *why = path + " is unreadable, code " + std::to_string(e.GetErrorCode());
      return std::string();
    }
    std::string out;
    const PKTOOL::PKLayerArray& layers = doc.GetLayers();
    for (int i = layers.First(); i < layers.GetCount(); ++i) {
      PKTOOL::PKLayer* l = layers.GetLayer(i);
      const KxRect r = l->GetContentRect();
      out += std::to_string(l->GetTypeCode()) + " " + l->GetName().GetStr() + " (" + std::to_string(r.left) + "," +
             std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
      if (layout) *layout += std::to_string(l->GetTypeCode()) + " " + l->GetName().GetStr() + "\n";
      if (KxVOffscreen* image = l->GetImage()) {
        const uint64_t h = ImageHash(image);
        out += " " + std::to_string(h);
        if (inked && h != ImageHash(nullptr)) *inked = true;
      }
      out += "\n";
    }
    if (unread) *unread = doc.GetUnreadLayerCount();
    return out;
  }

  static StoryOnDisk Of(const std::string& story) {
    PkRoadTest::EnsureMemoryPool();
    StoryOnDisk seen;
    PKTOOL::PKStoryDocument doc;
    doc.SetSkipThumbnails(1);
    KxFilePath file(story.c_str());
    try {
      if (doc.OnOpenDocument(file) != 1) {
        seen.error = "the story did not open";
        return seen;
      }
    } catch (const KxException& e) {
      seen.error = "the story is unreadable, code " + std::to_string(e.GetErrorCode());
      return seen;
    }
    for (int i = 0; i < doc.GetEntryCount(); ++i) {
      PKTOOL::PKStoryLayer* entry = doc.GetEntry(i);
      KxFilePath page;
      entry->FindPageFile(page);
      const std::string path = static_cast<const char*>(page);
      seen.pageFiles.push_back(path);
      std::string why, layout;
      int unread = 0;
      bool inked = false;
      seen.pages.push_back(PageFingerprint(path, &why, &layout, &unread, &inked));
      seen.layouts.push_back(layout);
      seen.unread.push_back(unread);
      seen.inked.push_back(inked);
      if (seen.pages.back().empty() && seen.error.empty()) seen.error = "entry " + std::to_string(i + 1) + ": " + why;
      try {
        KxFilePath thumbnail;
        entry->GetThumbnailPath(thumbnail);
        if (thumbnail.IsExistence() && !entry->GetThumbnail() && seen.error.empty())
          seen.error = "the thumbnail of entry " + std::to_string(i + 1) + " has no picture";
      } catch (const KxException& e) {
        if (seen.error.empty())
          seen.error = "the thumbnail of entry " + std::to_string(i + 1) + " is unreadable, code " +
                       std::to_string(e.GetErrorCode());
      }
    }
    return seen;
  }
};

}  // namespace pkroad
