// The library's catalogue as the host shows and searches it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library_loader.h"

namespace tessera::host {

std::vector<TesseraFilterInfo> AllFilters(const FilterLibrary& library);
std::vector<TesseraFieldInfo> FieldsOf(const FilterLibrary& library, int32_t filterId);

// The filter named by an id ("236") or a name in any letter case ("invertimage"). False with
// *error when none matches.
bool FindFilter(const FilterLibrary& library, const std::string& text, TesseraFilterInfo* info,
                std::string* error);

// The text of `tessera list`: one line per filter with id, name and command kind.
std::string ListText(const std::vector<TesseraFilterInfo>& filters);

// The text of `tessera show`: the filter's fields with meaning, range and default, and the
// value kept from the last run when a kept block is given.
std::string ShowText(const TesseraFilterInfo& filter, const std::vector<TesseraFieldInfo>& fields,
                     const std::vector<uint8_t>* keptBlock);

}  // namespace tessera::host
