// The drawing state of EXP drawing: what the keywords set and the drawing
// elements and the drawing layer read.
#include "post/veridade.hpp"

namespace vn {

ExintBlock exint;
ExsizeBlock exsize;
ExlfBlock exlf;
ExcurrBlock excurr;
LinetpBlock linetp;
StrngsBlock strngs;
WordBlock<1> strngi;
ZarrasBlock zarras;
SvclpBlock svclp;
ExcucmBlock excucm;
RealBlock<3> arratr{{0.35, 0.5, 0.1}};
WordBlock<2> blkpai;

}  // namespace vn
