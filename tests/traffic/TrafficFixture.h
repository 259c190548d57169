#pragma once
// A headless runtime with helpers that lay out small road networks by hand.
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/SceneObject.h"
#include "support/RuntimeFixture.h"
#include "traffic/Junction.h"
#include "traffic/Road.h"

namespace torvalo::test {

class TrafficFixture : public RuntimeFixture {
protected:
    /// A road whose object sits at `origin` (turned by yaw degrees) with nodes at local positions,
    /// each node facing the next one.
    Zebrik::Traffic::Road* MakeRoad(const std::string& name, const platform::Vec3& origin,
                                    const std::vector<platform::Vec3>& localNodes, float yaw = 0.0f,
                                    bool doubleLane = false) {
        auto* object = platform::SceneObject::Create(name);
        object->transform().SetPosition(origin);
        object->transform().SetLocalEulerAngles({0, yaw, 0});
        auto* road = object->AddComponent<Zebrik::Traffic::Road>();
        road->isDoubleLane = doubleLane;
        for (std::size_t i = 0; i < localNodes.size(); ++i) {
            auto* node = platform::SceneObject::Create(name + "/n" + std::to_string(i), &object->transform());
            node->transform().SetLocalPosition(localNodes[i]);
            const platform::Vec3 along = i + 1 < localNodes.size() ? localNodes[i + 1] - localNodes[i]
                                                                   : localNodes[i] - localNodes[i - 1];
            node->transform().SetLocalEulerAngles({0, platform::HeadingOf(along), 0});
            road->nodePoints.push_back(&node->transform());
        }
        return road;
    }

    Zebrik::Traffic::Junction* MakeJunction(const std::string& name, const platform::Vec3& position, float yaw = 0.0f) {
        auto* object = platform::SceneObject::Create(name);
        object->transform().SetPosition(position);
        object->transform().SetLocalEulerAngles({0, yaw, 0});
        return object->AddComponent<Zebrik::Traffic::Junction>();
    }

    /// Fake car identities: the road only compares them.
    Zebrik::Traffic::TrafficAICar* Car(int i) { return reinterpret_cast<Zebrik::Traffic::TrafficAICar*>(&cars_[i]); }

private:
    char cars_[8] = {};
};

/// Both points agree to within a millimetre.
inline ::testing::AssertionResult Near(const platform::Vec3& a, const platform::Vec3& b, float tolerance = 1e-3f) {
    if (glm::distance(a, b) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

}  // namespace torvalo::test
