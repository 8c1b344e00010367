#pragma once
// Value conversions of the options file: integers as plain decimal text (the
// kit's number() writes them), reals with nine significant digits and the
// point always shown ("%#.9g"), and the readers' leniency (a text without a
// number reads as 0).
#include "platform/text.hpp"

namespace orvalis::options_format {

int parseInt(const Text& value);     // leading sign and digits; 0 when none; clamped to int
float parseFloat(const Text& value); // 0 when the text holds no number
Text formatFloat(float v);           // 0.5 -> "0.500000000", 1 -> "1.00000000"

} // namespace orvalis::options_format
