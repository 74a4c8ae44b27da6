// Public declarations of particle shapes and misfit strain energy.
#pragma once
