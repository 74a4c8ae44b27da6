// Public declarations of the lamellar (pearlite) growth model.
#pragma once

