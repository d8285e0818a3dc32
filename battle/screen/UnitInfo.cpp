#include "battle/screen/UnitInfo.h"

#include "battle/screen/GameLayer.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/foundations/Macroses.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/loader/xmlLoader.h"
#include "framework/widgets/Text.h"

NS_CC_BEGIN

bool UnitInfo::init(const std::string& unitName) {
    if (!Menu::init()) return false;
    _pagePath = "ini/unitinfo/" + unitName + ".xml";
    // The game layer counts its icons by this name; the description may rename it.
    setName("unitinfo");
    // One description for every unit; it shows the unit's own portrait through "infoicon_unit", so a
    // new tower and a new Murk are told apart at a glance.
    xmlLoader::set_macro("infoicon_unit", unitName);
    NodeExt::load("ini/unitinfo/unitinfoicon.xml");
    xmlLoader::erase_macro("infoicon_unit");
    return true;
}

ccMenuCallback UnitInfo::getCallback(const std::string& description) {
    if (description != "showinfo") return {};
    LifeToken::Watch alive = _life.watch();
    return [this, alive](Ref* sender) {
        if (!alive.expired()) onShowInfo(sender);
    };
}

void UnitInfo::onShowInfo(Ref*) {
    // One page per icon: a second tap while it leaves opens nothing.
    if (_shown) return;
    _shown = true;
    setEnabled(false);
    auto* scene = dynamic_cast<SmartScene*>(getScene());
    IntrusivePtr<Layer> page = xmlLoader::load_node<Layer>(_pagePath);
    if (!page) log("unit info: cannot open the page [%s]", _pagePath.c_str());
    // The page is the guide's own; opened by this icon it tells of a unit just met, when it has a title
    // for that.
    if (auto* described = dynamic_cast<NodeExt*>(page.get())) {
        const std::string caption = described->getParamCollection().get("caption_firstmet");
        if (auto* title = getNodeByPath<Text>(page, "window/caption"); title && !caption.empty())
            xmlLoader::set_property(title, "text", caption);
    }
    if (scene && page) scene->pushLayer(page, true);
    runEvent("disappearance");
    if (GameLayer* layer = GameLayer::current) layer->arrangeUnitInfoIcons(this);
}

NS_CC_END
