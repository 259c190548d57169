#pragma once
// Device services a window can give: opening an address in the browser, rumble on controllers.
namespace platform {

/// Hands the service layer SDL's ways of opening addresses and rumbling game controllers.
void ConnectSdlServices();

}  // namespace platform
