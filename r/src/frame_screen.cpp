// The glue to pedscreen's build of the analysis.
#include "frame_screen_body.h"
