// The SDL_Renderer back end: consecutive triangles of one texture and blend function go out as
// one SDL_RenderGeometry call. Design points are mapped to window pixels through the view's
// viewport; the view's scissor (intersected with the viewport) becomes the SDL clip rectangle.
// With a software frame it draws most of it itself, in rooms of their own: SDLRenderOwnPixels (what of
// a batch is drawn here, as SDL would), SDLRenderTiles (the tile rule: what is drawn again each frame)
// and SDLRenderBands (the band workers' share); this file's source keeps the textures, the batches
// and the frame's course.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/ccTypes.h"
#include "renderer/Renderer.h"
#include "renderer/SoftwareCopies.h"
#include "renderer/SoftwareTriangles.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

NS_CC_BEGIN

class GLView;
class Texture2D;

class SDLRenderBackend : public RenderBackend {
public:
    SDLRenderBackend(SDL_Renderer* renderer, GLView* view);
    ~SDLRenderBackend() override;

    void beginFrame() override;
    void drawTriangles(const TrianglesCommand& command) override;
    void flush() override;
    void endFrame() override;
    void finish() override;
    int drawCalls() const override { return _drawCalls; }
    // SDL's copy of a texture SDL has none of yet, made and filled a run of rows at a time; a texture
    // SDL already holds is left to its draw, which hands over any change as before.
    bool prepare(Texture2D* texture, int64_t& bytes) override;
    // How many times a draw had to hand a texture's pixels to SDL: made its copy, finished one being
    // prepared, or copied a change in (a change made in pixels lent to SDL's copy is already there).
    int64_t drawUploads() const { return _drawUploads; }

    void setClearColor(const Color4B& color) { _clearColor = color; }
    SDL_Renderer* getSDLRenderer() const { return _renderer; }
    // The largest texture edge the renderer takes (0 = no limit); larger textures are tiled.
    int getMaxTextureSize() const { return _maxTextureSize; }
    void setMaxTextureSize(int size) { _maxTextureSize = size; }
    // Re-reads the view's clip state (called when it changes, after flushing what was batched).
    void applyClip();
    // Drops every GPU copy (the renderer is about to go away).
    void releaseTextures();
    // The frame a software renderer draws into (an offscreen view's). With it, the triangles that SDL
    // would rasterise one slow pixel at a time, and the plain blits of upright sprites at their own
    // size, are drawn here instead with the same pixels, byte for byte; scaled, tinted, faded and
    // mirrored blits stay with SDL.
    void setSoftwareFrame(SDL_Surface* frame);
    // On by default when there is a software frame; off hands everything to SDL.
    void setOwnPixels(bool enabled) {
        _ownPixels = enabled;
        _tilesKnown = false;
    }
    bool hasOwnPixels() const { return _ownPixels; }
    // The threads that draw the frame's own pixels, each a band of rows (0: one a core, up to 8).
    void setDrawThreads(int threads);
    int getDrawThreads() const { return _drawThreads; }
    // A frame drawn wholly with own pixels is compared with the last one tile (8 rows by 64 columns, see
    // SDLRenderTiles.h) by tile, by what is drawn there, and only the tiles that differ are drawn again (on
    // by default; off draws every frame whole).
    void setRedrawChangedOnly(bool enabled) {
        _redrawChangedOnly = enabled;
        _tilesKnown = false;
    }
    // The areas of the software frame drawn since the last call, whole tiles joined into rectangles
    // that do not overlap; the whole frame after a frame drawn any other way.
    void takeChangedAreas(std::vector<SoftwareRect>& areas);

    // The bytes of SDL's copies of the textures: made only for a texture SDL has drawn. With the
    // software renderer such a texture's pixels then live in SDL's copy alone, from the next frame on.
    int64_t sdlCopyBytes() const;
    // Of them, the bytes of the textures that still hold their own pixels as well.
    int64_t heldTwiceBytes() const;

