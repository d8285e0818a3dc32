/*
 * Runs the title as a chain of timed steps on the layer itself. init loads the description, which
 * fills the texture and atlas lists through loadXmlEntity, and schedules startLoading. The loader
 * calls onResourcesLoaded when it finishes, and that schedules pushMapScene. Choosing a profile
 * goes to pushMapScene directly, without waiting for the loader.
 */
#include "campaign/title/TitleLayer.h"

#include "framework/loader/xmlLoader.h"
#include "framework/behaviour/Events.h"
#include "framework/documents/mlUserData.h"
#include "framework/foundations/GraphicsConvert.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/resources/LayerLoader.h"

NS_CC_BEGIN

namespace {

constexpr const char* kProfilePrefix = "userprofile:";

}  // namespace

std::string TitleLayer::descriptionPath(const std::string& language) {
    const std::string own = "ini/titlescene/" + language + "/layer_short.xml";
    if (!language.empty() && FileUtils::getInstance()->isFileExist(own)) return own;
    return "ini/titlescene/layer_short.xml";
}

bool TitleLayer::init() {
    if (!Layer::init()) return false;
    ImageManager::getInstance()->load("images/title.plist", "title");
    load(descriptionPath(Language::getInstance()->getLanguage()));
    // The timer and the event start side by side. The delay is the length of the action named
    // "appearance", so loading begins when that action should have ended.
    runAction(Sequence::create(DelayTime::create(actionDuration("appearance")),
                               CallFunc::create([this] { startLoading(); })));
    runEvent("appearance");
    return true;
}

float TitleLayer::actionDuration(const std::string& name) const {
    // A missing action and one without a duration both fail the cast and give the default wait.
    auto* timed = dynamic_cast<FiniteTimeAction*>(getAction(name).get());
    return timed ? timed->getDuration() : kDefaultDelay;
}

// Runs during load, before startLoading reads the lists. Entries are appended in document order.
bool TitleLayer::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag != "resources") return NodeExt::loadXmlEntity(tag, element);
    for (pugi::xml_node texture : element.child("textures").children())
        _textures.push_back(texture.attribute("path").as_string());
    for (pugi::xml_node atlas : element.child("atlases").children())
        _atlases.emplace_back(atlas.attribute("path").as_string(), atlas.attribute("name").as_string());
    return true;
}

void TitleLayer::startLoading() {
    LayerLoader* loader = LayerLoader::create(_textures, [this] { onResourcesLoaded(); });
    if (!loader) return;
    loader->addAtlases(_atlases);
    addChild(loader, kLoaderTag, kLoaderTag);
    // The loader's own position is the default, and it also stands in when the parameter does not
    // parse as a point.
    const std::string place = getParamCollection().get("loadbar_pos", pointToStr(loader->getPosition()));
    loader->setPosition(xmlLoader::point_property("pos", place).value_or(loader->getPosition()));
    loader->setName(kLoaderName);
}

void TitleLayer::onResourcesLoaded() {
    runAction(Sequence::create(DelayTime::create(actionDuration("disappearance")),
                               CallFunc::create([this] { pushMapScene(); })));
    runEvent("disappearance");
    removeChildByTag(kLoaderTag, true);
}

ccMenuCallback TitleLayer::getCallback(const std::string& description) {
    if (description.rfind(kProfilePrefix, 0) == 0) {
        // "userprofile:anna" gives "anna"; rfind from position 0 matches only at the start.
        const std::string name = description.substr(std::char_traits<char>::length(kProfilePrefix));
        return [this, name](Ref* sender) { onProfileChosen(sender, name); };
    }
    return NodeExt::getCallback(description);
}

void TitleLayer::onProfileChosen(Ref* sender, const std::string& name) {
    // Disabled at once, so a second tap on the item does not push a second map.
    if (auto* item = dynamic_cast<MenuItem*>(sender)) item->setEnabled(false);
    selectUserProfile(name);
    pushMapScene();
}

void TitleLayer::pushMapScene() {
    if (!EventScene::sceneFactory) return;
    IntrusivePtr<Scene> map = EventScene::sceneFactory("map");
    if (map) Director::getInstance()->pushScene(map);
}

void selectUserProfile(const std::string& name) {
    mlUserData* userData = mlUserData::current();
    if (!userData) return;
    // The profile is switched first, so that "activated" is written to its section; "current" goes
    // through setGlobal instead.
    userData->setProfileName(name);
    userData->setGlobal("current", name);
    userData->set("activated", "yes");
}

NS_CC_END
