#pragma once
// A menu that is only its panel and the shared menu behaviour, answering to a given class name.
// Screens whose own behaviour is still to come are registered with the manager as these.
#include <string>

#include "ui/menus/IMenu.h"

namespace torvalo {

class PanelMenu : public IMenu {
public:
    explicit PanelMenu(std::string className) : className_(std::move(className)) {}
    std::string ClassName() const override { return className_; }

private:
    std::string className_;
};

}  // namespace torvalo