    // The back end drawing now, if any (the scissor hook and texture destruction use it).
    static SDLRenderBackend* current() { return s_current; }

private:
    struct Tile {
        SDL_Texture* texture = nullptr;
        int x = 0, y = 0, w = 0, h = 0;  // pixels of the source covered by this tile
    };
    struct GpuTexture {
        uint64_t serial = 0;  // never given twice, though a new texture may take a gone one's address
        uint32_t revision = 0;
        std::vector<Tile> tiles;
        Texture2D* owner = nullptr;
        unsigned char* home = nullptr;  // the one tile's pixels, once the owner's are lent there
        bool lendDue = false;           // uploaded whole into a tile that can take the pixels over
        int rowsUploaded = 0;           // while being prepared: the texture's rows already in the tiles
        bool uploading = false;         // prepared in part: a draw hands over the rest first
        bool refused = false;           // SDL would make no copy of it when it was prepared
    };

    GpuTexture& entryFor(Texture2D* texture);
    const GpuTexture* gpuTextureFor(Texture2D* texture);
    int effectiveBlend(const BlendFunc& blend);  // an SDL_BlendMode
    bool ownPixelsDrawBatch();
    // The texture's pixels to its tiles (made first if need be); with `bytes`, about that many of them
    // now, the rows after them on a later call. True once every row is there.
    bool uploadTiles(Texture2D* texture, GpuTexture& gpu, int64_t* bytes = nullptr);
    // The owner, if it lives on, gets back the pixels it lent.
    void destroyGpu(GpuTexture& gpu, bool ownerLives = true);
    void lendDuePixels();
    void forget(const Texture2D* texture);
    void setBlend(SDL_Texture* texture, const BlendFunc& blend);
    void drawTiled(const GpuTexture& gpu, int texW, int texH);
    void splitTransposedTriangles(size_t firstIndex);
    void drawBatchWithOwnPixels();
    SoftwareFrame ownFrame() const;
    void settleOwnPixels();
    void drawOwnPixels(bool wait);
    void waitForCrew();
    // Waits for the crew's workers still inside a finished job: the texels they may read go next.
    static void waitForLateWorkers();
    bool drawsOwnFrame() const { return _frame && _ownPixels && _software; }
    void fillArea(int rowFrom, int rowTo, int colFrom, int colTo) const;
    int tilesAcross() const;
    int tilesDown() const;
    void redrawChangedTiles();
    void beforeSDLDraws(const int* indices, size_t count);
    void openTiles(int rowFrom, int rowTo, int colFrom, int colTo);
    void drawSpans(bool wait);
    void markAllChanged();
    // Whether a draw kept this frame reads the texels at `pixels`.
    bool keptDrawsRead(const unsigned char* pixels) const;
    static void onTextureChanging(const Texture2D* texture);
    static void onTextureDestroyed(const Texture2D* texture);

    // A triangle or a copy kept to be drawn into the frame, with the clip it met.
    struct OwnDraw {
        bool sdl = false;  // drawn by SDL there and then: only its key and rows are kept
        bool copy = false;
        bool linear = false;
        int flip = 0;                // a copy turned over: kFlipAcross, kFlipDown or both
        int rowFrom = 0, rowTo = 0;  // no pixel outside these rows
        int colFrom = 0, colTo = 0;  // nor outside these columns
        SoftwareFrame frame;
        SoftwareTexture texture;
        V2F_C4B_T2F corners[3];
        SoftwareRect source, target;
        Color4B colour;
        uint64_t textureKey = 0;  // the texture's serial and revision (SDL's: the key of all it drew)
    };
    // An area of the frame to draw (rows, then columns): cleared first or not, then given the kept
    // draws from `firstDraw` on.
    struct Span {
        int from = 0, to = 0;
        int colFrom = 0, colTo = 0;
        size_t firstDraw = 0;
        bool clear = false;
    };
    class SpanJoiner;
    // Where a replay draws: the frame's own pixels, or a piece's buffer whose pixel (x, y) is at
    // pixels + y * pitch + x * 4 (the buffer holding only the piece).
    struct ReplayTarget {
        unsigned char* pixels = nullptr;
        int pitch = 0;
    };
    // Every pixel of the area is drawn as the whole draw gives it; with a target, there instead of the
    // frame, and stopped early once `written` says another thread wrote the piece out.
    static void replayArea(const std::vector<OwnDraw>& draws, size_t firstDraw, int rowFrom, int rowTo,
                           int colFrom, int colTo, const ReplayTarget* target = nullptr,
                           const std::atomic<int>* written = nullptr);
    // What the crew draws from, held by its job: a worker set aside and woken after the job reads it
    // still whole while the back end goes on to the next frame.
    struct CrewWork {
        std::vector<OwnDraw> draws;
        std::vector<Span> spans;
    };
    void runCrew(int threads, bool wait);
    void takeBackDraws(bool keep);
    Span tileSpan(int band, int column) const;
    // A kept draw's key and the area it may touch, kept a frame to find the draws that changed.
    struct DrawMark {
        uint64_t key = 0;
        int rowFrom = 0, rowTo = 0, colFrom = 0, colTo = 0;
    };
    bool changedPart(Span& tile) const;

