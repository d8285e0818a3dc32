// The modal layer that covers the screen while a store purchase or a rewarded video is under way.
#pragma once

#include "cocos2d.h"
#include "framework/loader/LayerExt.h"

NS_CC_BEGIN

class BlockLayer : public LayerExt {
public:
    static constexpr const char* kDescription = "ini/layers/blocklayer.xml";

    BlockLayer() = default;
    // A missing description still gives a block layer: it blocks by being pushed exclusive.
    bool init() override;
};

NS_CC_END
