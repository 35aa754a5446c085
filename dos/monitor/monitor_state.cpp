#include "monitor/monitor_state.h"

// ReportAtExit is set at load, the sampler not installed; everything else starts at zero.
constinit MonitorState Monitor = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, NilPtr, NilPtr, NilPtr, 0};
