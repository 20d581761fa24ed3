// The glue to pedscreen-large's build of the analysis.
#include "large_capacity.h"
#include "frame_screen_body.h"
