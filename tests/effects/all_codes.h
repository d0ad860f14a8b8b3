// Every code: each family without an argument and with each argument it knows.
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
