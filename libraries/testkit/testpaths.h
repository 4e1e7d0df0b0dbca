// Paths of this clone's build that tests use: a module, sample documents, golden files.
#pragma once

// The path CMake gave the test binary under `name` (praveldomo_test_paths); it throws
// std::invalid_argument for a name the binary was not given. The paths live in one generated
// source per binary, so no test file's compile depends on where the clone lies.
const char* TestPath(const char* name);
