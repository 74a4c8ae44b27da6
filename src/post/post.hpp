// Public declarations of the post-processor.
#pragma once

#include "post/label_workspace.hpp"
#include "post/post_monitor.hpp"
