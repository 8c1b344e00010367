#pragma once
// Fonts read whole from a stream (the media pack's font entry). The stream
// loader takes only stream sources and refuses file names, so the drawing
// layer's own file loader gets those.
#include <memory>

#include "platform/font.hpp"
#include "platform/freetype_font.hpp"
#include "platform/stream.hpp"

namespace orvalis {

// A FreeType face over a copy of the stream's bytes, which it keeps for its life.
class TFreeTypeFontStream : public platform::FreeTypeFont {
  public:
    // Reads the stream from its current position to the end. Null for an empty
    // stream, data FreeType refuses, or a size of 0 or one no size from it down to 1 fits.
    static std::unique_ptr<TFreeTypeFontStream> LoadStream(platform::Stream& stream, int size,
                                                           int style);
};

class TFreeTypeFontLoaderStream : public platform::FontLoader {
  public:
    std::unique_ptr<platform::Font> loadFont(const platform::FontSource& source, int size,
                                             int style) override;
};

} // namespace orvalis
