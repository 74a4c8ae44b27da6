/*
 * Holds the one shared instance of each stepping and mapping block.
 */
#include "zuvo/stepmap/stepping_mapping_blocks.hpp"

namespace vn {

MapmodBlock mapmod;
QdtypBlock qdtyp;
InospaceBlock inospace;

}  // namespace vn
