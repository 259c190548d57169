#pragma once
// A TrueType face read with stb_truetype: metrics for laying text out (in canvas units for an em
// size) and coverage bitmaps for the glyph atlas. The game's faces are DejaVu Sans and DejaVu Sans
// Bold from fonts-dejavu-core.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

enum class FontFace { Regular, Bold };

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The face, read from its file on first use. A file that cannot be read is logged once; the
    /// face then lays text out with plain box metrics and draws nothing, so layout still works.
    static Font& Get(FontFace face);
    /// Reads the face from another file; false (logged with the path and the reason) when it cannot.
    static bool Load(FontFace face, const std::string& path);
    /// The file a face is read from by default.
    static const char* DefaultPath(FontFace face);

    bool loaded() const;
    /// Height above the baseline for an em size (units).
    float Ascent(float size) const;
    /// Depth below the baseline (positive) for an em size (units).
    float Descent(float size) const;
    float LineGap(float size) const;
    /// Pen advance of a character for an em size (units).
    float Advance(char32_t c, float size) const;
    /// Extra advance between two characters (units; usually negative or zero).
    float Kerning(char32_t left, char32_t right, float size) const;

    /// A glyph's coverage at an em size in pixels; x, y: top-left offset from the pen (pixels, y down).
    struct Bitmap {
        int width = 0, height = 0, x = 0, y = 0;
        std::vector<std::uint8_t> alpha;
    };
    Bitmap Rasterize(char32_t c, float pixelSize) const;

private:
    Font();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    static std::unique_ptr<Font>& Slot(FontFace face);
    bool Read(const std::string& path, std::string& reason);
};

}  // namespace platform::ui
