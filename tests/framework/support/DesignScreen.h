// The screen a start-up gives the director, for headless tests, fuzz targets and benchmarks.
#pragma once

namespace cocos2d {
class Director;
class Scene;
}  // namespace cocos2d

namespace kavtest {

// A view of width x height design points, shown whole; the screen-relative point sizes are measured anew.
void showDesignView(cocos2d::Director* director, float width, float height);

// A new empty scene, running, its first frame drawn.
cocos2d::Scene* runEmptyScene(cocos2d::Director* director);

}  // namespace kavtest
