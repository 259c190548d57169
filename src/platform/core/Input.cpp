/*
 * Keeps one process-wide record of keys, pointers and axes, which backends write and game code
 * reads. A key write changes the held state at once but parks its down or up edge in a second pair
 * of arrays, and BeginFrame moves those into view for one frame. Pointer writes act directly on
 * the visible list. EndFrame only sets a flag, so the list is aged by whichever comes first, the
 * next pointer write or the next BeginFrame. Nothing here takes a lock, so callers must stay on
 * one thread or synchronise themselves.
 */
#include "platform/core/Input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

namespace platform {
namespace {

// Indexed by the numeric value of Key, so the order must match the enum entry for entry. A missing
// name at the end would still compile and leave an empty view there.
constexpr std::array<std::string_view, std::size_t(Key::Count)> kKeyNames = {
    "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Up", "Down", "Left", "Right", "Space", "Escape", "Return", "Tab", "Backspace", "LeftShift", "RightShift",
    "LeftControl", "RightControl", "LeftAlt", "RightAlt", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8",
    "F9", "F10", "F11", "F12"};

struct InputState {
    std::array<bool, std::size_t(Key::Count)> held{};
    std::array<bool, std::size_t(Key::Count)> down{};
    std::array<bool, std::size_t(Key::Count)> up{};
    // Edges written between frames belong to the next frame.
    std::array<bool, std::size_t(Key::Count)> downNext{};
    std::array<bool, std::size_t(Key::Count)> upNext{};
    std::vector<Pointer> pointers;
    bool pointersListed = false;  // a frame has ended since the pointers last changed phase
    // The transparent comparator lets GetAxis look up a string_view without building a string.
    std::map<std::string, float, std::less<>> axes;
};

InputState& St() {
    static InputState state;
    return state;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

Pointer* FindPointer(int id) {
    // Ended pointers are skipped, so an id pressed again in the frame it was released gets a
    // second entry. The result is valid only until the list grows or is aged.
    for (auto& p : St().pointers)
        if (p.id == id && p.phase != PointerPhase::Ended) return &p;
    return nullptr;
}

// Once a frame has listed the pointers, ended ones go and the rest hold still until moved. Done
// lazily (at the next write or frame start), so that what a frame saw stays readable after it.
void AgePointers() {
    InputState& st = St();
    if (!st.pointersListed) return;
    st.pointersListed = false;
    // Ended pointers must go before the loop below, which would otherwise turn them Stationary and
    // bring them back.
    std::erase_if(st.pointers, [](const Pointer& p) { return p.phase == PointerPhase::Ended; });
    for (auto& p : st.pointers) p.phase = PointerPhase::Stationary;
}

}  // namespace

std::string_view KeyName(Key key) {
    const auto i = std::size_t(key);
    return i < kKeyNames.size() ? kKeyNames[i] : "None";
}

std::optional<Key> KeyFromName(std::string_view name) {
    // Starts at 1 so that the text "None" gives no key instead of Key::None.
    for (std::size_t i = 1; i < kKeyNames.size(); ++i)
        if (EqualsNoCase(kKeyNames[i], name)) return Key(i);
    static const std::map<std::string_view, Key> aliases = {
        {"Enter", Key::Return}, {"Esc", Key::Escape}, {"Shift", Key::LeftShift}, {"Ctrl", Key::LeftControl},
        {"UpArrow", Key::Up}, {"DownArrow", Key::Down}, {"LeftArrow", Key::Left}, {"RightArrow", Key::Right}};
    for (const auto& [alias, key] : aliases)
        if (EqualsNoCase(alias, name)) return key;
    return std::nullopt;
}

// The key indexes the array unchecked here and in the two queries below, so it must be less than
// Key::Count.
bool Input::GetKey(Key key) { return St().held[std::size_t(key)]; }
bool Input::GetKeyDown(Key key) { return St().down[std::size_t(key)]; }
bool Input::GetKeyUp(Key key) { return St().up[std::size_t(key)]; }
bool Input::anyKeyDown() {
    return std::any_of(St().down.begin(), St().down.end(), [](bool b) { return b; });
}

void Input::SetKey(Key key, bool isDown) {
    auto i = std::size_t(key);
    // Repeated reports of the same state stop here, so a key that auto-repeats gives one down
    // edge. A press and release between two frames sets both edges for the next frame, while held
    // is already false.
    if (key == Key::None || i >= St().held.size() || St().held[i] == isDown) return;
    St().held[i] = isDown;
    (isDown ? St().downNext : St().upNext)[i] = true;
}

// This is the live list, not a copy: a later pointer write may change it or invalidate references
// into it.
const std::vector<Pointer>& Input::pointers() { return St().pointers; }

void Input::PointerDown(int id, Vec2 position) {
    AgePointers();
    // A second press of an id that is still active only moves it; it does not begin again.
    if (Pointer* p = FindPointer(id)) {
        p->position = position;
        return;
    }
    St().pointers.push_back({id, position, PointerPhase::Began});
}

void Input::PointerMove(int id, Vec2 position) {
    AgePointers();
    if (Pointer* p = FindPointer(id)) {
        // Began outlasts moves made before the frame is listed, so the frame still sees the press.
        // The comparison needs the old position, so it comes before the assignment.
        if (p->position != position && p->phase != PointerPhase::Began) p->phase = PointerPhase::Moved;
        p->position = position;
    }
}

void Input::PointerUp(int id, Vec2 position) {
    AgePointers();
    if (Pointer* p = FindPointer(id)) {
        p->position = position;
        // A press and release that both arrive before a frame lists them show up once, as Ended.
        p->phase = PointerPhase::Ended;
    }
}

float Input::GetAxis(std::string_view name) {
    auto it = St().axes.find(name);
    return it == St().axes.end() ? 0.0f : it->second;
}

void Input::SetAxis(std::string_view name, float value) {
    St().axes[std::string(name)] = std::clamp(value, -1.0f, 1.0f);
}

void Input::BeginFrame() {
    InputState& st = St();
    st.down = st.downNext;
    st.up = st.upNext;
    st.downNext.fill(false);
    st.upNext.fill(false);
    // Does nothing if a pointer was written since EndFrame, because that write already aged the
    // list and cleared the flag. A press arriving between frames therefore still reads Began in
    // the new frame.
    AgePointers();
}

void Input::EndFrame() { St().pointersListed = true; }

void Input::Reset() { St() = InputState{}; }

}  // namespace platform
