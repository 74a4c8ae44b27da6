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
StrngiBlock strngi;
ZarrasBlock zarras;
SvclpBlock svclp;
ExcucmBlock excucm;
ArratrBlock arratr;
BlkpaiBlock blkpai;

}  // namespace vn
