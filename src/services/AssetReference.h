#pragma once
// Names one asset of the asset store: the address it loads from and the GUID that identifies it.
#include <string>

namespace torvalo {

struct AssetReference {
    /// The address the asset loads from ("cars/police").
    std::string key;
    /// The asset's identity; references with equal GUID texts (ignoring case) name one asset.
    std::string guid;

    AssetReference() = default;
    /// A reference whose GUID is its address (the catalogue names assets by address).
    explicit AssetReference(std::string address) : key(address), guid(std::move(address)) {}
    AssetReference(std::string address, std::string assetGuid)
        : key(std::move(address)), guid(std::move(assetGuid)) {}

    /// True when it names an asset at all.
    bool RuntimeKeyIsValid() const { return !key.empty(); }
    /// Same asset: GUID texts equal under ordinal, case-insensitive comparison.
    bool SameAsset(const AssetReference& other) const;
};

}  // namespace torvalo
