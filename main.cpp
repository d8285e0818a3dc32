// Entry point. Until the application shell lands this starts the engine demo when it is built.
#include "cocos2d.h"

int main(int, char**) {
    cocos2d::log("Kavrinth: the application shell is not built yet.");
    return 0;
}
