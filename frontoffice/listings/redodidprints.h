// The printouts of one booking that windows start by class name: "TDatosAdicionalList" (the
// guests panel), "TRoomingList" (the rooming panel), "TSalonHoja" (the halls of a day) and
// "TRedodidList" (the day detail), each with the inputs its window passes.
#pragma once

void RegisterRedodidPrints();
