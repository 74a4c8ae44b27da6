// Public declarations of the precipitation results that hosts read.
#pragma once
