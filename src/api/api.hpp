// Public declarations of the programming and host interface folder.
#pragma once

#include "api/start_up.hpp"
