#pragma once
// A headless runtime with every service back at its start state, and the scenario names registered.
#include "platform/services/Services.h"
#include "support/RuntimeFixture.h"

namespace torvalo::test {

class ServicesFixture : public RuntimeFixture {
protected:
    ServicesFixture() {
        platform::ServicesReset();
        platform::RegisterServiceValues();
    }
    ~ServicesFixture() override { platform::ServicesReset(); }
};

}  // namespace torvalo::test
