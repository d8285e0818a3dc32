// The render queue: nodes add commands while the tree is visited, and the renderer executes them
// after the visit, sorted stable by global z (negative, zero, positive), visit order within equal z.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/ccTypes.h"
#include "math/Mat4.h"

NS_CC_BEGIN

class Texture2D;

class RenderCommand {
public:
    enum class Type { UNKNOWN, CUSTOM, TRIANGLES };

    virtual ~RenderCommand() = default;
    float getGlobalOrder() const { return _globalOrder; }
    Type getType() const { return _type; }
    const Mat4& getModelView() const { return _mv; }

protected:
    float _globalOrder = 0;
    Type _type = Type::UNKNOWN;
    Mat4 _mv;
};

// A command that runs a callable when the queue reaches it. Owned by the caller, valid until rendered.
class CustomCommand : public RenderCommand {
public:
    CustomCommand() { _type = Type::CUSTOM; }
    void init(float globalZOrder) { _globalOrder = globalZOrder; }
    void init(float globalZOrder, const Mat4& modelView, uint32_t /*flags*/) {
        _globalOrder = globalZOrder;
        _mv = modelView;
    }
    std::function<void()> func;
};

// One textured vertex: position in design points (already transformed), colour, texture coordinate.
struct V2F_C4B_T2F {
    float x, y;
    Color4B color;
    float u, v;
};

// Triangles of one texture and blend function, already in world (design) space.
class TrianglesCommand : public RenderCommand {
public:
    TrianglesCommand() { _type = Type::TRIANGLES; }
    void init(float globalZOrder, Texture2D* texture, const BlendFunc& blend, const V2F_C4B_T2F* vertices,
              int vertexCount, const unsigned short* indices, int indexCount) {
        _globalOrder = globalZOrder;
        _texture = texture;
        _blend = blend;
        _vertices = vertices;
        _vertexCount = vertexCount;
        _indices = indices;
        _indexCount = indexCount;
    }
    Texture2D* getTexture() const { return _texture; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    const V2F_C4B_T2F* getVertices() const { return _vertices; }
    int getVertexCount() const { return _vertexCount; }
    const unsigned short* getIndices() const { return _indices; }
    int getIndexCount() const { return _indexCount; }

private:
    Texture2D* _texture = nullptr;
    BlendFunc _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    const V2F_C4B_T2F* _vertices = nullptr;
    int _vertexCount = 0;
    const unsigned short* _indices = nullptr;
    int _indexCount = 0;
};

// Where triangles go. The SDL back end merges consecutive commands of one texture and blend
// function into one draw call; without a back end only custom commands run.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void beginFrame() {}
    virtual void drawTriangles(const TrianglesCommand& command) = 0;
    // Issues whatever is batched; called before a custom command runs and at the end of the frame.
    virtual void flush() {}
    // Issues everything and finishes drawing it into the frame; called before the frame is read back.
    virtual void finish() { flush(); }
    virtual void endFrame() {}
    // Draw calls issued since beginFrame.
    virtual int drawCalls() const { return 0; }
    // Makes ready now what the texture's first draw would otherwise make in its frame (the drawing
    // API's copy of it), about `bytes` of that work at most, taken off `bytes`; true once it is ready.
    virtual bool prepare(Texture2D* /*texture*/, int64_t& /*bytes*/) { return true; }
};

class Renderer {
public:
    Renderer();
    ~Renderer();

    void addCommand(RenderCommand* command);
    // Sorts the queue and executes it, then empties it.
    void render();
    void clear();
    ssize_t getQueuedCount() const { return static_cast<ssize_t>(_queue.size()); }
    // Number of draw calls issued by the last render (batched runs of one texture and blend).
    int getDrawnBatches() const { return _drawnBatches; }

    void setBackend(RenderBackend* backend) { _backend = backend; }
    RenderBackend* getBackend() const { return _backend; }

private:
    std::vector<RenderCommand*> _queue;
    RenderBackend* _backend = nullptr;
    int _drawnBatches = 0;
};

NS_CC_END
