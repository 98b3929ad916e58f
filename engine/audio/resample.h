#pragma once
// Pitch by resampling: a sound played `ratio` times faster is the same sound
// read at `ratio` samples per output sample, linearly interpolated. The audio
// devices make pitched copies of a sound once, on the main thread, so the
// mixer only ever copies samples.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// `frames` interleaved frames of `channels` 16-bit samples, read `ratio`
// times faster (ratio > 0): floor(frames / ratio) frames, at least one when
// there is input. Both ends are kept: the first output frame is the first
// input frame, and no output frame reads past the last input frame.
std::vector<int16_t> Resample(const int16_t* samples, size_t frames, int channels, float ratio);

// Pitches are kept in quarter-semitone steps, so a rising run of notes
// reuses a few dozen copies instead of making one per play. The step of a
// pitch ratio (0 for 1.0, 48 an octave up), clamped to two octaves each way.
int PitchStep(float ratio);
float PitchOfStep(int step);

}  // namespace engine
