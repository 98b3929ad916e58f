#pragma once
// Which layers collide with which. By default every layer collides with
// every other; a pair switched off here never touches (ray casts still see
// both). Colliders that only serve ray casts (tap targets, drag surfaces)
// sit on layers switched off against all others. The table is shared by
// every physics world; a change also parts bodies that touch right now.
namespace engine::Physics {

void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
bool GetIgnoreLayerCollision(int layer1, int layer2);
// Every layer collides with every other again.
void ResetLayerCollisions();

}  // namespace engine::Physics
