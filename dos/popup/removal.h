// The two ends of the manager's life: taking a resident copy out of memory, and the exit
// procedure that runs at every end of the program but going resident.
#pragma once

// False, with nothing changed, unless the program is resident and every vector it took over
// (print screen aside) still leads to its own handler. After true the program's memory
// belongs to DOS again while its code is still running.
bool RemoveResident();
void ManagerExit();
