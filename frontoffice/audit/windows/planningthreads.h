// The planning's recovery tasks: 13 the planning rebuilt from the rooms' occupation, 31 the past
// rack history made to agree with the room-day records and the occupation.
#pragma once

// Registers their threads with the recovery form's task table.
void RegisterPlanningTasks();
