/*
 * Compares assets by GUID text alone, folding only the letters A to Z; the address plays no part.
 */
#include "services/AssetReference.h"

#include <algorithm>

namespace torvalo {

namespace {
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

// The sizes are compared first because std::equal would otherwise read past a shorter other.guid.
// Two empty GUIDs match.
bool AssetReference::SameAsset(const AssetReference& other) const {
    return guid.size() == other.guid.size() &&
           std::equal(guid.begin(), guid.end(), other.guid.begin(),
                      [](char a, char b) { return Lower(a) == Lower(b); });
}

}  // namespace torvalo
