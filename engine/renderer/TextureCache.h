// Textures by full path. Synchronous loads, and asynchronous ones decoded on a loader thread
// whose completions run on the main thread through the scheduler.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"

NS_CC_BEGIN

class Image;
class Texture2D;

class TextureCache : public Ref {
public:
    TextureCache();
    ~TextureCache() override;

    // Resolved through the search paths and cached by full path; null (and a log line) on failure.
    Texture2D* addImage(const std::string& path);
    // Caches a texture made from the image under the given key (or returns the one cached there).
    Texture2D* addImage(Image* image, const std::string& key);

    // Decodes on the loader thread; the texture is made and the callback called on the main thread,
    // with null when the file cannot be loaded. An already cached texture is reported at once.
    void addImageAsync(const std::string& path, const std::function<void(Texture2D*)>& callback);
    // Forgets the callbacks of pending loads (the textures are still cached when they arrive).
    void unbindImageAsync(const std::string& path);
    void unbindAllImageAsync();
    // Asynchronous loads whose completion has not run yet.
    size_t getPendingAsyncCount() const;

    Texture2D* getTextureForKey(const std::string& key) const;
    // The cache key of a texture ("" when it is not cached).
    std::string getTextureFilePath(Texture2D* texture) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Drops the textures nothing but the cache holds.
    void removeUnusedTextures();

    size_t getTextureCount() const { return _textures.size(); }
    // Every cached texture, in no set order.
    std::vector<Texture2D*> getTextures() const;
    std::string getCachedTextureInfo() const;

    // Stops the loader thread; pending loads are dropped.
    void waitForQuit();

private:
    struct AsyncState;
    std::string resolve(const std::string& path) const;
    // Caches a texture that takes the decoded pixels over (the image is empty afterwards), so a picture
    // is never held twice while its texture is made.
    Texture2D* adoptImage(Image& image, const std::string& key);

    std::unordered_map<std::string, Texture2D*> _textures;  // each retained
    std::shared_ptr<AsyncState> _async;
};

NS_CC_END
