// Where the play scene's buttons sit on the logical canvas (390 x 844): the
// HUD and the outcome overlays. The controller hit-tests these rectangles and
// the renderer draws them, so a press always lands where the button is drawn.
#pragma once

#include "core/CanvasRect.h"

namespace cakeants::PlayLayout {

// HUD.
inline constexpr CanvasRect gearBtn{14, 24, 36, 36};
inline constexpr CanvasRect speedBtn{296, 24, 80, 36};
inline constexpr CanvasRect debugBtn{146, 24, 98, 36};
inline constexpr CanvasRect backBtn{56, 24, 80, 36};
// While auto-playing: the fast-forward control (x1, x2, x4, x8).
inline constexpr CanvasRect autoSpeedBtn{146, 68, 98, 30};
// Outcome overlays.
inline constexpr CanvasRect OverlayContinueBtn{95, 700, 200, 60};
inline constexpr CanvasRect OverlayRestartBtn{95, 720, 200, 60};
inline constexpr CanvasRect OverlaySlotBtn{95, 635, 200, 60};

}  // namespace cakeants::PlayLayout
