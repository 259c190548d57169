/*
 * Keeps which customisation items a car has been paid for, as seven persisted bool lists in which
 * the position is the item and true means owned. Work starts with LoadData, which builds the lists
 * on first need, brings them up to a minimum length and marks one free item in each. The Has and
 * Set helpers, ListByName and ToString call it themselves, so callers need no load step. A store
 * reset only clears the loaded flag, and the next access rebuilds the lists. Window tints fold
 * colour and transparency into one index before they reach the common helpers.
 */
#include "data/ZBCarCustomisationData.h"

#include <array>

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace torvalo {
namespace {

// The order must match the pointer array in ListByName, which pairs name and list by position;
// swapping two names here alone would hand out the wrong list.
constexpr std::array<std::string_view, 7> kListNames{"paintColors", "rims",      "rimColor", "smokeColor",
                                                     "windowColor", "glowColor", "textures"};

void AppendFlags(std::string& out, std::string_view heading, const std::vector<bool>& flags) {
    out += heading;
    for (bool flag : flags) out += platform::Format("{0}, ", flag);
}

}  // namespace

using Record = SaveData::ZBCarCustomisationData;

Record::ZBCarCustomisationData(std::string id) : identifier(std::move(id)) {
    // A wiped or reopened store must be read again, with the always-owned items restored.
    resetToken_ = SaveData::resetIsLoaded.Subscribe([this] { isLoaded_ = false; });
}

// The reset callback holds this object's address, so it has to go first; a later reset would
// otherwise write to a destroyed record.
Record::~ZBCarCustomisationData() { SaveData::resetIsLoaded.Unsubscribe(resetToken_); }

// Runs again after a reset or SetIsLoaded(false) and then replaces all seven list objects, so a
// pointer obtained earlier from ListByName must not be kept across a reload.
void Record::LoadData() {
    if (isLoaded_) return;
    platform::Log::Info(">>> Loading Data for " + identifier);
    auto make = [this](std::string_view suffix) {
        return std::make_unique<ZBSaveArray<bool>>(identifier + std::string(suffix));
    };
    paintColors = make(kPaintSuffix);
    rims = make(kRimsSuffix);
    rimColor = make(kRimColorSuffix);
    smokeColor = make(kSmokeSuffix);
    windowColor = make(kWindowSuffix);
    glowColor = make(kGlowSuffix);
    textures = make(kTexturesSuffix);

    struct Rule {
        ZBSaveArray<bool>* list;
        int minimumLength;
        std::size_t alwaysOwned;
    };
    // Built after the lists above because it takes their raw pointers. The last number of each row
    // is the item owned from the start: Silver for rim colours, slot 0 for the others.
    const std::array<Rule, 7> rules{{
        {paintColors.get(), 16, 0},
        {rims.get(), static_cast<int>(EnumCount<RimIds::Ids>()), 0},
        {rimColor.get(), static_cast<int>(EnumCount<ColorIds::PaintID>()),
         static_cast<std::size_t>(ColorIds::PaintID::Silver)},
        {smokeColor.get(), static_cast<int>(EnumCount<ColorIds::SmokeID>()), 0},
        {windowColor.get(), static_cast<int>(EnumCount<ColorIds::WindowID>()) * kWindowSlotsPerColor, 0},
        {glowColor.get(), static_cast<int>(EnumCount<ColorIds::UnderCarLightID>()), 0},
        {textures.get(), kSkinSlots, 0},
    }};
    for (const Rule& rule : rules) {
        const std::vector<bool>& stored = rule.list->Value();
        // Only a short list is replaced, so one that Set has grown past the minimum keeps its
        // extra items. Lengthening comes before the free item is marked, so that its index exists
        // even when the stored list was empty.
        if (stored.size() < static_cast<std::size_t>(rule.minimumLength))
            rule.list->SetValue(CheckArrayLength(stored, rule.minimumLength));
        rule.list->SetValueAtIndex(rule.alwaysOwned, true);
    }
    isLoaded_ = true;
}

// Takes the member pointer by reference because LoadData may create or replace the list it points
// to; a raw pointer taken before the call could be null or stale.
bool Record::Has(std::unique_ptr<ZBSaveArray<bool>>& list, std::int64_t index) {
    LoadData();
    const std::vector<bool>& flags = list->Value();
    // The sign is tested before the cast, which would turn -1 into a huge index. WindowSlot relies
    // on this: its -1 simply reads as not owned.
    return index >= 0 && static_cast<std::size_t>(index) < flags.size() && flags[static_cast<std::size_t>(index)];
}

void Record::Set(std::unique_ptr<ZBSaveArray<bool>>& list, std::int64_t index) {
    LoadData();
    if (index < 0) {
        platform::Log::Error(platform::Format("{0}: no item {1} in {2}", identifier, index, list->Key()));
        return;
    }
    const auto at = static_cast<std::size_t>(index);
    if (at < list->Value().size()) {
        list->SetValueAtIndex(at, true);
        return;
    }
    // Grows the list just far enough: with 3 flags and index 5 it becomes 6 long, slots 3 and 4
    // are false and slot 5 is true. The whole list is then stored in one write.
    std::vector<bool> longer = list->Value();
    longer.resize(at + 1, false);
    longer[at] = true;
    list->SetValue(std::move(longer));
}

bool Record::HasPaintColor(int index) { return Has(paintColors, index); }
void Record::SetPaintColor(int index) { Set(paintColors, index); }
bool Record::HasRim(RimIds::Ids rim) { return Has(rims, static_cast<std::int64_t>(rim)); }
void Record::SetRim(RimIds::Ids rim) { Set(rims, static_cast<std::int64_t>(rim)); }
bool Record::HasRimColor(ColorIds::PaintID color) { return Has(rimColor, static_cast<std::int64_t>(color)); }
void Record::SetRimColor(ColorIds::PaintID color) { Set(rimColor, static_cast<std::int64_t>(color)); }
bool Record::HasSmokeColor(ColorIds::SmokeID color) { return Has(smokeColor, static_cast<std::int64_t>(color)); }
void Record::SetSmokeColor(ColorIds::SmokeID color) { Set(smokeColor, static_cast<std::int64_t>(color)); }
bool Record::HasGlowColor(ColorIds::UnderCarLightID glow) { return Has(glowColor, static_cast<std::int64_t>(glow)); }
void Record::SetGlowColor(ColorIds::UnderCarLightID glow) { Set(glowColor, static_cast<std::int64_t>(glow)); }
bool Record::HasTexture(int index) { return Has(textures, index); }
void Record::SetTexture(int index) { Set(textures, index); }

namespace {

// The window list has a slot per colour and per transparency Light, Medium, Heavy; Empty has none
// (it would land on the next colour's Light slot).
std::int64_t WindowSlot(ColorIds::WindowID color, ColorIds::WindowTransparency transparency) {
    if (!IsDefined(color) || !IsDefined(transparency) || transparency == ColorIds::WindowTransparency::Empty)
        return -1;
    // Colour value 2 with transparency value 1 gives 2 * 3 + 1 = 7. Colour 2 thus owns slots 6 to
    // 8, and no two pairs share a slot.
    return static_cast<std::int64_t>(color) * Record::kWindowSlotsPerColor + static_cast<std::int64_t>(transparency);
}

}  // namespace

bool Record::HasWindowColor(ColorIds::WindowID color, ColorIds::WindowTransparency transparency) {
    return Has(windowColor, WindowSlot(color, transparency));
}

void Record::SetWindowColor(ColorIds::WindowID color, ColorIds::WindowTransparency transparency) {
    const std::int64_t slot = WindowSlot(color, transparency);
    // Set would refuse a negative slot too, but could only log -1; checking here lets the message
    // name the colour and transparency.
    if (slot < 0) {
        platform::Log::Error(platform::Format("{0}: no window slot for {1} at {2}", identifier, EnumText(color),
                                              EnumText(transparency)));
        return;
    }
    Set(windowColor, slot);
}

SaveData::ZBSaveArray<bool>* Record::ListByName(std::string_view field) {
    LoadData();
    std::unique_ptr<ZBSaveArray<bool>>* lists[] = {&paintColors, &rims,      &rimColor, &smokeColor,
                                                   &windowColor, &glowColor, &textures};
    for (std::size_t i = 0; i < kListNames.size(); ++i)
        if (kListNames[i] == field) return lists[i]->get();
    return nullptr;
}

std::span<const std::string_view> Record::ListNames() { return kListNames; }

std::string Record::ToString() {
    // The list pointers are null until the first load, so this must precede the reads below.
    LoadData();
    std::string out = "Name : " + identifier;
    AppendFlags(out, "\nPaint Colors: ", paintColors->Value());
    AppendFlags(out, "\nRim: ", rims->Value());
    AppendFlags(out, "\nRim Color: ", rimColor->Value());
    AppendFlags(out, "\nSmoke Color", smokeColor->Value());
    AppendFlags(out, "\nWindow Color", windowColor->Value());
    return out;
}

}  // namespace torvalo
