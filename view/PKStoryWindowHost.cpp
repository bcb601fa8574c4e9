/*
 * Picks the story window host afresh on each call, falling back to one static object that gives
 * the base class's default answers.
 */
#include "PKStoryWindowHost.h"

#include "PKServices.h"

namespace PKTOOL {

PKStoryWindowHost::~PKStoryWindowHost() = default;

namespace {
PKStoryWindowHost g_defaultHost;
}  // namespace

PKStoryWindowHost* pkGetStoryWindowHost() {
  return pkServices().storyWindowHost ? pkServices().storyWindowHost : &g_defaultHost;
}

}  // namespace PKTOOL
