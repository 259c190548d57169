#pragma once
// The ears of the scene, usually on the camera: 3D sources are placed relative to it.
#include "platform/core/Component.h"

namespace platform {

class AudioListener : public Component {
public:
    AudioListener() = default;
    ~AudioListener() override;

    /// A factor on every source except those that ignore it (0..1).
    static float volume();
    static void SetVolume(float volume);

protected:
    void OnLiveChanged(bool live) override;
    void OnRemoved() override;

private:
    friend class AudioMixer;
    bool registered_ = false;
};

}  // namespace platform
