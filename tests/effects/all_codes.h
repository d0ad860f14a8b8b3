// A list of all effect codes: each family alone, and with each of its arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "effects/catalogue.h"

inline std::vector<std::string> AllCodes() {
  std::vector<std::string> codes;
  for (const FamilyRow& family : Families()) {
    codes.emplace_back(family.code);
    for (const std::string_view key : ArgumentKeys(family)) {
      codes.push_back(std::string(family.code) + "_" + std::string(key));
    }
  }
  return codes;
}
