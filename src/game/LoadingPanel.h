#pragma once
// The full-screen cover shown while the boot, a drive's start and end, or a garage trip loads.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Scene.h"

namespace platform {
class SceneObject;
class Transform;
}  // namespace platform

namespace torvalo {

class LoadingPanel : public platform::Behaviour {
public:
    /// Set at creation.
    static inline LoadingPanel* Instance = nullptr;
    /// The cover that is shown and hidden.
    platform::SceneObject* panel = nullptr;

    ~LoadingPanel() override;
    void Awake() override;

    /// Builds the panel (object "loadingPanel" with child "panel") under the parent.
    static LoadingPanel* Create(platform::Transform& parent);

    /// Shows the cover until Hide.
    void ShowIndefinitely();
    void Hide();
    /// Shows the cover for at least 0.1 s (time in s), then runs onComplete (may be empty) and hides.
    /// The fill parameters are kept for callers and change nothing.
    void ShowWithTimer(float time, std::function<void()> onComplete = {}, float fillPreProgress = 0.0f,
                       float fillModifier = 1.0f);
    /// Shows the cover until the operation is done.
    void ShowForAsyncOperation(platform::AsyncOp operation, float fillModifier = 1.0f);
    /// Shows the cover until every operation of the list is done, checking once a frame.
    void ShowForAsyncOperation(std::vector<platform::AsyncOp> operations, float fillModifier = 1.0f);
    /// The cover is showing.
    bool IsShowing() const;

private:
    platform::Routine TimerRoutine(float time, std::function<void()> onComplete);
    platform::Routine WaitForOperations(std::vector<platform::AsyncOp> operations);
};

}  // namespace torvalo
