// Sprite frames by name, filled from sprite-sheet property lists. Subclasses may make their own
// instance and read _spriteFrames directly.
#pragma once

#include <set>
#include <string>
#include <unordered_map>

#include "base/Map.h"
#include "base/Ref.h"
#include "math/CCGeometry.h"

NS_CC_BEGIN

class SpriteFrame;
class Texture2D;
struct SpriteSheetPlist;

class SpriteFrameCache : public Ref {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    SpriteFrameCache();
    virtual ~SpriteFrameCache();
    bool init();

    // The texture: metadata textureFileName relative to the plist's folder, else the plist path
    // with ".plist" replaced by ".png"; loaded through the texture cache. A list that cannot be
    // read adds no frames.
    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    void addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& frameName);
    // By name or alias; null when absent.
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    // Frames held, for a long run's leak report.
    size_t getSpriteFrameCount() const { return static_cast<size_t>(_spriteFrames.size()); }

    void removeSpriteFrames();
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);

protected:
    void addFrames(const SpriteSheetPlist& sheet, Texture2D* texture, const std::string& plistKey);
    std::string fullPathOf(const std::string& plist) const;

    Map<std::string, SpriteFrame*> _spriteFrames;
    std::unordered_map<std::string, std::string> _spriteFramesAliases;
    std::set<std::string> _loadedFileNames;
    std::unordered_map<std::string, std::set<std::string>> _framesOfFile;
};

NS_CC_END
