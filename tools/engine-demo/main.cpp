/*
 * Starts the engine demo and hands its result back as exit code.
 */
#include "EngineDemo.h"

int main(int argc, char** argv) {
    return kavdemo::runDemo(argc, argv);
}
