/*
 * Program entry: runs the program with the command line and returns its status.
 */
#include "shell/start_up.hpp"

int main(int argc, char** argv) {
    return orvalis::runProgram(argc, argv);
}
