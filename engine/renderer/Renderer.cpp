#include "renderer/Renderer.h"

#include <algorithm>

NS_CC_BEGIN

Renderer::Renderer() {
    _queue.reserve(1024);
}

Renderer::~Renderer() = default;

void Renderer::addCommand(RenderCommand* command) {
    if (command) _queue.push_back(command);
}

void Renderer::clear() {
    _queue.clear();
}

void Renderer::render() {
    const auto before = [](const RenderCommand* a, const RenderCommand* b) {
        return a->getGlobalOrder() < b->getGlobalOrder();
    };
    // Most frames queue everything at one global z: already in order, nothing to sort (nor its buffer).
    if (!std::is_sorted(_queue.begin(), _queue.end(), before))
        std::stable_sort(_queue.begin(), _queue.end(), before);
    // Commands may queue further commands while running (rare); they go to the next frame.
    std::vector<RenderCommand*> commands;
    commands.swap(_queue);
    if (_backend) _backend->beginFrame();
    for (RenderCommand* cmd : commands) {
        switch (cmd->getType()) {
            case RenderCommand::Type::TRIANGLES:
                if (_backend) _backend->drawTriangles(*static_cast<TrianglesCommand*>(cmd));
                break;
            case RenderCommand::Type::CUSTOM: {
                // Custom commands set the view's state (a scroller's scissor, whose change the back end
                // hears of itself); they do not draw. The batch before is issued, but the frame is not
                // finished, so that a frame drawn in memory is still drawn again only where it changed.
                if (_backend) _backend->flush();
                auto* custom = static_cast<CustomCommand*>(cmd);
                if (custom->func) custom->func();
                break;
            }
            default:
                break;
        }
    }
    if (_backend) {
        _backend->flush();
        _backend->endFrame();
        _drawnBatches = _backend->drawCalls();
    } else {
        _drawnBatches = 0;
    }
    commands.clear();
    if (_queue.empty()) _queue.swap(commands);  // keep the grown capacity
}

NS_CC_END
