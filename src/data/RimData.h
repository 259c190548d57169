#pragma once
// The rim models a car can wear, with the assets that build them. Lives in the core scene; the
// records come from the rim file (CatalogueFiles).
#include <string>
#include <vector>

#include "data/RimIds.h"
#include "platform/core/Behaviour.h"

namespace torvalo {

class RimData : public platform::Behaviour {
public:
    /// One rim model; every field but rimName and rimId is an asset address.
    struct Data {
        std::string rimName;
        RimIds::Ids rimId = RimIds::Ids::Rim01;
        /// The rim on the garage car and on the world car.
        std::string garageRim;
        std::string worldRim;
        /// Its picture in the rim list.
        std::string rimRender;
        /// The paintable material and the bolt material.
        std::string matRimColor;
        std::string matBolt;
    };

    explicit RimData(std::vector<Data> records);
    ~RimData() override;

    /// The rim list of the run; null when none lives.
    static inline RimData* Instance = nullptr;
    std::vector<Data> dataList;

    /// The first record with that id; null with the log line "Rim ID couldn't be found NAME".
    const Data* GetDataForId(RimIds::Ids rimId) const;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace torvalo
