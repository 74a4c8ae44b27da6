// Literature references of the current database, looked up by number for
// the listing of the references that the stored data use.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Places the text of reference `number` in text after position pos (the
// text's size is the buffer's length) and moves pos to the end of it. The
// text comes from the database's reference file (reference n begins in
// record n, records beginning with "&" continue it) or, for a database
// with its own list of references, from that list. A number of 0 or less
// closes the reference file. Errors (code 1000, routine "TDBGRT", set
// silently): "NO REFERENCE FILE", "NO SUCH REFERENCE".
void tdbgrt(i64 number, std::string& text, i64& pos);

}  // namespace vn
