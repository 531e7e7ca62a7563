/*
 * Turns a press of the rescue button into one offer. While BonusSlots is below 2, Take adds a slot
 * and resumes play; after that it leads to the shuffle, directly or through an ad. RunShuffle sets
 * ShuffleUsed, so an unfinished ad leaves the offer open.
 */
#include "game/LossOffers.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/Random.h"
#include "sim/AntBoxSystem.h"

namespace cakeants {

void ShuffleTopBoxes(AntBoxSystem& boxes, Random& random) {
  std::vector<AntBox> collected;
  for (const AntStack& stack : boxes.Stacks)
    for (std::size_t i = 0; i < std::min<std::size_t>(3, stack.size()); ++i) collected.push_back(stack[i]);
  if (collected.size() < 2) return;
  for (int n = static_cast<int>(collected.size()); n >= 2; --n) {
    const int j = random.Range(0, n);
    std::swap(collected[static_cast<std::size_t>(n - 1)], collected[static_cast<std::size_t>(j)]);
  }
  // Writes back in the order of collection, so next ends at collected.size().
  std::size_t next = 0;
  for (AntStack& stack : boxes.Stacks)
    for (std::size_t i = 0; i < std::min<std::size_t>(3, stack.size()); ++i) stack[i] = collected[next++];
}

void LossOffers::Take(const Play& play) {
  AntBoxSystem& boxes = *play.boxes;
  if (boxes.BonusSlots < 2) {
    boxes.BonusSlots += 1;
    boxes.BonusSlotFlashTimer = 3.0f;
    if (play.resume) play.resume();
    return;
  }
  if (ShuffleUsed) return;
  if (play.adsDisabled || !play.showRewarded) {
    RunShuffle(play);
    return;
  }
  // The lambda copies play but holds this by pointer, so this object must outlive the ad.
  play.showRewarded("Shuffle", [this, play] { RunShuffle(play); });
}

void LossOffers::RunShuffle(const Play& play) {
  ShuffleUsed = true;
  ShuffleTopBoxes(*play.boxes, *play.random);
  if (play.resume) play.resume();
}

}  // namespace cakeants
