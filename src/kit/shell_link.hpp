#pragma once
// The screen fade, the one thing the kit and the chat panel read of the
// shell's system object. The system object owns the value and points the kit
// at it while it exists.
namespace orvalis {

// The system object's fade; null while there is none, as in the kit's own tests.
inline constinit const float* shellFade = nullptr;

// The screen fade that drawing takes off its alpha; 0 without a system object.
inline float screenFade() {
    return shellFade ? *shellFade : 0.0f;
}

} // namespace orvalis
