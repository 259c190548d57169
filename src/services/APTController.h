#pragma once
// Loading-time measurement hooks. This build measures nothing: every handle is 0.
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"

namespace torvalo {

class APTController : public platform::Behaviour {
public:
    ~APTController() override;

    /// The controller of the run, created on first use as a persistent object.
    static APTController* Instance();

    /// The current loading group (0: none).
    static inline std::uint64_t groupHandle = 0;
    static inline std::uint64_t eventHandle = 0;
    /// Loading events being recorded.
    static inline std::vector<std::uint64_t> activeEvents;

    /// 0: nothing is recorded.
    std::uint64_t StartRecordingLoadingGroup() { return 0; }
    /// 0: nothing is recorded (sceneId: a scene build index).
    std::uint64_t StartRecordingLoadingEvent(std::int32_t sceneId) {
        (void)sceneId;
        return 0;
    }
    void StopRecordingLoadingEvent(std::uint64_t handle) { (void)handle; }
    void StopRecordingLoadingGroup(std::uint64_t handle) { (void)handle; }

    void OnDestroy() override;

private:
    static inline APTController* _instance = nullptr;
};

}  // namespace torvalo
