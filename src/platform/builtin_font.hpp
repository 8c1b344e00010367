#pragma once
// Internal to the platform layer: the embedded bitmap font used whenever the
// current image font is null. Height 16, ascend 14, advance 12 for every glyph.
#include "platform/font.hpp"

namespace orvalis::platform::detail {

class BuiltinFont : public Font {
  public:
    BuiltinFont();
    int glyphCount() const override;
    int glyphFor(char16_t c) const override;
    bool renderGlyph(int index, GlyphBitmap& out) override;
};

} // namespace orvalis::platform::detail
