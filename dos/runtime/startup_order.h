// Each module's start-up, run once by the run time in this fixed order before ProgramMain:
// usage monitor, screen library, line input, vector registry, pop-up manager.
#pragma once
void InitUsageMonitor();
void ScreenInit();
void LineInputInit();
void VectorRegistryInit();
void ManagerInit();
