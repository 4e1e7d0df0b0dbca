// The period closing check's sub-listings on threads of the thread manager.
#pragma once

// Installs the closing check's start of its runs: each on a thread of the thread manager, listed
// under its caption in "Procesos activos" while it runs.
void RegisterCierreRuns();
