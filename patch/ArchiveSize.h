#pragma once
#include "patch/Edition.h"
#include "patch/FileLayer.h"
#include "support/VPath.h"

#include <cstdint>

// "Arc04.dat" measured the one way that detection and the recovery both take it, so that
// they never disagree about the edition it gives.
struct ArchiveSize {
    // Ok: `bytes` holds the size. NotFound. Link: a name that is no plain file (a link, a
    // folder, one whose kind cannot be told), never opened. Otherwise what stopped the open.
    FileLayer::Status status = FileLayer::Status::NotFound;
    host::NameKind kind = host::NameKind::None;  // what the name was when first looked at
    std::uint64_t bytes = 0;                       // past 4 GiB too

    // Unknown for anything but a plain file of an edition's size.
    Edition EditionGiven() const;
};

ArchiveSize MeasureArchiveSize(FileLayer& files, const VLib3::VPath& archive);
