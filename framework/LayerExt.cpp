/*
 * Forwards initialisation, entering and callback lookup to the base classes; appearing and
 * disappearing do nothing here.
 */
#include "framework/LayerExt.h"

NS_CC_BEGIN

LayerExt::~LayerExt() = default;

bool LayerExt::init() {
    return Layer::init();
}

void LayerExt::onEnter() {
    Layer::onEnter();
}

ccMenuCallback LayerExt::getCallback(const std::string& description) {
    return NodeExt::getCallback(description);
}

void LayerExt::appear() {}

void LayerExt::disappear(bool) {}

NS_CC_END
