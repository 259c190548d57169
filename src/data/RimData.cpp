/*
 * Keeps the rim records and finds one by id with a linear scan; the object that woke last becomes
 * Instance.
 */
#include "data/RimData.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace torvalo {

RimData::RimData(std::vector<Data> records) : dataList(std::move(records)) {}

RimData::~RimData() {
    if (Instance == this) Instance = nullptr;
}

void RimData::Awake() { Instance = this; }

void RimData::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// The result points into dataList, so changing that vector can invalidate it.
const RimData::Data* RimData::GetDataForId(RimIds::Ids rimId) const {
    for (const Data& record : dataList)
        if (record.rimId == rimId) return &record;
    platform::Log::Error(platform::Format("Rim ID couldn't be found {0}", EnumText(rimId)));
    return nullptr;
}

}  // namespace torvalo
