// The rescue row of the loss screen: up to two extra slots, then one shuffle
// of the top boxes, the shuffle after a rewarded ad unless ads are off.
// Owned by GameManager, which calls Take when the row's button is pressed.
#pragma once

#include <functional>
#include <string_view>

namespace cakeants {

class AntBoxSystem;
class Random;

// Shuffles the top three boxes of every column among themselves (Fisher-Yates
// over the boxes collected column by column); fewer than two boxes stay.
void ShuffleTopBoxes(AntBoxSystem& boxes, Random& random);

class LossOffers {
 public:
  // What an offer acts on. `boxes` and `random` must outlive any rewarded ad
  // shown; `showRewarded` calls its second argument only for an ad watched to
  // the end while play is still there.
  struct Play {
    AntBoxSystem* boxes = nullptr;
    Random* random = nullptr;
    bool adsDisabled = false;
    // Back to play: the level runs again and the overlay goes.
    std::function<void()> resume;
    std::function<void(std::string_view placement, std::function<void()> onWatched)> showRewarded;
  };

  void Take(const Play& play);
  // A new level offers the shuffle again.
  void Reset() { ShuffleUsed = false; }

  bool ShuffleUsed = false;

 private:
  void RunShuffle(const Play& play);
};

}  // namespace cakeants
