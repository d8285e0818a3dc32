/*
 * Keeps a second node beside the layer's own child list and draws it after the layer, between two
 * renderer commands that set and undo a scissor rectangle. The ordinary child calls go to that
 * node, while addChildToSelf lowers a flag for one call to reach the layer's own list. The engine
 * does not find the node in the child list, so entering, leaving, cleanup, drawing and opacity are
 * passed on by hand. Drawing only queues the clip; beginClip and endClip run later and share the
 * remembered outer rectangle.
 */
#include "framework/scrolling/Scissor.h"

#include <algorithm>

NS_CC_BEGIN

template <typename T>
Scissor<T>::Scissor() : _content(Node::create()) {
    // Only the parent link is set: the content can convert coordinates through the layer, but the
    // layer's own visit does not draw it, which leaves the drawing to visitContent.
    _content->setParent(this);
    this->setCascadeColorEnabled(true);
    this->setCascadeOpacityEnabled(true);
    _content->setCascadeColorEnabled(true);
    _content->setCascadeOpacityEnabled(true);
}

template <typename T>
Scissor<T>::~Scissor() {
    // Someone else may still hold the content; it must not point at a dead layer.
    _content->setParent(nullptr);
}

template <typename T>
void Scissor<T>::addChild(Node* child) {
    if (_redirectChildren)
        _content->addChild(child);
    else
        T::addChild(child);
}

template <typename T>
void Scissor<T>::addChild(Node* child, int localZOrder) {
    if (_redirectChildren)
        _content->addChild(child, localZOrder);
    else
        T::addChild(child, localZOrder);
}

template <typename T>
void Scissor<T>::addChild(Node* child, int localZOrder, int tag) {
    if (_redirectChildren)
        _content->addChild(child, localZOrder, tag);
    else
        T::addChild(child, localZOrder, tag);
}

template <typename T>
void Scissor<T>::addChild(Node* child, int localZOrder, const std::string& name) {
    if (_redirectChildren)
        _content->addChild(child, localZOrder, name);
    else
        T::addChild(child, localZOrder, name);
}

template <typename T>
void Scissor<T>::addChildToSelf(Node* child, int localZOrder, const std::string& name) {
    // The flag stays down for the whole call because the engine's shorter addChild overloads
    // forward to a longer virtual one, which lands in this class again and would otherwise put the
    // child into the content.
    _redirectChildren = false;
    T::addChild(child, localZOrder, name);
    _redirectChildren = true;
}

template <typename T>
void Scissor<T>::addChildToSelf(Node* child, int localZOrder, int tag) {
    _redirectChildren = false;
    T::addChild(child, localZOrder, tag);
    _redirectChildren = true;
}

template <typename T>
void Scissor<T>::addChildToSelf(Node* child, int localZOrder) {
    _redirectChildren = false;
    T::addChild(child, localZOrder);
    _redirectChildren = true;
}

template <typename T>
void Scissor<T>::addChildToSelf(Node* child) {
    _redirectChildren = false;
    T::addChild(child);
    _redirectChildren = true;
}

template <typename T>
Vector<Node*>& Scissor<T>::getChildren() {
    return _content->getChildren();
}

template <typename T>
const Vector<Node*>& Scissor<T>::getChildren() const {
    // The cast selects the const overload of getChildren.
    return static_cast<const Node*>(_content.get())->getChildren();
}

template <typename T>
ssize_t Scissor<T>::getChildrenCount() const {
    return _content->getChildrenCount();
}

template <typename T>
void Scissor<T>::onEnter() {
    T::onEnter();
    // Without this the content's children would never count as running, and their actions and
    // touch listeners would stay paused.
    _content->onEnter();
}

template <typename T>
void Scissor<T>::onExit() {
    T::onExit();
    _content->onExit();
}

template <typename T>
void Scissor<T>::cleanup() {
    T::cleanup();
    _content->cleanup();
}

template <typename T>
void Scissor<T>::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!this->isVisible()) {
        // Hidden content keeps its place in the touch priority order, as the layer's own children do.
        T::visit(renderer, parentTransform, parentFlags);
        _content->setVisible(false);
        _content->visit(renderer, parentTransform, parentFlags);
        _content->setVisible(true);
        return;
    }
    T::visit(renderer, parentTransform, parentFlags);
    if (_scissorEnabled) {
        // The renderer sorts by global z order and keeps queue order at the default of 0, so the
        // clip encloses only content drawn at the layer's own global z order.
        addBeginClipCommand();
        visitContent(renderer, parentTransform, parentFlags);
        addEndClipCommand();
    } else {
        visitContent(renderer, parentTransform, parentFlags);
    }
}

