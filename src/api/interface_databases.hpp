// Databases through the programming interface: the directory's names,
// opening and appending a database, selecting elements and phases, reading
// the selected system into the caller's workspaces. Everything goes to the
// database module as the command lines a console user would type, or reads
// its tables.
#pragma once

#include <string_view>

#include "api/text_list.hpp"
#include "support/types.hpp"

namespace vn {

// Short names of the databases of the directory file (the user entry left
// out). Rejects the current system first.
void kzgdbn(TextList names, i64& count, Ws rez, Ws rova3);
// Makes the database current: a directory name (abbreviations allowed) or
// "USER" and a file path. The name must be one item: a name holding ";",
// "!", ",", an inner blank or a leading "@" gets 1002 before anything is
// sent. Error 1002 "NO SUCH DATABASE" (KZOPDB), written.
void kzopdb(std::string_view name, Ws rez, Ws rova3);
// Appends a database to the current one; 1002 (KZAPDB), written.
void kzapdb(std::string_view name, Ws rez, Ws rova3);
// All elements of the current database.
void kzlide(TextList names, i64& count, Ws rez, Ws rova3);
// 0 selected (or possible), -1 not selected, 1 no such element.
i64 kziels(std::string_view name, Ws rez, Ws rova3);
void kzdefel(std::string_view name, Ws rez, Ws rova3);
void kzrejel(std::string_view name, Ws rez, Ws rova3);
// 0 selected, -1 rejected, 1 no such phase or not possible.
i64 kziphs(std::string_view name, Ws rez, Ws rova3);
// As kziphs, matching only among the possible phases.
i64 kziphs1(std::string_view name, Ws rez, Ws rova3);
void kzresph(std::string_view name, Ws rez, Ws rova3);
void kzrejph(std::string_view name, Ws rez, Ws rova3);
// Phases possible with the selected elements, rejected ones included
// (kzlisph) or left out (kzlissf).
void kzlisph(TextList names, i64& count, Ws rez, Ws rova3);
void kzlissf(TextList names, i64& count, Ws rez, Ws rova3);
// Reads the selected system and sets ROVA-3 up afresh: equilibrium 1,
// default units, no streams, conditions of equilibria 1-10 cleared, the
// phase table rebuilt. The database listing goes to the log.
void kzgdat(Ws rez, Ws rova3);
void kzrejsy(Ws rez, Ws rova3);
// Sets the default store-file name.
void kzsstfn(std::string_view name);
// Saves the ROVA-3 and REZ workspaces to a ROVA3 file (default extension
// "ROVA3"), replacing the file; clears the error state first. kzrews reads
// such a file into the workspaces (the phase table, units and streams of
// the interface are not rebuilt) and keeps an error that stands, reading
// nothing then. The name is handed to the SAVE and READ commands as their
// one answer: 1234 "NO FILE NAME GIVEN" for an empty name, 1235 "ILLEGAL
// CHARACTER IN FILE NAME" for one holding ",", ";", "!", a blank or a
// control character or beginning with "@" or "?" (routine KZSAWS or
// KZREWS, not written); nothing is sent then.
void kzsaws(std::string_view file, Ws rez, Ws rova3);
void kzrews(std::string_view file, Ws rez, Ws rova3);
// Exported entries that the engine does not call: dumm does nothing and
// answers 0; sgtgel1 sets error 1000 "illegal call to zuvo monitor".
i64 dumm();
void sgtgel1();

}  // namespace vn
