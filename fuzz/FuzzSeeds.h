// Seed corpora written by each fuzz target itself, with the program's own
// writers, so that building a target builds only what it reads and writes.
// A target names its writer with PK_FUZZ_SEEDS(function); started with
// PK_FUZZ_SEEDS=<folder> in its environment it writes its seeds there and
// ends before any fuzzing (scripts/fuzz.sh does this first).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"

class KxArchiveMem;
class KxVOffscreen;

namespace pkfuzz {

using SeedWriter = void (*)();
bool RegisterSeedWriter(SeedWriter writer);
// Writes the seeds when asked (see above) and ends the process; else nothing.
// Called by the targets' initialisation (FuzzSupport's, or a target's own).
void WriteSeedsIfAsked();

// One seed: kept when target is the running target's name (a writer shared by
// several targets names each seed's target), else passed over.
void Seed(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes);
// What an archive in memory holds.
std::vector<uint8_t> Bytes(KxArchiveMem& ar);
// The names in a folder, hidden ones left out.
std::vector<std::string> List(const std::string& folder);
// A few pixels set in an image of any depth, varied by n.
void Draw(KxVOffscreen* image, int n);
// A new image of the depth and size (the pool made first), drawn on with Draw.
KxVOffscreen* MakeImage(int depth, int w, int h, int n);

}  // namespace pkfuzz

#define PK_FUZZ_SEEDS(writer) static const bool pkFuzzSeedsRegistered = pkfuzz::RegisterSeedWriter(&writer);
