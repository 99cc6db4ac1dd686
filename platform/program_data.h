// Storage classes for the program's globals.
//
// PROGRAM_STATE marks every mutable global of the program. On the host all of
// them share one section, so the machine can put the program back into its
// load-time state before each run (a test process runs the program many
// times). A test checks that the program library has no other writable data.
//
// PROGRAM_LARGE marks a constant table larger than about 4 KiB, so that a
// real-mode build can give it a segment of its own. On the host it is empty.
#pragma once

#define PROGRAM_STATE __attribute__((section("program_state")))
#define PROGRAM_LARGE
