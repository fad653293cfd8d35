#pragma once
#include "patch/PayloadCatalogue.h"

#include <cstdint>

// True when payload holds exactly the bytes the build embedded as id: present, of the
// size and with the SHA-256 the build took of them. A damaged program file must never
// write damaged game data.
bool IsPayloadIntact(std::uint16_t id, const Payload& payload);
