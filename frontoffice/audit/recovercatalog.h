// The recovery tasks' catalogue: the 34 numbered tasks' captions and when each is offered.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kRecoverTasks = 34;

// The caption of task n (1..kRecoverTasks).
std::string RecoverTaskCaption(int n);

// The tasks offered now, ascending: the option flags, the scanner, the hotel agency's name and
// `rights`, the rights mask in force. Task 34 never is.
std::vector<int> OfferedRecoverTasks(int32_t rights);

// Task 30: "Sistema USALI" is on and every extra-charge account with a USALI code is void.
bool UsaliPorActivar();
