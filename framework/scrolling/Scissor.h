// A layer whose children live in an inner content node that can be clipped to a rectangle with the
// scissor test. A clip inside another clip draws in the intersection of both and puts the outer one
// back afterwards. Children added through addChildToSelf stay outside the content and the clip.
#pragma once

#include <string>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"

NS_CC_BEGIN

template <typename T>
class Scissor : public T {
public:
    Scissor();
    ~Scissor() override;

    // Into the content while children are redirected (always, outside addChildToSelf).
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;

    virtual void addChildToSelf(Node* child, int localZOrder, const std::string& name);
    virtual void addChildToSelf(Node* child, int localZOrder, int tag);
    virtual void addChildToSelf(Node* child, int localZOrder);
    virtual void addChildToSelf(Node* child);

    // The content's children: callers see the clipped children only.
    Vector<Node*>& getChildren() override;
    const Vector<Node*>& getChildren() const override;
    ssize_t getChildrenCount() const override;

    void onEnter() override;
    void onExit() override;
    // The content is not in the layer's child list, so it is cleaned up here with the layer.
    void cleanup() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;

    Rect getScissorRect() const { return _scissorRect; }
    // Also sizes the content node to the rectangle.
    void setScissorRect(const Rect& rect);
    bool isScissorEnabled() const { return _scissorEnabled; }
    void setScissorEnabled(bool enabled) { _scissorEnabled = enabled; }
    Node* getContent() const { return _content; }

protected:
    void addBeginClipCommand();
    void addEndClipCommand();
    void visitContent(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    // Run by the renderer in draw order.
    void beginClip();
    void endClip();

    IntrusivePtr<Node> _content;
    Rect _scissorRect;
    Rect _outerScissorRect;
    bool _outerClipActive = false;
    CustomCommand _beginClipCommand;
    CustomCommand _endClipCommand;
    bool _scissorEnabled = false;
    bool _redirectChildren = true;
};

extern template class Scissor<Layer>;

NS_CC_END
