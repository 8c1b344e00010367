/*
 * Loads a FreeType font from stream bytes. The loader accepts only a non-null Stream* source and
 * hands it to LoadStream, which copies the rest of the stream into a buffer the face keeps.
 */
#include "kit/stream_font.hpp"

#include <variant>

namespace orvalis {

std::unique_ptr<TFreeTypeFontStream> TFreeTypeFontStream::LoadStream(platform::Stream& stream,
                                                                     int size, int style) {
    const int64_t n = stream.size() - stream.pos();
    if (n <= 0) return nullptr;
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    // A short read gives no font rather than a face over partly filled bytes.
    if (stream.read(bytes.data(), bytes.size()) != bytes.size()) return nullptr;
    auto font = std::unique_ptr<TFreeTypeFontStream>(new TFreeTypeFontStream);
    if (!font->openFace(std::move(bytes)) || !font->setPixelSize(size)) return nullptr;
    font->style = style;
    return font;
}

std::unique_ptr<platform::Font>
TFreeTypeFontLoaderStream::loadFont(const platform::FontSource& source, int size, int style) {
    platform::Stream* const* stream = std::get_if<platform::Stream*>(&source);
    if (!stream || !*stream) return nullptr;
    return TFreeTypeFontStream::LoadStream(**stream, size, style);
}

} // namespace orvalis
