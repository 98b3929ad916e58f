#pragma once
// The page's sound: the SDL2_mixer device (engine/audio/mixer/) playing
// through SDL's Web Audio backend, one audio context for the page.
//
// A browser keeps a page's audio context suspended until the player has
// touched the page or pressed a key. Until then the mixer simply does not
// advance; nothing waits on it. The context is resumed at every touch end,
// click and key press while it is not running (a touch's start does not
// count as a gesture to the browser, so SDL's own hook, which listens for
// it, would not do), so the first tap starts the sound and a context the
// system suspended later (a call on the phone) comes back at the next one.
#include <memory>
#include <string>

#include "engine/audio/audio.h"

namespace engine::web {

// Opens the page's sound device, or null with the reason in `error` (a
// browser without Web Audio): the caller stays on the silent Audio.
std::unique_ptr<Audio> OpenPageAudio(std::string& error);

// While the page is hidden its audio context is suspended as well (the
// mixer is paused by the game); when it shows again a context that was
// running runs again.
void SuspendPageAudio(bool hidden);

// "running", "suspended" (waiting for a gesture, or hidden), "closed", or
// "none" before the device is open.
std::string PageAudioState();

}  // namespace engine::web
