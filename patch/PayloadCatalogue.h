#pragma once
#include "patch/Edition.h"

#include <cstdint>
#include <functional>

// The archives a patch replaces, in the order it replaces them: "Arc04.dat" last, so
// that detection sees the patched size only once all of them are in place.
constexpr int kArchiveCount = 3;
extern const wchar_t* const kArchiveNames[kArchiveCount];

// A payload's bytes inside the program image; data null when the payload is absent.
struct Payload {
    std::uint32_t size = 0;
    const void* data = nullptr;
};

struct PayloadEntry {
    const wchar_t* fileName;  // archive in the install folder
    std::uint16_t payloadId;
};

// An edition's archives with their payloads, in the order of kArchiveNames.
struct PayloadSet {
    PayloadEntry entries[kArchiveCount];
};

// The embedded "BDATA" resource of that id, not copied; size 0 and data null when absent.
Payload FindPayload(std::uint16_t id);

// The set of EditionNormal or EditionBonus; null for every other edition code.
const PayloadSet* FindPayloadSet(Edition edition);

// Where the patch takes its payloads from: FindPayload, or a stand-in in tests.
using PayloadLookup = std::function<Payload(std::uint16_t id)>;
