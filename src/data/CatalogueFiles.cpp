/*
 * Reads the vehicle and rim catalogues from JSON into records and stops with an exception at the
 * first thing that breaks a rule. The Load functions fetch the text and pass it to the Parse
 * functions, which do all the checking. Each JSON object goes through an ObjectReader, which
 * remembers the fields asked for, so the check for unknown fields must come after the last read.
 * Vehicles are also checked against each other and against the save data, so that no two owners
 * share a store key.
 */
#include "data/CatalogueFiles.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "data/ZBCarCustomisationData.h"
#include "platform/assets/Assets.h"
#include "platform/core/Format.h"

namespace torvalo {
namespace {

using nlohmann::json;

std::string Quote(std::string_view text) { return "\"" + std::string(text) + "\""; }

/// Reads one JSON object field by field, with the file and the place in every message.
class ObjectReader {
public:
    // Keeps a reference to the object, not a copy, so the parsed document must outlive the reader.
    // The check runs once file and place are set, since the message needs both.
    ObjectReader(const json& object, std::string file, std::string where)
        : object_(object), file_(std::move(file)), where_(std::move(where)) {
        if (!object_.is_object()) Fail("must be a JSON object");
    }

    [[noreturn]] void Fail(const std::string& reason) const {
        throw std::runtime_error(file_ + ": " + where_ + ": " + reason);
    }
    [[noreturn]] void FailField(std::string_view field, const std::string& reason) const {
        Fail("field " + Quote(field) + " " + reason);
    }

    const json* Find(std::string_view field) {
        // The name is noted before the lookup and even if the field is absent. Asking for a field
        // is what makes it known to RejectUnknownFields, so an optional field has to be asked for
        // as well.
        seen_.insert(std::string(field));
        auto it = object_.find(std::string(field));
        return it == object_.end() ? nullptr : &*it;
    }
    const json& Require(std::string_view field) {
        const json* value = Find(field);
        if (!value) FailField(field, "is missing");
        return *value;
    }

    std::string Text(std::string_view field) {
        const json& value = Require(field);
        if (!value.is_string()) FailField(field, "must be text");
        std::string text = value.get<std::string>();
        if (text.empty()) FailField(field, "must not be empty");
        return text;
    }
    std::string Address(std::string_view field) {
        std::string address = Text(field);
        if (!platform::Assets::IsSafeAddress(address))
            FailField(field, Quote(address) + " is not a plain relative asset address");
        return address;
    }
    bool Bool(std::string_view field) {
        const json& value = Require(field);
        if (!value.is_boolean()) FailField(field, "must be true or false");
        return value.get<bool>();
    }
    template <NamedEnum E>
    E Member(std::string_view field) {
        const json& value = Require(field);
        return MemberOf<E>(field, value);
    }
    template <NamedEnum E>
    E MemberOf(std::string_view field, const json& value) const {
        // Enum values are accepted by name only; a number is refused even if it matches a member.
        if (!value.is_string()) FailField(field, "must be a " + std::string(EnumTypeName<E>()) + " name");
        const std::string name = value.get<std::string>();
        auto member = TryParseEnum<E>(name);
        if (!member) FailField(field, Quote(name) + " is not a " + std::string(EnumTypeName<E>()) + " name");
        return *member;
    }
    /// An optional list of distinct members (empty when absent).
    template <NamedEnum E>
    std::vector<E> MemberList(std::string_view field) {
        std::vector<E> members;
        const json* list = Find(field);
        // An absent list and an empty one give the same result, so callers can't tell them apart.
        if (!list) return members;
        if (!list->is_array()) FailField(field, "must be a list");
        for (const json& item : *list) {
            const E member = MemberOf<E>(field, item);
            // Compares with the members accepted so far, which keeps the file's order; sorting to
            // find duplicates would lose it.
            for (E earlier : members)
                if (earlier == member) FailField(field, "lists " + Quote(EnumName(member)) + " twice");
            members.push_back(member);
        }
        return members;
    }
    // Returns null when the field is absent, and fails if it is there but is not a list.
    const json* OptionalArray(std::string_view field) {
        const json* list = Find(field);
        if (list && !list->is_array()) FailField(field, "must be a list");
        return list;
    }

