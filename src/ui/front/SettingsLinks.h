#pragma once
// Addresses of the build that the settings screen opens in the device's browser.

namespace torvalo::front {

/// The privacy policy on the game's site.
inline constexpr const char* kPrivacyAddress = "https://torvalo.example/privacy";
/// The terms of use on the game's site.
inline constexpr const char* kTermsAddress = "https://torvalo.example/terms";

}  // namespace torvalo::front
