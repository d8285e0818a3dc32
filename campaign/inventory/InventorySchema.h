// Values the inventory screen takes from its layout (ini/inventory/layer.xml).
#pragma once

#include "framework/documents/DataSchema.h"

namespace kav::data {

// clang-format off
inline const DataSchema kInventoryScreenSchema{"inventory screen", {
    // element          attribute      kind                 low  high  default
    // how near its slot a dropped gear must fall: NaN or below 0 would take no gear there, one past the
    // screen every gear anywhere
    {"paramcollection", "cell_radius", ValueKind::Positive, 0,   1000, 48},
    // the layer's switches: neither yes nor no keeps the switch on, as when it is not written
    {"node",            "dispatchkey", ValueKind::Flag,     0,   1,    1},
    {"node",            "showdialogs", ValueKind::Flag,     0,   1,    1},
}};
// clang-format on

}  // namespace kav::data
