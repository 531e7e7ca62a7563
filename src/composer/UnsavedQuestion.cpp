/*
 * Centres the question's box on the canvas and derives every other rectangle from it.
 */
#include "composer/UnsavedQuestion.h"

namespace cakeants {

UnsavedQuestionLayout ComputeUnsavedQuestionLayout(float width, float height) {
  UnsavedQuestionLayout q;
  q.box = {width / 2 - 200, height / 2 - 75, 400, 150};
  q.header = {q.box.x, q.box.y, q.box.w, 30};
  q.text = {q.box.x + 14, q.box.y + 40, q.box.w - 28, 60};
  const float buttonW = 90, gap = 14;
  // Buttons and gaps take 298 of the 400 units, leaving 51 on either side.
  const float left = q.box.x + (q.box.w - 3 * buttonW - 2 * gap) / 2;
  for (std::size_t i = 0; i < q.buttons.size(); ++i)
    q.buttons[i] = {left + static_cast<float>(i) * (buttonW + gap), q.box.y + q.box.h - 38, buttonW, 26};
  return q;
}

}  // namespace cakeants
