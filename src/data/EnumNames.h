#pragma once
// One name table per enumeration that is stored or logged by name. The enumeration is declared
// through a macro that keeps its member list and its names in one place:
//
//   struct ColorIds { TORVALO_NESTED_ENUM(ColorIds, PaintID, Red, Blue, Yellow) };   // in a class
//   TORVALO_ENUM(DeviceRating, VeryLow, Low, Medium, High)                 // at namespace scope
//
// Members count up from 0 in declaration order (no explicit values), so the name of a member is
// the entry at its value. EnumName, EnumText, TryParseEnum and EnumCount work on any such type.
#include <array>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace torvalo::enum_detail {

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

constexpr std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

constexpr std::size_t CountNames(std::string_view list) {
    std::size_t n = 1;
    for (char c : list) n += c == ',';
    return n;
}

/// True when every comma-separated piece is a plain identifier (no "= value", no empty piece).
constexpr bool IsPlainList(std::string_view list) {
    std::size_t start = 0;
    for (std::size_t pos = 0; pos <= list.size(); ++pos) {
        if (pos < list.size() && list[pos] != ',') continue;
        const std::string_view piece = Trim(list.substr(start, pos - start));
        if (piece.empty()) return false;
        for (char c : piece) {
            const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
            if (!ok) return false;
        }
        start = pos + 1;
    }
    return true;
}

template <std::size_t N>
constexpr std::array<std::string_view, N> SplitNames(std::string_view list) {
    std::array<std::string_view, N> names{};
    std::size_t index = 0;
    std::size_t start = 0;
    for (std::size_t pos = 0; pos <= list.size(); ++pos) {
        if (pos < list.size() && list[pos] != ',') continue;
        names[index++] = Trim(list.substr(start, pos - start));
        start = pos + 1;
    }
    return names;
}

/// The name table and the type's own name, as the macros build them.
template <std::size_t N>
struct NameTable {
    std::string_view typeName;
    std::array<std::string_view, N> names;
};

}  // namespace torvalo::enum_detail

// The body shared by both macros: the enumeration and a function found by argument-dependent
// lookup that returns its table.
#define TORVALO_ENUM_TABLE_FUNCTION(TypeName, Name, ...)                                            \
    constexpr auto TorvaloEnumNameTable(Name) {                                                    \
        constexpr std::string_view list = #__VA_ARGS__;                                            \
        static_assert(::torvalo::enum_detail::IsPlainList(list),                                   \
                      "enumeration members must be plain names counting up from 0");              \
        return ::torvalo::enum_detail::NameTable<::torvalo::enum_detail::CountNames(list)>{        \
            TypeName, ::torvalo::enum_detail::SplitNames<::torvalo::enum_detail::CountNames(list)>(list)}; \
    }

/// Declares a 32-bit enumeration with its name table inside the class Owner.
#define TORVALO_NESTED_ENUM(Owner, Name, ...)       \
    enum class Name : std::int32_t { __VA_ARGS__ }; \
    friend TORVALO_ENUM_TABLE_FUNCTION(#Owner "::" #Name, Name, __VA_ARGS__)

/// Declares a 32-bit enumeration with its name table at namespace scope.
#define TORVALO_ENUM(Name, ...)                     \
    enum class Name : std::int32_t { __VA_ARGS__ }; \
    TORVALO_ENUM_TABLE_FUNCTION(#Name, Name, __VA_ARGS__)

namespace torvalo {

/// An enumeration declared with TORVALO_ENUM or TORVALO_NESTED_ENUM.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) { TorvaloEnumNameTable(e); };

template <NamedEnum E>
inline constexpr auto kEnumNameTable = TorvaloEnumNameTable(E{});

/// Number of declared members.
template <NamedEnum E>
constexpr std::size_t EnumCount() {
    return kEnumNameTable<E>.names.size();
}

/// Every member name, in value order.
template <NamedEnum E>
constexpr std::span<const std::string_view> EnumNames() {
    return kEnumNameTable<E>.names;
}

/// The enumeration's own name ("ColorIds::PaintID"), for messages.
template <NamedEnum E>
constexpr std::string_view EnumTypeName() {
    return kEnumNameTable<E>.typeName;
}

/// True when the value is a declared member.
template <NamedEnum E>
constexpr bool IsDefined(E value) {
    const auto v = static_cast<std::int64_t>(value);
    return v >= 0 && v < static_cast<std::int64_t>(EnumCount<E>());
}

/// The member's name; empty for a value that is not a declared member.
template <NamedEnum E>
constexpr std::string_view EnumName(E value) {
    return IsDefined(value) ? kEnumNameTable<E>.names[static_cast<std::size_t>(value)] : std::string_view();
}

/// The member's name, or the decimal number of a value that is not a declared member.
template <NamedEnum E>
std::string EnumText(E value) {
    if (IsDefined(value)) return std::string(EnumName(value));
    return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

/// The member with exactly this name (case-sensitive); nothing otherwise.
template <NamedEnum E>
constexpr std::optional<E> TryParseEnum(std::string_view name) {
    const auto& names = kEnumNameTable<E>.names;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

/// A member by name, or by its decimal value ("3", "+3"; blanks around it allowed). A number that
/// is no declared member gives nothing, so a stored value can never name an undeclared member.
template <NamedEnum E>
std::optional<E> TryParseEnumOrNumber(std::string_view text) {
    if (auto byName = TryParseEnum<E>(text)) return byName;
    std::string_view number = enum_detail::Trim(text);
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (number.empty() || ec != std::errc() || end != number.data() + number.size()) return std::nullopt;
    if (value < 0 || value >= static_cast<std::int64_t>(EnumCount<E>())) return std::nullopt;
    return static_cast<E>(value);
}

/// The lowest-valued member (value 0): what an unreadable stored value falls back to.
template <NamedEnum E>
constexpr E EnumLowest() {
    return static_cast<E>(0);
}

}  // namespace torvalo
