#pragma once
// The physics layers of the board. The scene file names them ("tap",
// "platform", "target"); NameLayers gives the engine those names, and the
// move engine casts its rays against them. All three catch ray casts only.
namespace hoopsort::Layers {

// A post's "box": a touch that begins over it picks that post.
inline constexpr int kTap = 10;
// The face of the board, which a dragged hoop follows.
inline constexpr int kPlatform = 11;
// A post's "box2": a dragged hoop let go over it drops onto that post.
inline constexpr int kTarget = 12;

void NameLayers();

}  // namespace hoopsort::Layers
