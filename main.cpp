// Entry point. Until the application shell lands this starts the engine demo.
#include "tools/engine-demo/EngineDemo.h"

int main(int argc, char** argv) { return kavdemo::runDemo(argc, argv); }
