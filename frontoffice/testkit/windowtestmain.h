// The main() of a test binary whose tests open windows: the class library's test application
// (offscreen, one 800 x 600 screen) exists once for all tests, window tests and plain ones alike.
// A folder's tests/main.cpp holds only:
//     int main(int argc, char** argv) { return RunWindowTests(argc, argv); }
#pragma once

int RunWindowTests(int argc, char** argv);
