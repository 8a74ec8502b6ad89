#pragma once
// Opens the run's settings store: in --data-dir when given, else where the platform keeps it.
// False, with the reason on stderr, when it cannot be opened.
//
// A file of its own, apart from GameRun.cpp: the browser build compiles the functions on the way
// down to the frame loop's wait without exception handling (the wait unwinds the stack, which it
// cannot do through a catch), so a catch in GameRun.cpp would never run there.
#include "app/CommandLine.h"

bool OpenStore(const CommandLine& cl);
