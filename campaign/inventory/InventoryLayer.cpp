#include "campaign/inventory/InventoryLayer.h"

#include "battle/NotBuiltYet.h"
#include "framework/widgets/DialogConfirm.h"

NS_CC_BEGIN

IntrusivePtr<DialogConfirm> InventoryLayer::showExpandDialog(bool) {
    KAV_NOT_BUILT("InventoryLayer::showExpandDialog");
    return {};
}

NS_CC_END
