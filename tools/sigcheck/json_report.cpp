#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "tools/sigcheck/report.h"

namespace sigcheck {
namespace {

using Json = nlohmann::ordered_json;

template <class Number>
Json OrNull(const std::optional<Number>& number) {
  return number ? Json(*number) : Json(nullptr);
}

Json ToJson(const Section& section) {
  return {{"name", section.name},
          {"rva", section.rva},
          {"size", section.size},
          {"fileOffset", section.fileOffset},
          {"storedSize", section.storedSize},
          {"readable", section.readable},
          {"writable", section.writable},
          {"executable", section.executable}};
}

Json ToJson(const Location& location) {
  return {{"rva", location.rva},
          {"fileOffset", OrNull(location.fileOffset)},
          {"leadsTo", OrNull(location.leadsTo)},
          {"section", location.section.empty() ? Json(nullptr) : Json(location.section)},
          {"midFunction", location.midFunction},
          {"sensible", location.plausible}};
}

Json ToJson(const Candidate& candidate) {
  Json json = ToJson(candidate.location);
  json["differences"] = Json::array();
  for (const Difference& difference : candidate.differences) {
    json["differences"].push_back(
        {{"offset", difference.offset}, {"wanted", difference.expected}, {"found", difference.found}});
  }
  return json;
}

template <class Rows>
Json ToArray(const Rows& rows) {
  Json array = Json::array();
  for (const auto& row : rows) {
    array.push_back(ToJson(row));
  }
  return array;
}

Json ToJson(const SignatureResult& signature, bool used) {
  return {{"name", signature.entry->name},
          {"verdict", VerdictName(signature.verdict)},
          {"used", used},
          {"matches", signature.matchCount},
          {"places", ToArray(signature.matches)},
          {"candidates", ToArray(signature.candidates)},
          {"effects", signature.dependants.effects},
          {"fallBack", signature.dependants.hasFallback}};
}

Json ToJson(const ItemResult& items) {
  return {{"variant", items.legacy ? "legacy" : "tga"},
          {"holds", items.holds},
          {"legacyFunction", ToJson(items.legacyFunction)},
          {"legacyReference", ToJson(items.legacyReference)}};
}

Json ToJson(const CheckedBuild& build) {
  Json signatures = Json::array();
  for (const SignatureResult& signature : build.result.signatures) {
    signatures.push_back(ToJson(signature, IsUsed(build.result, signature)));
  }
  return {{"file", build.file},
          {"allFound", AllFound(build.result)},
          {"imageSize", build.image.Bytes().size()},
          {"sections", ToArray(build.image.Sections())},
          {"signatures", signatures},
          {"items", ToJson(build.result.items)}};
}

// Replaces invalid UTF-8, which file names may contain.
void Write(std::ostream& out, const Json& json) {
  out << json.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace

void WriteJson(std::ostream& out, const CheckedBuild& build) {
  Write(out, ToJson(build));
}

void WriteJsonComparison(std::ostream& out, const CheckedBuild& before, const CheckedBuild& now) {
  Write(out, {{"old", ToJson(before)}, {"new", ToJson(now)}});
}

void WriteJsonError(std::ostream& out, const std::string& file, std::string_view reason) {
  Write(out, {{"file", file}, {"error", reason}});
}

}  // namespace sigcheck
