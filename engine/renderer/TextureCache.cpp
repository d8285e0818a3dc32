/*
 * Maps full file paths, or keys given by the caller, to textures and holds one reference on each,
 * so returned pointers are borrowed. A synchronous load decodes and caches within the call. An
 * asynchronous one passes through three stages: the main thread records the callback in waiting
 * and queues the path, the loader thread decodes, and a completion on the main thread makes the
 * texture and runs the callbacks. The two threads share the queue and the quit flag; waiting and
 * the texture map stay with the main thread.
 */
#include "renderer/TextureCache.h"

#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "base/Console.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "desktop/FileUtils.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"

NS_CC_BEGIN

// The loader thread decodes images; finished ones go back to the main thread through the
// scheduler. Completions hold the state weakly so a cache destroyed meanwhile is never touched.
struct TextureCache::AsyncState {
    struct Request {
        std::string fullPath;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Request> queue;
    bool quit = false;
    std::thread thread;
    Scheduler* scheduler = nullptr;  // retained while the thread runs
    // Callbacks waiting per full path (main thread only).
    std::unordered_map<std::string, std::vector<std::function<void(Texture2D*)>>> waiting;

    ~AsyncState() { stop(); }

    // May be called repeatedly: a second call finds no joinable thread and a null scheduler. It
    // blocks until a decode in progress has ended, while requests still queued are dropped.
    void stop() {
        {
            // Set under the mutex so the loader cannot test quit, miss the change and then sleep
            // through the wake-up.
            std::lock_guard<std::mutex> lock(mutex);
            quit = true;
            queue.clear();
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
        // Completions already handed to the scheduler find no entry here and do nothing.
        waiting.clear();
        // Only after the join, since the loader calls the scheduler until it ends.
        CC_SAFE_RELEASE_NULL(scheduler);
    }
};

TextureCache::TextureCache() : _async(std::make_shared<AsyncState>()) {}

size_t TextureCache::getPendingAsyncCount() const {
    // Counts paths, not callbacks: three requests for one file count as one.
    return _async ? _async->waiting.size() : 0;
}

TextureCache::~TextureCache() {
    waitForQuit();
    for (auto& kv : _textures)
        kv.second->release();
}

std::string TextureCache::resolve(const std::string& path) const {
    if (path.empty()) return "";
    return FileUtils::getInstance()->fullPathForFilename(path);
}

Texture2D* TextureCache::addImage(const std::string& path) {
    std::string full = resolve(path);
    if (full.empty()) {
        log("TextureCache: cannot find image [%s]", path.c_str());
        return nullptr;
    }
    auto it = _textures.find(full);
    if (it != _textures.end()) return it->second;
    Image image;
    if (!image.initWithImageFile(full)) {
        log("TextureCache: cannot load image [%s]", path.c_str());
        return nullptr;
    }
    return adoptImage(image, full);
}

Texture2D* TextureCache::adoptImage(Image& image, const std::string& key) {
    auto* texture = new Texture2D();
    // Read before takePixels, which empties the image.
    const int w = image.getWidth(), h = image.getHeight();
    if (!texture->initWithPixels(image.takePixels(), w, h)) {
        texture->release();
        log("TextureCache: cannot make texture [%s]", key.c_str());
        return nullptr;
    }
    // emplace would keep an existing entry and leave this texture without an owner, so the callers
    // look the key up first.
    _textures.emplace(key, texture);
    return texture;
}

// The key is used as given, without path resolution, which is why getTextureForKey tries the raw
// key first.
Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (!image) return nullptr;
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    _textures.emplace(key, texture);
    return texture;
}

void TextureCache::addImageAsync(const std::string& path, const std::function<void(Texture2D*)>& callback) {
    std::string full = resolve(path);
    if (!full.empty()) {
        auto it = _textures.find(full);
        if (it != _textures.end()) {
            if (callback) callback(it->second);
            return;
        }
    }
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (full.empty() || !scheduler) {
        log("TextureCache: cannot find image [%s]", path.c_str());
        // Still reported, on the main loop like any completion.
        if (scheduler) {
            std::weak_ptr<AsyncState> weak = _async;
            scheduler->performFunctionInCocosThread([weak, callback] {
                if (weak.lock() && callback) callback(nullptr);
            });
        } else if (callback) {
            callback(nullptr);
        }
        return;
    }

    AsyncState& state = *_async;
    auto& callbacks = state.waiting[full];
    // The lookup above creates an empty list for a new path, so a non-empty one means a request is
    // already on its way and a single decode serves all its callers.
    bool alreadyQueued = !callbacks.empty();
    // A null callback becomes an empty function, which keeps the list non-empty for the test above
    // and can be called without a check.
    callbacks.push_back(callback ? callback : [](Texture2D*) {});
    if (alreadyQueued) return;

    if (!state.thread.joinable()) {
        std::weak_ptr<AsyncState> weakState = _async;
        // The thread uses the state through a raw pointer, valid because stop() joins before the
        // state goes. A shared pointer would let the thread keep the state alive, so the
        // destructor that ends the thread could not run.
        AsyncState* raw = _async.get();
        // Lets loading start again after waitForQuit. No loader is running at this point, so the
        // lock is not needed.
        state.quit = false;
        state.scheduler = scheduler;
        scheduler->retain();
        state.thread = std::thread([raw, weakState, scheduler, this] {
            // SDL keeps a per-thread error buffer that only its own threads free at exit.
            struct SdlThreadCleanup {
                ~SdlThreadCleanup() { SDL_TLSCleanup(); }
            } sdlCleanup;
            for (;;) {
                AsyncState::Request request;
                {
                    std::unique_lock<std::mutex> lock(raw->mutex);
                    raw->wake.wait(lock, [raw] { return raw->quit || !raw->queue.empty(); });
                    if (raw->quit) return;
                    // Taken out under the lock but decoded outside it, so addImageAsync does not
                    // wait for a decode.
                    request = std::move(raw->queue.front());
                    raw->queue.pop_front();
                }
                auto image = std::make_shared<Image>();
                bool ok = image->initWithImageFile(request.fullPath);
                std::string fullPath = request.fullPath;
                scheduler->performFunctionInCocosThread([weakState, image, ok, fullPath, this] {
                    auto alive = weakState.lock();
                    if (!alive) return;
                    auto waitingIt = alive->waiting.find(fullPath);
                    if (waitingIt == alive->waiting.end()) return;
                    // Moved out and erased before any callback runs, so a callback may request the
                    // same path again: that opens a new entry and leaves the list being walked
                    // unchanged.
                    auto callbacks = std::move(waitingIt->second);
                    alive->waiting.erase(waitingIt);
                    Texture2D* texture = nullptr;
                    auto cached = _textures.find(fullPath);
                    // A synchronous load may have cached the path meanwhile; that texture is used
                    // and the decoded image is dropped.
                    if (cached != _textures.end()) {
                        texture = cached->second;
                    } else if (ok) {
                        texture = adoptImage(*image, fullPath);
                    } else {
                        log("TextureCache: cannot load image [%s]", fullPath.c_str());
                    }
                    if (texture) texture->retain();  // a callback may empty the cache
                    for (auto& cb : callbacks)
                        cb(texture);
                    if (texture) texture->release();
                });
            }
        });
    }
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.queue.push_back({full});
    }
    state.wake.notify_one();
}

