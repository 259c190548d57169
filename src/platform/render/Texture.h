#pragma once
// Base of everything a material can sample: generated images and render targets.
#include <cstdint>
#include <string>

namespace platform {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp };

class Texture {
public:
    enum class Kind { Image, RenderTarget };

    virtual ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    virtual Kind kind() const = 0;
    /// Pixels.
    int width() const { return width_; }
    int height() const { return height_; }

    std::string name;
    FilterMode filterMode = FilterMode::Trilinear;
    WrapMode wrapMode = WrapMode::Repeat;

    /// Unique for the run; the renderer keys its GPU copy on it.
    std::uint64_t id() const { return id_; }
    /// Grows whenever the contents or the size change (the renderer re-uploads).
    std::uint64_t version() const { return version_; }

protected:
    Texture(int width, int height);
    void SetSize(int width, int height);
    void Touch() { ++version_; }

private:
    int width_;
    int height_;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
};

}  // namespace platform