    /// Rejects a field nobody read (a misspelt name would otherwise be silently ignored).
    void RejectUnknownFields() const {
        // Looks at this object's own fields only. A nested object needs its own reader and its own
        // call, as the skins have.
        for (const auto& [field, value] : object_.items())
            if (!seen_.contains(field)) Fail("unknown field " + Quote(field));
    }

    const std::string& file() const { return file_; }
    const std::string& where() const { return where_; }

private:
    const json& object_;
    std::string file_;
    std::string where_;
    std::set<std::string, std::less<>> seen_;
};

// Turns the library's parse errors into the same kind of exception as the other checks, with the
// file name in front.
json ParseJson(std::string_view text, const std::string& file) {
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::exception& error) {  // bad syntax, or a number too large for any type (1e999)
        std::string reason = error.what();
        if (auto end = reason.find("] "); reason.starts_with("[json.exception") && end != std::string::npos)
            reason.erase(0, end + 2);
        throw std::runtime_error(file + ": not valid JSON: " + reason);
    }
}

// Names a record for messages, counting from 1: index 4 with the vehicleId PoliceCar gives "record
// 5 (PoliceCar)". It runs before the record has been checked, so it tests the types itself and
// falls back to the number alone.
std::string RecordPlace(std::size_t index, const json& record) {
    std::string place = "record " + std::to_string(index + 1);
    if (record.is_object()) {
        auto id = record.find("vehicleId");
        if (id == record.end()) id = record.find("rimId");
        if (id != record.end() && id->is_string()) place += " (" + id->get<std::string>() + ")";
    }
    return place;
}

// Prefixes of keys that placed objects form from their guid; a catalogue prefix must not start a key there.
constexpr std::array<std::string_view, 10> kObjectKeyPrefixes{
    "CoinCollected_", "GemCollected_", "TimeCollected_", "BoxSmashDone_", "JumpRampeDone_",
    "SprintDone_",    "SpeepTrapDone_", "ChaseDone_",    "UserEventTime", "CoinCollectedTime"};

bool IsKeyPrefixText(std::string_view text) {
    // The ranges are spelled out so that the answer doesn't depend on the locale and letters
    // outside ASCII are refused.
    for (char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return !text.empty();
}

/// Who already uses each store key: the progress record, the customisation records, the cars read so far.
class KeyOwners {
public:
    // Enters the keys that exist whatever the catalogue holds, so that a car clashing with one of
    // them is refused just like a car clashing with another car.
    KeyOwners() {
        for (std::string_view key : SaveData::RecordKeys()) owners_[std::string(key)] = "the progress record";
        owners_[std::string(SaveData::HasUnlockedNewCarBeforeKey)] = "the driving HUD";
        owners_[std::string(SaveData::ScreenshotIndexKey)] = "the screenshot counter";
        using Custom = SaveData::ZBCarCustomisationData;
        const std::array<std::string_view, 7> suffixes{Custom::kPaintSuffix,  Custom::kRimsSuffix,
                                                       Custom::kRimColorSuffix, Custom::kSmokeSuffix,
                                                       Custom::kWindowSuffix, Custom::kGlowSuffix,
                                                       Custom::kTexturesSuffix};
        // Each identifier is joined with each of the seven suffixes, since the stored key is the
        // two together. A new suffix has to be added to the array above to be protected.
        for (std::string_view identifier : SaveData::CustomisationIdentifiers())
            for (std::string_view suffix : suffixes)
                owners_[std::string(identifier) + std::string(suffix)] =
                    "the customisation record " + Quote(identifier);
    }

    /// The owner of the key, or empty after claiming it for owner.
    std::string Claim(const std::string& key, const std::string& owner) {
        // emplace leaves an existing entry alone, so the first owner stays. If record 1 claims a
        // key, it gets empty text back; record 3 claiming the same key gets "record 1". Empty can
        // mean success because the owner texts used here are never empty.
        auto [it, inserted] = owners_.emplace(key, owner);
        return inserted ? std::string() : it->second;
    }

private:
    std::map<std::string, std::string> owners_;
};

// Reads and checks one car on its own. Rules that compare it with other records are left to
// ParseVehicles.
VehicleData::Data ReadVehicle(ObjectReader& in) {
    VehicleData::Data record;
    record.name = in.Text("name");
    record.saveString = in.Text("saveString");
    // The text becomes the front part of every store key of this car, which is why its characters
    // are limited.
    if (!IsKeyPrefixText(record.saveString))
        in.FailField("saveString", Quote(record.saveString) + " may hold only letters, digits and '_'");
    // Keys of placed objects end in a guid, so they can't be listed in advance as KeyOwners does
    // with the fixed ones. Refusing the whole prefix rules out a clash with any of them.
    for (std::string_view prefix : kObjectKeyPrefixes)
        if (record.saveString.starts_with(prefix))
            in.FailField("saveString", Quote(record.saveString) + " starts like the keys of placed objects (" +
                                           Quote(prefix) + ")");
    record.vehicleId = in.Member<VehicleIds::Ids>("vehicleId");
    record.vehicle = in.Address("vehicle");
    record.renderSprite = in.Address("renderSprite");
    record.unlockSprite = in.Address("unlockSprite");
    if (const json* skins = in.OptionalArray("carTextures")) {
        // Tested before the loop, so an overlong list is reported as a whole and not by a fault in
        // one of its skins.
        if (skins->size() > static_cast<std::size_t>(SaveData::ZBCarCustomisationData::kSkinSlots))
            in.FailField("carTextures", platform::Format("holds {0} skins; a car offers at most {1}", skins->size(),
                                                         SaveData::ZBCarCustomisationData::kSkinSlots));
        for (std::size_t i = 0; i < skins->size(); ++i) {
            // The place grows with the nesting, for example "record 3 (PoliceCar): skin 2".
            ObjectReader skin((*skins)[i], in.file(), in.where() + ": skin " + std::to_string(i + 1));
            VehicleData::SkinData data;
            data.carTextures = skin.Address("carTextures");
            data.sprCarTexture = skin.Address("sprCarTexture");
            skin.RejectUnknownFields();
            record.carTextures.push_back(std::move(data));
        }
    }
    record.defaultPaint = in.Member<ColorIds::PaintID>("defaultPaint");
    record.defaultRim = in.Member<RimIds::Ids>("defaultRim");
    record.solidPaint = in.MemberList<ColorIds::PaintID>("solidPaint");
    record.matallicPaint = in.MemberList<ColorIds::PaintID>("matallicPaint");
    record.mattePaint = in.MemberList<ColorIds::PaintID>("mattePaint");
    record.foilPaint = in.MemberList<ColorIds::PaintID>("foilPaint");
    record.isSkinOnly = in.Bool("isSkinOnly");
    // Stays below the last read from this record; a field read after it would be reported as
    // unknown.
    in.RejectUnknownFields();

    // The skin panel has one swatch per skin slot, so a skin-only car fills all of them.
    if (record.isSkinOnly && record.carTextures.size() < static_cast<std::size_t>(SaveData::ZBCarCustomisationData::kSkinSlots))
        in.Fail(platform::Format("a skin-only car must offer {0} skins; it offers {1}",
                                 SaveData::ZBCarCustomisationData::kSkinSlots, record.carTextures.size()));
    // One colour in any of the four lists is enough. A skin-only car may leave them all out, but
    // the check above makes it fill its skin slots instead.
    const bool offersPaint = !record.solidPaint.empty() || !record.matallicPaint.empty() ||
                             !record.mattePaint.empty() || !record.foilPaint.empty();
    if (!record.isSkinOnly && !offersPaint) in.Fail("a car that is not skin-only must offer at least one paint colour");
    return record;
}

}  // namespace

// Checks the top level first and then each record in file order, so the message is about the
// earliest faulty record. Nothing is returned unless the whole file passes.
CatalogueFiles::Vehicles CatalogueFiles::ParseVehicles(std::string_view text, const std::string& file) {
    const json document = ParseJson(text, file);
    ObjectReader top(document, file, "top level");
    Vehicles result;
    result.eventCarMat = top.Address("eventCarMat");
    const json& list = top.Require("vehicles");
    if (!list.is_array()) top.FailField("vehicles", "must be a list");
    top.RejectUnknownFields();
    if (list.empty() || list.size() > VehicleData::kMaxRecords)
        top.FailField("vehicles", platform::Format("holds {0} records; a catalogue holds 1 to {1}", list.size(),
                                                   VehicleData::kMaxRecords));

    KeyOwners keys;
    // Holds positions counted from 0; messages add 1 to match RecordPlace.
    std::map<VehicleIds::Ids, std::size_t> positionOf;
    for (std::size_t i = 0; i < list.size(); ++i) {
        ObjectReader in(list[i], file, RecordPlace(i, list[i]));
        VehicleData::Data record = ReadVehicle(in);
        if (auto [it, inserted] = positionOf.emplace(record.vehicleId, i); !inserted)
            in.FailField("vehicleId", platform::Format("{0} is already record {1}", EnumName(record.vehicleId),
                                                       it->second + 1));
        // One unlock rule goes by position rather than by id, so records can't be reordered
        // freely.
        if (i == VehicleData::kPoliceCarPosition && record.vehicleId != VehicleIds::Ids::PoliceCar)
            in.Fail(platform::Format("position {0} must hold PoliceCar (its unlock rule is the police car's)",
                                     VehicleData::kPoliceCarPosition + 1));
        // Whole keys are compared, not just the saveString, because different saveStrings can
        // still form the same key when the longer one is followed by a shorter suffix.
        for (std::string_view suffix : VehicleData::Data::KeySuffixes()) {
            const std::string key = record.saveString + std::string(suffix);
            const std::string owner = keys.Claim(key, "record " + std::to_string(i + 1));
            if (!owner.empty())
                in.FailField("saveString", Quote(record.saveString) + " forms the key " + Quote(key) + ", which " +
                                               owner + " already uses");
        }
        // The record is moved away, so its last use must be above this line.
        result.records.push_back(std::move(record));
    }
    // Can only be judged after the loop, and is reported at the top level because no single record
    // is to blame.
    for (VehicleIds::Ids required : {VehicleIds::Ids::DadgeChallenger, VehicleIds::Ids::PoliceCar})
        if (!positionOf.contains(required))
            top.FailField("vehicles", "has no record for " + std::string(EnumName(required)) +
                                          ", which every player owns from the first start");
    return result;
}

// Follows the same steps as ParseVehicles, but a rim has no store keys to check. The result keeps
// the file's order, so a rim's position is not its id.
std::vector<RimData::Data> CatalogueFiles::ParseRims(std::string_view text, const std::string& file) {
    const json document = ParseJson(text, file);
    ObjectReader top(document, file, "top level");
    const json& list = top.Require("rims");
    if (!list.is_array()) top.FailField("rims", "must be a list");
    top.RejectUnknownFields();

    std::vector<RimData::Data> rims;
    std::map<RimIds::Ids, std::size_t> positionOf;
    for (std::size_t i = 0; i < list.size(); ++i) {
        ObjectReader in(list[i], file, RecordPlace(i, list[i]));
        RimData::Data rim;
        rim.rimName = in.Text("rimName");
        rim.rimId = in.Member<RimIds::Ids>("rimId");
        rim.garageRim = in.Address("garageRim");
        rim.worldRim = in.Address("worldRim");
        rim.rimRender = in.Address("rimRender");
        rim.matRimColor = in.Address("matRimColor");
        rim.matBolt = in.Address("matBolt");
        in.RejectUnknownFields();
        if (auto [it, inserted] = positionOf.emplace(rim.rimId, i); !inserted)
            in.FailField("rimId", platform::Format("{0} is already record {1}", EnumName(rim.rimId), it->second + 1));
        rims.push_back(std::move(rim));
    }
    // Together with the duplicate check above, this makes the list hold each rim id exactly once,
    // and so an empty list fails here too. The cast counts up from 0, which relies on the enum's
    // values having no gaps.
    for (std::size_t v = 0; v < EnumCount<RimIds::Ids>(); ++v) {
        const auto id = static_cast<RimIds::Ids>(v);
        if (!positionOf.contains(id)) top.FailField("rims", "has no record for " + std::string(EnumName(id)));
    }
    return rims;
}

CatalogueFiles::Vehicles CatalogueFiles::LoadVehicles(const std::string& address) {
    std::string error;
    const auto text = platform::Assets::ReadText(address, error);
    if (!text) throw std::runtime_error(error);
    // Passes the resolved path rather than the address, so messages name the file that was read.
    return ParseVehicles(*text, platform::Assets::PathOf(address).string());
}

std::vector<RimData::Data> CatalogueFiles::LoadRims(const std::string& address) {
    std::string error;
    const auto text = platform::Assets::ReadText(address, error);
    // A failed read throws the same exception type as a bad file, so a caller can handle both in
    // one place.
    if (!text) throw std::runtime_error(error);
    return ParseRims(*text, platform::Assets::PathOf(address).string());
}

}  // namespace torvalo
