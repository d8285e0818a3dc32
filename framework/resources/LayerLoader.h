// A layer that loads textures and sprite sheets in the background behind a progress bar and calls its
// completion once every texture has arrived; sheets enter the newest sprite-frame scope as their
// textures arrive.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"

NS_CC_BEGIN

class LayerLoader : public Layer {
public:
    // Starts loading at once; autoreleased (the caller adds it to a parent).
    static LayerLoader* create(const std::vector<std::string>& textures, const std::function<void()>& onDone);

    // (plist path, name) pairs; a plist's texture is the path with ".plist" replaced by ".png". They count
    // towards the total from now on.
    void addAtlases(const std::vector<std::pair<std::string, std::string>>& sheets);

    // The texture cache's completion for the texture asked for under key (texture null when it failed).
    void onTextureLoaded(Texture2D* texture, const std::string& key);

    int getLoadedCount() const { return _loaded; }
    size_t getTextureCount() const { return _textures.size(); }
    ProgressTimer* getProgressBar() const { return _bar; }

protected:
    LayerLoader();
    ~LayerLoader() override;
    bool initWithTextures(const std::vector<std::string>& textures, const std::function<void()>& onDone);

    void start();
    void loadSheetsFor(const std::string& key);

private:
    void requestTexture(const std::string& path, const std::string& key);
    void beginRequests();
    void endRequests();
    // Calls the completion whenever every texture asked for so far has arrived, once for each total (a
    // total of none included): sheets added after a completion call back again when their textures are in.
    void complete();

    std::vector<std::string> _textures;
    std::vector<std::pair<std::string, std::string>> _sheets;
    int _loaded = 0;
    std::function<void()> _onDone;
    bool _completed = false;
    size_t _completedTotal = 0;  // the texture count at the last completion
    bool _requesting = false;
    bool _completionDeferred = false;
    IntrusivePtr<Sprite> _background;
    IntrusivePtr<ProgressTimer> _bar;
    // Completions hold this and find it cleared once the layer is gone, so late textures touch nothing.
    std::shared_ptr<LayerLoader*> _self;
};

NS_CC_END
