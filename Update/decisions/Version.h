// The program's version, for the resource script's version record and the log's first
// line alike: change both forms here together.
#pragma once

#define QUORVINT_VERSION_NUMBERS 1, 0, 0, 1
#define QUORVINT_VERSION_TEXT "1.0.0.1"
