#pragma once
// Where an interface object lies on screen: the pixel box of the first active object of a name,
// for the layout tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace torvalo::test {

struct Box {
    float x0, y0, x1, y1;  // screen pixels, origin top left
};

inline Box BoxOf(const std::string& name) {
    const platform::SceneObject* o = nullptr;
    platform::Runtime::Instance().ForEachObject([&](platform::SceneObject& s) {
        if (!o && s.name == name && s.activeInHierarchy()) o = &s;
    });
    EXPECT_NE(o, nullptr) << name;
    if (!o) return {};
    const auto corners = platform::ui::RectTransform::Of(*o)->GetWorldCorners();
    Box b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const auto& c : corners) {
        b.x0 = std::min(b.x0, c.x), b.x1 = std::max(b.x1, c.x);
        b.y0 = std::min(b.y0, c.y), b.y1 = std::max(b.y1, c.y);
    }
    return b;
}

}  // namespace torvalo::test
