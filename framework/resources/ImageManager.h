// Sprite frames of sprite sheets under the program's own names, alias + "::" + frame, kept in scopes:
// the first scope lives for the whole run, and every level opens one more for its own sheets.
#pragma once

#include <deque>
#include <map>
#include <string>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/foundations/Singlton.h"

NS_CC_BEGIN

class ImageManager : public Singlton<ImageManager> {
public:
    struct Scope {
        std::map<std::string, IntrusivePtr<SpriteFrame>> frames;  // alias + "::" + frame name
        std::map<std::string, IntrusivePtr<Texture2D>> textures;  // by plist path
        std::map<std::string, std::string> sheets;                // alias (or plist path) -> plist path
    };

    // Opens the first scope.
    void onCreate() override;

    void pushScope();
    // Drops every scope but the first: a level's sheets when its battle is over, or a launch that never
    // reached its battle.
    void dropLevelScopes();
    // Into the newest scope, once per alias (the plist path stands in for an empty alias).
    void load(const std::string& plist, const std::string& alias);
    // Looks in the first scope only: the frames of later scopes stay held but are not found here.
    SpriteFrame* getSpriteFrame(const std::string& name) const;

    const std::deque<Scope>& scopes() const { return _scopes; }
    // Drops every scope and opens a fresh first one, as at the start of a run (tests).
    void reset();

private:
    friend class Singlton<ImageManager>;
    ImageManager() = default;

    std::deque<Scope> _scopes;
};

// The sprite of the frame of that name, else of the image file of that name; null, with
// "Sprite with resource [%s] not created.", when neither exists.
Sprite* createSpriteFromFrameOrFile(const std::string& name);

NS_CC_END