// The list keeps its length, so addImageAsync still sees the load as pending and does not queue a
// second decode.
void TextureCache::unbindImageAsync(const std::string& path) {
    std::string full = resolve(path);
    auto it = _async->waiting.find(full);
    if (it == _async->waiting.end()) return;
    // Keep the entry so the texture is still cached on arrival, but drop the callbacks.
    for (auto& cb : it->second)
        cb = [](Texture2D*) {};
}

void TextureCache::unbindAllImageAsync() {
    for (auto& kv : _async->waiting)
        for (auto& cb : kv.second)
            cb = [](Texture2D*) {};
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second;
    std::string full = resolve(key);
    if (full.empty()) return nullptr;
    it = _textures.find(full);
    return it == _textures.end() ? nullptr : it->second;
}

std::vector<Texture2D*> TextureCache::getTextures() const {
    std::vector<Texture2D*> textures;
    textures.reserve(_textures.size());
    for (const auto& [key, texture] : _textures)
        textures.push_back(texture);
    return textures;
}

std::string TextureCache::getTextureFilePath(Texture2D* texture) const {
    for (auto& kv : _textures)
        if (kv.second == texture) return kv.first;
    return "";
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second == texture) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = _textures.find(key);
    if (it == _textures.end()) {
        std::string full = resolve(key);
        it = _textures.find(full);
        if (it == _textures.end()) return;
    }
    Texture2D* texture = it->second;
    _textures.erase(it);
    texture->release();
}

void TextureCache::removeAllTextures() {
    // The map is emptied before the releases, so code run by a texture's destruction meets an
    // empty cache. clear() is there because a moved-from map has unspecified contents. Pending
    // loads go on and fill the cache again.
    auto old = std::move(_textures);
    _textures.clear();
    for (auto& kv : old)
        kv.second->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the cache's own reference. Pointers from addImage carry none, so a
        // caller who has not retained one loses it here.
        if (it->second->getReferenceCount() == 1) {
            Texture2D* texture = it->second;
            it = _textures.erase(it);
            texture->release();
        } else {
            ++it;
        }
    }
}

std::string TextureCache::getCachedTextureInfo() const {
    std::ostringstream out;
    size_t bytes = 0;
    for (auto& kv : _textures) {
        // Reckons 4 bytes a pixel for every texture: 256x128 gives 131072 bytes, shown as 128 KB.
        // The division rounds down, so 10x10 (400 bytes) shows 0 KB but still counts in the total.
        // The cast comes first so the product is computed as size_t.
        size_t b = static_cast<size_t>(kv.second->getPixelsWide()) * kv.second->getPixelsHigh() * 4;
        bytes += b;
        out << "\"" << kv.first << "\" rc=" << kv.second->getReferenceCount() << " "
            << kv.second->getPixelsWide() << "x" << kv.second->getPixelsHigh() << " " << b / 1024 << " KB\n";
    }
    out << "TextureCache: " << _textures.size() << " textures, " << bytes / 1024 << " KB";
    return out.str();
}

void TextureCache::waitForQuit() {
    if (_async) _async->stop();
}

NS_CC_END
