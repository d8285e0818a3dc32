// The root of a screen: content size = the design size, anchor (0.5, 0.5) ignored for position.
#pragma once

#include "2d/Node.h"

NS_CC_BEGIN

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene();
};

NS_CC_END
