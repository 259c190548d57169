#pragma once
// A countdown label floating over a collected coin: the time until the map's coins come back.
// The coin controller keeps a pool of them; a label shows while its object is active.
#include <string>

#include "platform/core/Component.h"

namespace platform::ui {
class WorldLabel;
}

namespace torvalo {

class CoinUI : public platform::Component {
public:
    /// The label's text, "hh:mm:ss".
    std::string txtTimer;
    /// What draws it over the coin (optional).
    platform::ui::WorldLabel* label = nullptr;

    /// Sets the text and what the world label shows.
    void SetTimer(std::string text);
    /// Whether the label is in use (its object is active).
    bool IsShown() const;
};

}  // namespace torvalo
