/*
 * Builds a shop good from ready values or from a goods row. The row constructor delegates to the
 * value constructor, so a NaN grant becomes -1 on both paths.
 */
#include "game/vo/GoodVo.h"

#include <cmath>
#include <utility>

#include "game/util/Utils.h"

namespace {

// An absent or unreadable grant is no grant.
double grant(double value) { return std::isnan(value) ? -1 : value; }

} // namespace

GoodVo::GoodVo(std::string id_, std::string name_, double type1_, double type2_, double type3_, std::string src_,
               std::string desc_)
    : id(std::move(id_)),
      name(std::move(name_)),
      type1(grant(type1_)),
      type2(grant(type2_)),
      type3(grant(type3_)),
      src(std::move(src_)),
      desc(std::move(desc_)) {}

// Absent texts become empty, while a grant of 0 stays 0 and is distinct from the -1 of no grant.
GoodVo::GoodVo(const CfgXML& row)
    : GoodVo(row.attribute("id").value_or(""), row.attribute("name").value_or(""),
             Utils::realReading(row.attribute("type1")), Utils::realReading(row.attribute("type2")),
             Utils::realReading(row.attribute("type3")), row.attribute("src").value_or(""),
             row.attribute("desc").value_or("")) {}
