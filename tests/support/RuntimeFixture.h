#pragma once
// A headless runtime for one test: virtual clock, no window, fresh scenes.
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Runtime.h"

namespace torvalo::test {

class RuntimeFixture : public ::testing::Test {
protected:
    RuntimeFixture() : runtime_(std::make_unique<platform::Runtime>(backend_)) {}
    ~RuntimeFixture() override { runtime_.reset(); }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) runtime_->Frame();
    }
    /// Runs frames until that much game time has passed (s).
    void RunFor(double seconds) {
        const int frames = int(seconds * 60.0 + 0.5);
        Frames(frames);
    }
    platform::Runtime& runtime() { return *runtime_; }
    platform::HeadlessBackend& backend() { return backend_; }

private:
    platform::HeadlessBackend backend_;
    std::unique_ptr<platform::Runtime> runtime_;
};

}  // namespace torvalo::test
