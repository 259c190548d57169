/*
 * Creates the controller on first use on a persistent object and keeps one static pointer to it,
 * cleared in both OnDestroy and the destructor so that a later Instance call builds a new one.
 */
#include "services/APTController.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace torvalo {

APTController::~APTController() {
    if (_instance == this) _instance = nullptr;
}

APTController* APTController::Instance() {
    if (!_instance) {
        platform::SceneObject* object = platform::SceneObject::Create("APTController");
        platform::Scenes::DontDestroyOnLoad(object);
        _instance = object->AddComponent<APTController>();
    }
    return _instance;
}

void APTController::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

}  // namespace torvalo
