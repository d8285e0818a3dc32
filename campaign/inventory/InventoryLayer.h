// The gear inventory screen, and the one offer of more inventory slots.
#pragma once

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/loader/LayerExt.h"

NS_CC_BEGIN

class DialogConfirm;

class InventoryLayer : public LayerExt {
public:
    InventoryLayer() = default;
    // Pushes the expansion dialog on the running scene; full: the inventory has no free slot.
    static IntrusivePtr<DialogConfirm> showExpandDialog(bool full);
};

NS_CC_END
