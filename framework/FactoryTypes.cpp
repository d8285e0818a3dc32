// The framework's built-in factory keys. Each class is registered here once it exists; the start-up adds
// the battle's and the campaign's keys itself.
#include "cocos2d.h"
#include "framework/Factory.h"
#include "framework/LayerExt.h"
#include "framework/NodeExt.h"

NS_CC_BEGIN

void registerFrameworkTypes(Factory& factory) {
    factory.registerType<Node>("node");
    factory.registerType<Sprite>("sprite");
    factory.registerType<Menu>("menu");
    factory.registerType<Layer>("layer");
    factory.registerType<LayerExt>("layerext");
    factory.registerType<NodeExt_>("nodeext");
    factory.registerType<MenuExt>("menuext");
    factory.registerType<ParticleSystemQuad>("particle");
    factory.registerType<ParallaxNode>("paralax");  // the data's spelling
    // Built without a sprite: the "image" property gives it one.
    factory.registerType<ProgressTimer, Factory::ObjectPointer<ProgressTimer>>("progresstimer");
}

NS_CC_END
