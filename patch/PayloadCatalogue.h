#pragma once
#include <cstdint>

// A payload's bytes inside the program image; data null when the payload is absent.
struct Payload {
    std::uint32_t size = 0;
    const void* data = nullptr;
};

struct PayloadEntry {
    const wchar_t* fileName;  // archive in the install folder
    std::uint16_t payloadId;
};

// An edition's three archives with their payloads, in the order they are replaced.
struct PayloadSet {
    PayloadEntry entries[3];
};

// The embedded "BDATA" resource of that id, not copied; size 0 and data null when absent.
Payload FindPayload(std::uint16_t id);

// The set of EditionNormal or EditionBonus; null for every other edition code.
const PayloadSet* FindPayloadSet(std::int32_t edition);

// Where the patch takes its payloads from: FindPayload, or a stand-in in tests.
using PayloadLookup = Payload (*)(std::uint16_t id);
