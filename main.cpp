// Entry point. Until the application shell lands this starts the engine demo.
#include "platform/ProgramFolder.h"
#include "tools/engine-demo/EngineDemo.h"

int main(int argc, char** argv) {
    // The cache and save paths are opened relative to the working directory: make it the program's folder.
    platform::enterExecutableDirectory();
    return kavdemo::runDemo(argc, argv);
}
