#pragma once
// The stages of a frame's Update pass, lowest first; behaviours of one stage
// run in creation order. A behaviour that must run before or after others
// returns one of these from UpdateOrder(), so the whole order reads here.
namespace engine::UpdateStage {

// The canvas is fitted to the screen before anything reads its placement.
inline constexpr int kLayout = -3000;
// Platform overlays take the pointer before the UI and the game: the ad
// video first, then the rate dialog that the video covers.
inline constexpr int kAdOverlay = -2000;
inline constexpr int kDialog = -1900;
// This frame's input is handed out: the UI's event system and the game's
// touch feed.
inline constexpr int kInput = -1000;
// Everything else, the game among it.
inline constexpr int kDefault = 0;
// Behaviours that read what the default stage did this frame.
inline constexpr int kLate = 100;

}  // namespace engine::UpdateStage
