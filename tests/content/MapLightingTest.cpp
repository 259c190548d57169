// The baked-lighting file beside a map: a good file gives its areas and scenarios with their
// images (north row at the top), and each fault is refused naming the file, the entry and why.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <map>
#include <string>

#include "content/MapLighting.h"
#include "content/MapLoadError.h"
#include "platform/render/Texture2D.h"

namespace torvalo {
namespace {

/// A PNG of w x h pixels; the top row red, the rest blue.
std::string Png(int w, int h) {
    // Every byte starts at 0, so a pixel needs only its one full colour channel and its alpha set.
    // Index 0 is red and index 2 is blue, which makes row 0 red and the later rows blue.
    std::vector<std::uint8_t> rgba(std::size_t(w * h * 4), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &rgba[std::size_t((y * w + x) * 4)];
            p[y == 0 ? 0 : 2] = 255;
            p[3] = 200;
        }
    std::string out;
    // The callback appends instead of assigning, so the result is whole however many pieces the
    // encoder hands over. The last argument is the row stride in bytes, 4 for each pixel.
    stbi_write_png_to_func([](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), std::size_t(size)); },
                           &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

// An in-memory image folder for the parser. The three good pairs are 4 x 3, small.png has another
// size for the mismatch case, and bad.png holds text that no PNG decoder accepts.
struct Files {
    std::map<std::string, std::string> images{{"d.png", Png(4, 3)}, {"dd.png", Png(4, 3)}, {"n.png", Png(4, 3)},
                                              {"nd.png", Png(4, 3)}, {"small.png", Png(2, 2)}, {"bad.png", "not a png"}};
    MapLighting::ImageReader Reader() {
        // The returned reader keeps a pointer to this object, so the Files must outlive each call
        // to it. An unknown name gives no value and fills the error text, which the missing-image
        // case expects to find again in the refusal.
        return [this](const std::string& name, std::string& error) -> std::optional<std::string> {
            const auto it = images.find(name);
            if (it == images.end()) {
                error = "maps/" + name + ": cannot be read";
                return std::nullopt;
            }
            return it->second;
        };
    }
};

// Each scenario lists either one entry for each area or none at all. The fault cases below replace
// pieces of this text literally, so a change of spacing or wording here must be repeated there.
const std::string kGood = R"({"format": "torvalo-lighting", "version": 1,
  "lightmaps": [{"area": {"min": [-100, -50], "size": [200, 100]}}],
  "scenarios": [{"name": "day", "lightmaps": [{"colour": "d.png"}]},
                {"name": "night", "directional": true, "lightmaps": [{"colour": "n.png", "direction": "nd.png"}]},
                {"name": "empty", "lightmaps": []}]})";

TEST(MapLightingTest, AGoodFileGivesItsAreasScenariosAndImagesNorthUp) {
    Files files;
    const MapLighting lit = MapLighting::Parse(kGood, "maps/x.lighting.json", files.Reader());
    ASSERT_EQ(lit.areas.size(), 1u);
    // The area runs from x = -100 to 100 and z = -50 to 50, so the origin falls in lightmap 0
    // while x = 150 lies outside and gives -1.
    EXPECT_EQ(lit.LightmapAt(0, 0), 0);
    EXPECT_EQ(lit.LightmapAt(150, 0), -1);
    // World x and z are mapped to texture coordinates as position * scale + offset. The west edge,
    // x = -100, must land on u = 0 and the north edge, z = 50, on v = 1; a scale of 1/100 with
    // offset 0.5 does the latter.
    const platform::Vec4 so = lit.areas[0].ScaleOffset();
    EXPECT_FLOAT_EQ(-100.0f * so.x + so.z, 0.0f);
    EXPECT_FLOAT_EQ(50.0f * so.y + so.w, 1.0f);
    ASSERT_EQ(lit.scenarios.size(), 3u);
    EXPECT_FALSE(lit.scenarios[0].directional);
    EXPECT_TRUE(lit.scenarios[0].direction.empty());
    ASSERT_EQ(lit.scenarios[1].direction.size(), 1u);
    EXPECT_TRUE(lit.scenarios[1].direction[0]->linear());
    EXPECT_TRUE(lit.scenarios[2].colour.empty());
    const auto& colour = *lit.scenarios[0].colour[0];
    EXPECT_FALSE(colour.linear());
    // The image's top row is the north edge, the texture's last row (v 1).
    EXPECT_GT(colour.GetPixel(0, colour.height() - 1).r, 0.9f);
    EXPECT_GT(colour.GetPixel(0, 0).b, 0.9f);
    EXPECT_EQ(MapLighting::AddressFor("maps/city.json"), "maps/city.lighting.json");
}

TEST(MapLightingTest, EachFaultIsRefusedNamingTheEntryAndTheReason) {
    struct Case {
        const char* what;
        // Only the first occurrence is replaced. The quotes in a pattern such as "d.png" belong to
        // it, so it can't match inside "nd.png".
        std::string from, to;  // replaced in the good file
        const char* expected;
    };
    const Case cases[] = {
        {"bad JSON", "\"version\": 1,", "\"version\": 1", "JSON"},
        {"format", "torvalo-lighting", "torvalo-map", "format"},
        {"unknown field", "\"version\": 1,", "\"version\": 1, \"extra\": 2,", "field 'extra' is not part of the format"},
        {"empty area", "\"size\": [200, 100]", "\"size\": [0, 100]", "lightmaps[0]: size"},
        {"missing image", "\"d.png\"", "\"gone.png\"", "scenarios[0] (day) lightmaps[0]: colour: maps/gone.png: cannot be read"},
        {"a path, not a name", "\"d.png\"", "\"../../etc/passwd.png\"", "is not a plain .png file name"},
        {"not a PNG", "\"d.png\"", "\"bad.png\"", "is not a readable PNG image"},
        {"sizes differ", "\"nd.png\"", "\"small.png\"", "direction: 2 x 2 is not the colour image's 4 x 3"},
        {"directional without direction", ", \"direction\": \"nd.png\"", "", "direction: missing"},
        {"direction without the flag", "\"directional\": true, ", "", "not directional"},
        {"count differs", "[{\"colour\": \"d.png\"}]", "[{\"colour\": \"d.png\"}, {\"colour\": \"d.png\"}]", "2 entries for 1 lightmaps"},
        {"nameless", "\"name\": \"day\"", "\"name\": \"\"", "name: missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = kGood;
        const std::size_t at = text.find(c.from);
        // A pattern that no longer occurs in the good file stops the test here, since the
        // unchanged text would say nothing about the rule.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        Files files;
        try {
            MapLighting::Parse(text, "maps/x.lighting.json", files.Reader());
            ADD_FAILURE() << "accepted";
        } catch (const MapLoadError& e) {
            // The error carries the address of the lighting file even when the fault lies in an
            // image it names.
            EXPECT_EQ(e.file(), "maps/x.lighting.json");
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace torvalo
