// Public declarations of the numerical routines of the precipitation model.
#pragma once
