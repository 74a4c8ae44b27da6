// Databases for a graphical host: the directory's databases, opening or
// appending a database (a listed one or a user's own TDB file), the
// database names kept with the retrieved data, the database's information
// text and the default system its directives select.
#pragma once

#include <string>
#include <string_view>

#include "api/text_list.hpp"
#include "support/types.hpp"

namespace vn {

// The directory's databases, the user entry left out. cflida: one short
// name per entry (form a), count = the number of entries with the user
// entry. cflidi: short names, descriptions and paths, each followed by two
// backslashes (form b), count = the databases listed; a text that lacks
// room for a further entry gives 1234 "STRING n TOO SHORT" (CFLIDI), count
// 0.
i64 cflida(TextList names, i64& count);
i64 cflidi(std::string& names, std::string& descriptions, std::string& paths, i64& count);
// Makes the database current (SWITCH) or appends it (APPEND): a directory
// short name, or "US", "USE" or "USER", a blank and a TDB file path (made
// absolute; quoted when it holds a blank or a comma). Nothing is sent when
// the request names the current database. A request that is not one item,
// or a path holding a double quote, ";" or "!", gives 1235; cfopda gives
// 3717 (error 31337) for a request over 256 characters.
i64 cfopda(std::string_view database);
i64 cfapda(std::string_view database);
// The database names kept in the REZ workspace, NUL-terminated.
i64 cfgdbn(std::string& name);
// The length of the database's first information record (63, the length
// of cfdinf's text, when it has none), and the information text: the last
// text record, NUL-terminated.
i64 cfdinflen();
i64 cfdinf(std::string& text);
// The default system of the database's directives (form b, one blank
// after each name): elements or species whose mark is 1 when an element
// or species directive exists (result 1); the phases not rejected when
// any directive exists (result 1, else 0 with the text untouched); the
// constituent specification of a first DEFINE_SYSTEM_CONSTITUENT or
// REJECT_SYSTEM_CONSTITUENT directive (result 1).
i64 cfgdel(std::string& text);
i64 cfgdssp(std::string& text);
i64 cfgdsph(std::string& text);
i64 cfgdsco(std::string& text);
i64 cfgdrco(std::string& text);

}  // namespace vn
