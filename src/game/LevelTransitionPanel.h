#pragma once
// The cover of a switch between two driving maps: a row of dots filling up one a second.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"

namespace platform {
class SceneObject;
class Transform;
}  // namespace platform

namespace torvalo {

class LevelTransitionPanel : public platform::Behaviour {
public:
    /// Set at creation.
    static inline LevelTransitionPanel* Instance = nullptr;
    /// How many dots the built panel has.
    static constexpr int kDotCount = 5;
    /// Seconds between two steps of the dots.
    static constexpr double kDotStepSeconds = 1.0;

    bool isVisible = false;
    platform::SceneObject* panel = nullptr;
    /// The progress dots in display order.
    std::vector<platform::SceneObject*> dots;

    ~LevelTransitionPanel() override;
    void Awake() override;

    /// Builds the panel (object "levelTransitionPanel", child "panel", dots "dot0".. ) under the parent.
    static LevelTransitionPanel* Create(platform::Transform& parent);

    /// Shows the panel and starts the dots from none.
    void ShowPanel();
    /// Hides the panel; the dots stop at their next step.
    void HidePanel();
    /// How many dots are showing now.
    int ShownDotCount() const;

private:
    platform::Routine DotRoutine();
    platform::RoutineHandle dotRoutine_;
};

}  // namespace torvalo