template <typename T>
void Scissor<T>::visitContent(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    // The layer's visit has already taken its matrix off the stack, so it is loaded again for the
    // content.
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, this->getModelViewTransform());
    // The layer's visit also used up its own moved mark, so the dirty flag is always passed;
    // otherwise the content would keep its old transform when the layer moves.
    _content->visit(renderer, parentTransform * this->getNodeToParentTransform(),
                    parentFlags | Node::FLAGS_TRANSFORM_DIRTY);
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

template <typename T>
void Scissor<T>::addBeginClipCommand() {
    // The renderer keeps a pointer to the command until the frame is drawn, so the command is a
    // member and not a local.
    _beginClipCommand.init(this->getGlobalZOrder());
    _beginClipCommand.func = [this] { beginClip(); };
    Director::getInstance()->getRenderer()->addCommand(&_beginClipCommand);
}

template <typename T>
void Scissor<T>::addEndClipCommand() {
    _endClipCommand.init(this->getGlobalZOrder());
    _endClipCommand.func = [this] { endClip(); };
    Director::getInstance()->getRenderer()->addCommand(&_endClipCommand);
}

template <typename T>
void Scissor<T>::beginClip() {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return;
    // Only the origin is converted; the size is used unchanged as world units.
    const Rect clip(this->convertToWorldSpace(_scissorRect.origin), _scissorRect.size);
    _outerClipActive = false;
    if (view->isScissorEnabled()) {
        _outerClipActive = true;
        _outerScissorRect = view->getScissorRect();
        const Rect& outer = _outerScissorRect;
        if (!clip.intersectsRect(outer)) {
            // Disjoint: nothing of the content may show, not even inside the outer clip.
            view->setScissorInPoints(clip.origin.x, clip.origin.y, 0, 0);
            return;
        }
        // The larger minimum and the smaller maximum bound the overlap: a clip over x 0 to 100
        // inside an outer one over 50 to 200 gives x 50 and width 100 - 50 = 50.
        const float x = std::max(clip.getMinX(), outer.getMinX());
        const float y = std::max(clip.getMinY(), outer.getMinY());
        view->setScissorInPoints(x, y, std::min(clip.getMaxX(), outer.getMaxX()) - x,
                                 std::min(clip.getMaxY(), outer.getMaxY()) - y);
    } else {
        glEnable(GL_SCISSOR_TEST);
        view->setScissorInPoints(clip.origin.x, clip.origin.y, clip.size.width, clip.size.height);
    }
}

template <typename T>
void Scissor<T>::endClip() {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return;
    // Inside an outer clip the scissor test must stay on, as the rest of the outer content is
    // still to be drawn.
    if (_outerClipActive)
        view->setScissorInPoints(_outerScissorRect.origin.x, _outerScissorRect.origin.y,
                                 _outerScissorRect.size.width, _outerScissorRect.size.height);
    else
        glDisable(GL_SCISSOR_TEST);
}

template <typename T>
void Scissor<T>::setScissorRect(const Rect& rect) {
    _scissorRect = rect;
    // The origin is not applied to the content's position, so whoever tests points against the
    // content has to subtract it.
    _content->setContentSize(rect.size);
}

template <typename T>
void Scissor<T>::updateDisplayedOpacity(GLubyte parentOpacity) {
    // Opacities multiply as fractions of 255: 128 under a parent at 128 gives 128 * 128 / 255 =
    // 64. Both child lists then receive the result directly, so the content node's own opacity has
    // no part in it.
    this->_displayedOpacity = static_cast<GLubyte>(this->_realOpacity * parentOpacity / 255);
    this->updateColor();
    if (!this->_cascadeOpacityEnabled) return;
    for (Node* child : this->_children)
        child->updateDisplayedOpacity(this->_displayedOpacity);
    for (Node* child : _content->getChildren())
        child->updateDisplayedOpacity(this->_displayedOpacity);
}

// The member definitions live in this file, so a Scissor over another base class needs its own
// instantiation line here.
template class Scissor<Layer>;

NS_CC_END
