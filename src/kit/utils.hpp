#pragma once
// Small helpers the game and the shell share: ending the program with a
// message, range tests, clamping and wrapping into a range, integer distance,
// the cubic curve of flying tiles, and a few number and text conversions.
#include "platform/text.hpp"

namespace orvalis {

// Shows the message in a plain box and ends the program with exit code 1.
[[noreturn]] void fatalError(const Text& message);

bool inRange(int v, int lo, int hi); // lo <= v <= hi

// Brings v into lo..hi. Without wrap it clamps; with wrap but no cycle one step
// past either end lands on the other end; with both it is taken modulo the
// range's size. hi < lo swaps the bounds.
int limitValue(int v, int lo, int hi, bool wrap, bool cycle);
// The same on floats; the cyclic mode stops once v, lo and hi truncated are in
// range, so fractions between hi and hi + 1 stay where they are.
float limitFloat(float v, float lo, float hi, bool wrap, bool cycle);

int getDistance(int x1, int y1, int x2, int y2); // truncated toward zero

// One coordinate of the cubic curve from a (t = 0) to c (t = 1); b is the control
// point next to the start, d the one next to the end.
double curvePointX(int a, int b, int c, int d, float t);
double curvePointY(int a, int b, int c, int d, float t);

int swapInts(int& a, int& b);
float randomFloat(float lo, float hi); // lo + r * (hi - lo), r in [0, 1)
int hexToInt(const Text& text);        // characters that are no hex digit are skipped
int roundToInt(double x);              // halves away from zero, clamped to int
// Rotates the low width bits (1..32) of value: left for a positive amount,
// right for a negative one; bits above the width are dropped.
int rotateBits(int value, int width, int amount);
// The folder's path followed by a separator, or the empty text when unknown.
Text getSpecialFolder(int id);

} // namespace orvalis
