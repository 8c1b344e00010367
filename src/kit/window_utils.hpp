#pragma once
// The window's icon and its maximise box, over the platform's window calls.
#include <string>

#include "platform/gfx.hpp"

namespace orvalis {

void initWindowUtils();
// Sets the icon of the program file on the window; kind 1 is the big icon.
void setWindowIcon(const std::string& programFile, platform::WindowRef window, int kind);
void enableMaximiseBox(platform::WindowRef window);

} // namespace orvalis
