/*
 * Sets up a new player's progress and turns the whole model into one JSON object. The constructor
 * builds the item lists from the id lists in SaveData, then opens the first gate and grants the
 * first weapon. toJson only reads the model, handing each item to LockData::toJson.
 */
#include "game/vo/SaveVo.h"

#include "engine/services/Json.h"
#include "game/SaveData.h"

namespace {

// Keeps the order of the ids, one record each, at level 1 with flag -1.
std::vector<LockData> itemsOf(const std::vector<std::string>& ids) {
    std::vector<LockData> out;
    for (auto& id : ids) out.emplace_back(id, 1, -1);
    return out;
}

nlohmann::json listJson(const std::vector<LockData>& list) {
    // Starting from an explicit array makes an empty list come out as [] and not null.
    nlohmann::json out = nlohmann::json::array();
    for (auto& item : list) out.push_back(item.toJson());
    return out;
}

}  // namespace

SaveVo::SaveVo()
    : gateList(kGateCount, -1),
      soldierList(itemsOf(SaveData::soldierIDs)),
      skillList(itemsOf(SaveData::skillIDs)),
      equipmentList(itemsOf(SaveData::equipmentIDs)) {
    // All twenty gates start at -1; without this step no gate would be open to play.
    gateList[0] = 0;
    // Found by id, not by position. equipment1ID starts as the same "w001", so the weapon in use
    // has to be an owned one.
    for (auto& w : equipmentList)
        if (w.id == "w001") w.lockFlag = 1;
}

nlohmann::json SaveVo::toJson() const {
    nlohmann::json gates = nlohmann::json::array();
    for (int g : gateList) gates.push_back(g);
    nlohmann::json heroes = nlohmann::json::array();
    // The elements of a vector<bool> are proxies; the bool loop variable turns each into a plain
    // value for JSON.
    for (bool h : heroUnlock) heroes.push_back(h);
    // The default JSON object sorts its keys, so the order written here does not show in the
    // output.
    return nlohmann::json{
        {"coin", engine::Json::number(coin)},
        {"goldIngot", engine::Json::number(goldIngot)},
        {"power", engine::Json::number(power)},
        {"heroId", heroId},
        {"heroLevel", heroLevel},
        {"exp", exp},
        {"roleName", roleName},
        {"userPortraitId", userPortraitId},
        {"lastNameId", lastNameId},
        {"firstNameId", firstNameId},
        {"soundOpen", soundOpen},
        {"curMap", curMap},
        {"gateList", gates},
        {"soldier1ID", soldier1ID},
        {"soldier2ID", soldier2ID},
        {"skill1ID", skill1ID},
        {"skill2ID", skill2ID},
        {"equipment1ID", equipment1ID},
        {"heroUnlock", heroes},
        {"soldierList", listJson(soldierList)},
        {"skillList", listJson(skillList)},
        {"equipmentList", listJson(equipmentList)},
        {"curTutStep", curTutStep},
        {"lastPlayTime", lastPlayTime},
        {"lastEnergy", lastEnergy},
    };
}
