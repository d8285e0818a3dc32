// The title screen: the language's description of it plays its appearance, a loading bar brings in
// the textures and sprite sheets the description names, the disappearance plays, and the world map is
// pushed over the title. A description may offer user profiles: choosing one selects the profile's
// section of the user data and opens the map at once.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/loader/NodeExt.h"

NS_CC_BEGIN

class TitleLayer : public Layer, public NodeExt {
public:
    // The loading bar's tag and name.
    static constexpr int kLoaderTag = 999;
    static constexpr const char* kLoaderName = "loading";
    // The wait when the description has no "appearance" or "disappearance" action.
    static constexpr float kDefaultDelay = 1.0f;

    TitleLayer() = default;

    bool init() override;
    Node* asNode() override { return this; }

    // "userprofile:" + name chooses that profile; the rest goes to the base.
    ccMenuCallback getCallback(const std::string& description) override;
    using NodeExt::load;
    // "resources": its "textures" and "atlases" lists.
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;

    // "ini/titlescene/" + language + "/layer_short.xml" when there is one, else
    // "ini/titlescene/layer_short.xml".
    static std::string descriptionPath(const std::string& language);

    void startLoading();
    void onResourcesLoaded();
    void onProfileChosen(Ref* sender, const std::string& name);

    const std::vector<std::pair<std::string, std::string>>& getAtlases() const { return _atlases; }
    const std::vector<std::string>& getTextures() const { return _textures; }

private:
    float actionDuration(const std::string& name) const;
    // The world map from the scene factory; nothing is pushed while there is none.
    void pushMapScene();

    std::vector<std::pair<std::string, std::string>> _atlases;
    std::vector<std::string> _textures;
};

// Every later user-data key lives in the profile's section; the root records it as "current".
void selectUserProfile(const std::string& name);

NS_CC_END
