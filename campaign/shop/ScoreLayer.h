// The bar of the persistent counters outside battle, with a button to the currency shop.
#pragma once

#include <string>

#include "cocos2d.h"
#include "framework/loader/NodeExt.h"

NS_CC_BEGIN

class ScoreLayer : public Layer, public NodeExt {
public:
    ScoreLayer() = default;
    bool init(const std::string& path);
    Node* asNode() override { return this; }
};

NS_CC_END
