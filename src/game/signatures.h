// The signatures to search for in the host, and the address that each one yields. The bytes fit one build of the host.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/host_globals.h"
#include "game/signature.h"

namespace game {

// The rule that turns a hit into the address to store.
struct Resolution {
  enum class Kind { RipRelative, Offset };
  Kind kind;
  std::int32_t displacementOffset;  // RipRelative: offset of the displacement
  std::int32_t length;              // RipRelative: length of the instruction; Offset: added to the hit
};

//  48 8B 05 dd dd dd dd            mov rax, [rip + displacement]
//           ^ +3          ^ +7: the displacement is relative to this address
inline constexpr Resolution kStaticLoad{Resolution::Kind::RipRelative, 3, 7};

//  80 3D dd dd dd dd ii            cmp byte ptr [rip + displacement], immediate
//        ^ +2           ^ +7
inline constexpr Resolution kByteCompare{Resolution::Kind::RipRelative, 2, 7};

struct SignatureRow {
  std::string_view name;  // short name, as in the log line of `init`; "itemref" is not logged
  Signature signature;
  Resolution resolution;
  HostAddress HostGlobals::*yields;  // the field that receives the result
};

// clang-format off
inline constexpr SignatureRow kSignatures[] = {
    // name   signature                                                                                                    resolution                             field
    {"wcm",  Signature("48 8B 05 ?? ?? ?? ?? 48 85 C0 74 0F 48 39 88"),                                                     kStaticLoad,                           &HostGlobals::wcm},
    {"gdm",  Signature("48 8B 05 ?? ?? ?? ?? 48 85 C0 74 05 48 8B 40 58 C3 C3"),                                            kStaticLoad,                           &HostGlobals::gdm},
    {"gm",   Signature("48 8B 05 ?? ?? ?? ?? 80 B8 ?? ?? ?? ?? 0D 0F 94 C0 C3"),                                            kStaticLoad,                           &HostGlobals::gm},
    {"efm",  Signature("48 8B 3D ?? ?? ?? ?? 48 85 FF ?? ?? 32 C0 E9"),                                                     kStaticLoad,                           &HostGlobals::efm},
    {"lem",  Signature("48 8B 0D ?? ?? ?? ?? 48 85 C9 74 ?? 48 8B 51 18 48 8B 49 08 E8"),                                   kStaticLoad,                           &HostGlobals::lem},
    {"cdf",  Signature("80 3D ?? ?? ?? ?? 00 0F 85 ?? ?? ?? ?? 32 C0 48"),                                                  kByteCompare,                          &HostGlobals::cdf},
    {"fa",   Signature("48 8B 0D ?? ?? ?? ?? 48 ?? ?? ?? 44 0F B6 61 ?? E8 ?? ?? ?? ?? 48 63 87 ?? ?? ?? ?? 48 ?? ?? ?? 48 85 C0"), kStaticLoad,                   &HostGlobals::fa},
    {"csr",  Signature("48 8B 0D ?? ?? ?? ?? 48 85 C9 74 0B 4C 8B C0 48 8B D7"),                                            kStaticLoad,                           &HostGlobals::csr},
    {"warp", Signature("C3 ?? ?? ?? ?? ?? ?? 57 48 83 EC ?? 48 8B FA 44"),                                                  Resolution{Resolution::Kind::Offset, 0, 2}, &HostGlobals::warp},
};

// The "tga" variant uses these to find the item grant function and the global variable that points to the item manager.
// `init` chooses this variant if either address of the "legacy" variant can't be read.
inline constexpr SignatureRow kItemFunction =
    {"item",    Signature("8B 7E 6F 3B F9"),                               Resolution{Resolution::Kind::Offset, 0, -0x52}, &HostGlobals::item};
inline constexpr SignatureRow kItemReference =
    {"itemref", Signature("48 8B 0D ?? ?? ?? ?? C7 44 24 50 FF FF FF FF"), kStaticLoad,                                    &HostGlobals::itemReference};
// clang-format on

// The conditional jump that the "hidden" effect turns into two no-operation instructions.
inline constexpr Signature kHiddenPatch("74 ?? 48 8B CE ?? ?? ?? ?? 84");

}  // namespace game
