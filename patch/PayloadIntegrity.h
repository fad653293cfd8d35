#pragma once
#include "patch/PayloadCatalogue.h"

#include <cstdint>

// True when payload holds exactly the bytes the build embedded as id: present, of the
// recorded size and with the recorded SHA-256. A damaged program file must never write
// damaged game data.
bool IsPayloadIntact(std::uint16_t id, const Payload& payload);
