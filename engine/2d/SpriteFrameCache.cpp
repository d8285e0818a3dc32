/*
 * Turns sprite-sheet lists into named frames and keeps books on which list supplied which frame.
 * Loading resolves and parses the list, obtains the texture and ends in addFrames, which fills the
 * frame map, the aliases and the per-file records together. Lists are keyed by the string the
 * caller passed, not by the resolved path, so later queries and removals must use the same
 * spelling.
 */
#include "2d/SpriteFrameCache.h"

#include <cstdlib>
#include <vector>

#include "2d/SpriteFrame.h"
#include "2d/SpriteSheetPlist.h"
#include "base/Console.h"
#include "base/Director.h"
#include "desktop/FileUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

NS_CC_BEGIN

namespace {
SpriteFrameCache* s_sharedCache = nullptr;

// Reads the plist found at fullPath; false, and a log line, when it was not found or cannot be read.
bool readSheet(const std::string& plist, const std::string& fullPath, SpriteSheetPlist& sheet) {
    if (fullPath.empty()) {
        log("SpriteFrameCache: cannot find plist [%s]", plist.c_str());
        return false;
    }
    ssize_t size = 0;
    unsigned char* data = FileUtils::getInstance()->getFileData(fullPath, "rb", &size);
    if (!data) {
        log("SpriteFrameCache: cannot read plist [%s]", fullPath.c_str());
        return false;
    }
    bool ok = sheet.parse(reinterpret_cast<const char*>(data), static_cast<size_t>(size), fullPath);
    std::free(data);
    return ok;
}

Texture2D* loadSheetTexture(const std::string& texturePath, const std::string& plist) {
    TextureCache* textures = Director::getInstance()->getTextureCache();
    Texture2D* texture = textures ? textures->addImage(texturePath) : nullptr;
    if (!texture)
        log("SpriteFrameCache: cannot load texture [%s] of [%s]", texturePath.c_str(), plist.c_str());
    return texture;
}

std::string folderOf(const std::string& path) {
    // The slash is kept so that a file name can be appended: "ui/menu.plist" gives "ui/", and a
    // bare "menu.plist" gives an empty string.
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}
}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!s_sharedCache) {
        s_sharedCache = new SpriteFrameCache();
        s_sharedCache->init();
    }
    return s_sharedCache;
}

void SpriteFrameCache::destroyInstance() {
    CC_SAFE_RELEASE_NULL(s_sharedCache);
}

SpriteFrameCache::SpriteFrameCache() = default;

SpriteFrameCache::~SpriteFrameCache() = default;

bool SpriteFrameCache::init() {
    removeSpriteFrames();
    return true;
}

std::string SpriteFrameCache::fullPathOf(const std::string& plist) const {
    return FileUtils::getInstance()->fullPathForFilename(plist);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (isSpriteFramesWithFileLoaded(plist)) return;
    std::string full = fullPathOf(plist);
    SpriteSheetPlist sheet;
    if (!readSheet(plist, full, sheet)) return;

    std::string texturePath;
    if (!sheet.textureFileName.empty()) {
        texturePath = FileUtils::getInstance()->isAbsolutePath(sheet.textureFileName)
                          ? sheet.textureFileName
                          : folderOf(full) + sheet.textureFileName;
    } else {
        // Built from the name as passed, not from the full path: "ui/menu.plist" becomes
        // "ui/menu.png", and a name without the suffix, such as "menu", becomes "menu.png".
        texturePath = plist;
        const std::string suffix = ".plist";
        if (texturePath.size() >= suffix.size() &&
            texturePath.compare(texturePath.size() - suffix.size(), suffix.size(), suffix) == 0)
            texturePath.resize(texturePath.size() - suffix.size());
        texturePath += ".png";
    }
    Texture2D* texture = loadSheetTexture(texturePath, plist);
    // The list is marked as loaded only inside addFrames, so a failed read or texture load can be
    // tried again later.
    if (texture) addFrames(sheet, texture, plist);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName) {
    if (isSpriteFramesWithFileLoaded(plist)) return;
    Texture2D* texture = loadSheetTexture(textureFileName, plist);
    if (texture) addSpriteFramesWithFile(plist, texture);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (!texture || isSpriteFramesWithFileLoaded(plist)) return;
    SpriteSheetPlist sheet;
    if (readSheet(plist, fullPathOf(plist), sheet)) addFrames(sheet, texture, plist);
}

