// The framework's built-in factory keys. Each class is registered here once it exists; the start-up adds
// the battle's and the campaign's keys itself.
#include "cocos2d.h"
#include "framework/behaviour/EventStatisticAccumulate.h"
#include "framework/behaviour/Events.h"
#include "framework/foundations/Factory.h"
#include "framework/loader/LayerExt.h"
#include "framework/loader/NodeExt.h"
#include "framework/widgets/Panel.h"
#include "framework/scrolling/ScrollMenu.h"
#include "framework/widgets/Text.h"
#include "framework/widgets/mlMenuItem.h"

NS_CC_BEGIN

void registerFrameworkTypes(Factory& factory) {
    factory.registerType<Node>("node");
    factory.registerType<EventAction>("action");
    factory.registerType<EventRunAction>("runaction");
    factory.registerType<EventStopAction>("stopaction");
    factory.registerType<EventStopAllAction>("stopallaction");
    factory.registerType<EventSetProperty>("setproperty");
    factory.registerType<EventPlaySound>("playsound");
    factory.registerType<EventScene>("scenestack");
    factory.registerType<EventCreateNode>("createnode");
    factory.registerType<EventStatisticAccumulate>("statistic_accumulate");
    factory.registerType<Sprite>("sprite");
    factory.registerType<Menu>("menu");
    factory.registerType<Layer>("layer");
    factory.registerType<LayerExt>("layerext");
    factory.registerType<NodeExt_>("nodeext");
    factory.registerType<MenuExt>("menuext");
    factory.registerType<mlMenuItem>("menuitem");
    factory.registerType<Panel>("panel");
    factory.registerType<ScrollMenu>("scrollmenu");
    factory.registerType<Text>("text");
    factory.registerType<Text>("bmlabel");
    factory.registerType<ParticleSystemQuad>("particle");
    factory.registerType<ParallaxNode>("paralax");  // the data's spelling
    // Built without a sprite: the "image" property gives it one.
    factory.registerType<ProgressTimer, Factory::ObjectPointer<ProgressTimer>>("progresstimer");
}

NS_CC_END
