/*
 * Gives each object the next id and a shared life token that its destructor marks dead.
 */
#include "platform/core/Object.h"

namespace platform {
namespace {
std::uint64_t g_nextInstanceId = 1;
}

Object::Object() : id_(g_nextInstanceId++), life_(std::make_shared<LifeToken>()) {}

Object::~Object() { life_->alive = false; }

}  // namespace platform