    SDL_Renderer* _renderer;
    GLView* _view;
    std::unordered_map<const Texture2D*, GpuTexture> _textures;
    bool _lendsDue = false;
    SDL_Texture* _probe = nullptr;                // a texel to ask SDL about blend modes
    std::vector<std::pair<int, int>> _blendsMet;  // asked, given

    // The current batch: one texture and blend function.
    Texture2D* _batchTexture = nullptr;
    BlendFunc _batchBlend;
    bool _batchOpen = false;
    std::vector<V2F_C4B_T2F> _vertices;  // window pixels, uv normalised over the whole texture
    std::vector<int> _indices;

    int _drawCalls = 0;
    int64_t _drawUploads = 0;
    int _maxTextureSize = 0;
    bool _clipEmpty = false;
    bool _clipSet = false;
    int _clipX = 0, _clipY = 0, _clipW = 0, _clipH = 0;
    SDL_Surface* _frame = nullptr;
    bool _ownPixels = true;
    bool _sdlPending = false;  // SDL may hold drawing not yet in the frame
    std::vector<OwnDraw> _ownDraws;
    int64_t _ownArea = 0;  // about how many pixels the kept draws cover
    int _drawThreads = 1;
    bool _crewDrawing = false;  // the crew may still be drawing the kept draws
    uint64_t _batchTextureKey = 0;
    uint64_t _batchTextureSerial = 0;
    // The clear of a frame drawn with own pixels waits for the bands, unless SDL draws into it first.
    bool _frameCleared = true;
    bool _redrawChangedOnly = true;
    // The frame's tiles, row of tiles after row, each left to right.
    bool _tilesKnown = false;         // _tileKeys tell what each tile of the frame holds
    std::vector<uint64_t> _tileKeys;  // a key of every draw a tile met, in order
    std::vector<uint64_t> _newTileKeys;
    uint64_t _frameKey = 0;  // the clear and the frame that _tileKeys hold
    std::vector<DrawMark> _drawMarks, _lastDrawMarks;
    std::vector<size_t> _changedDraws;  // with the last frame's draws as many: the ones that differ
    bool _changedDrawsKnown = false;
    std::vector<Span> _tilesChanged;        // each tile's area drawn since takeChangedAreas
    std::vector<unsigned char> _tilesOpen;  // this frame's tiles SDL drew on: cleared and drawn in order
    size_t _drawnUpTo = 0;                  // the kept draws already in the open tiles
    std::vector<Span> _spans;               // areas to draw, cut into the crew's shares
    std::shared_ptr<CrewWork> _crewWork;    // the last job's, while it may be drawing
    std::shared_ptr<CrewWork> _lateWork;    // a job's a worker was still inside when it was done
    std::vector<OwnDraw> _spareDraws;       // room for the next frame's kept draws
    bool _software = false;
    bool _reportedFailure = false;
    Color4B _clearColor = Color4B(0, 0, 0, 255);
    float _scaleX = 1, _scaleY = 1, _offsetX = 0, _offsetY = 0, _designHeight = 0;

    static SDLRenderBackend* s_current;
};

NS_CC_END