void SpriteFrameCache::addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture) {
    if (!texture) return;
    SpriteSheetPlist sheet;
    if (!sheet.parse(plistContent.data(), plistContent.size(), "(content)")) return;
    // The empty key keeps this content out of the per-file records, so its frames cannot be
    // removed by file.
    addFrames(sheet, texture, "");
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _loadedFileNames.count(plist) != 0;
}

void SpriteFrameCache::addFrames(const SpriteSheetPlist& sheet, Texture2D* texture,
                                 const std::string& plistKey) {
    std::set<std::string>* names = nullptr;
    if (!plistKey.empty()) {
        _loadedFileNames.insert(plistKey);
        names = &_framesOfFile[plistKey];
    }
    for (const auto& f : sheet.frames) {
        // A skipped frame brings no aliases and is not listed under this file. If sheets A and B
        // both name "hero" and A came first, removing B leaves A's "hero" in place.
        if (_spriteFrames.at(f.name)) continue;  // the first sheet naming a frame keeps it
        auto* frame = new SpriteFrame();
        frame->initWithTexture(texture, f.rect, f.rotated, f.offset, f.originalSize);
        _spriteFrames.insert(f.name, frame);
        // Drops the reference from new, leaving the map's own. A count of 1 then means that only
        // the cache holds the frame, which removeUnusedSpriteFrames relies on.
        frame->release();
        for (const auto& alias : f.aliases)
            _spriteFramesAliases[alias] = f.name;
        if (names) names->insert(f.name);
    }
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& frameName) {
    if (frame) _spriteFrames.insert(frameName, frame);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    // Real names win over aliases.
    if (SpriteFrame* frame = _spriteFrames.at(name)) return frame;
    auto alias = _spriteFramesAliases.find(name);
    if (alias != _spriteFramesAliases.end()) return _spriteFrames.at(alias->second);
    return nullptr;
}

void SpriteFrameCache::removeSpriteFrames() {
    _spriteFrames.clear();
    _spriteFramesAliases.clear();
    _loadedFileNames.clear();
    _framesOfFile.clear();
}

// Names are collected first because erasing during the loop would disturb the iteration. Sprites
// copy a frame's data and retain its texture, not the frame, so a frame on screen may count as
// unused and go while the sprite keeps drawing. After a reload, addFrames keeps surviving frames
// and adds the missing ones.
void SpriteFrameCache::removeUnusedSpriteFrames() {
    std::vector<std::string> unused;
    for (auto& kv : _spriteFrames)
        if (kv.second->getReferenceCount() == 1) unused.push_back(kv.first);
    for (auto& name : unused)
        removeSpriteFrameByName(name);
    if (!unused.empty()) _loadedFileNames.clear();  // a sheet is whole no more: allow loading it again
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto alias = _spriteFramesAliases.find(name);
    // An alias stands for its frame, so removing either drops the frame and each alias pointing to
    // it. The key is a copy because the loop below may erase the entry it came from.
    std::string key = alias != _spriteFramesAliases.end() ? alias->second : name;
    _spriteFrames.erase(key);
    for (auto it = _spriteFramesAliases.begin(); it != _spriteFramesAliases.end();)
        it = it->second == key ? _spriteFramesAliases.erase(it) : std::next(it);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = _framesOfFile.find(plist);
    if (it == _framesOfFile.end()) return;
    // removeSpriteFrameByName leaves _framesOfFile alone, so this set can be walked while frames
    // go; its entry is erased only afterwards.
    for (auto& name : it->second)
        removeSpriteFrameByName(name);
    _framesOfFile.erase(it);
    _loadedFileNames.erase(plist);
}

NS_CC_END
