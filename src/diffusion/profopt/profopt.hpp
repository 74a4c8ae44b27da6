// Public declarations of the profile optimisation.
#pragma once
