// Start-up of the programming interface on the caller's REZ and ROVA-3
// workspaces, the end call, the engine's I/O units by option name, the
// error state as the caller reads it, the interface's own error setter and
// the version texts.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Full start-up: the whole engine comes up with the caller's workspaces
// (nwg words of REZ, nwp of ROVA-3). The global-minimisation mode and word
// 7 of the ROVA-3 workspace keep the values they had. On success the
// condition bookkeeping is cleared; a failure is left in the error state.
void kzini3(std::string_view installation_folder, std::string_view log_folder, i64 nwg, i64 nwp,
            Ws rez, Ws rova3);
// kzini3 with blank folders: the engine takes its defaults.
void kzini(i64 nwg, i64 nwp, Ws rez, Ws rova3);
// Light start-up: units, the two workspaces (an initialised REZ workspace is
// kept), kz1, the process clock. Every step runs; an error of a step is
// written once and the first one is left set on return.
void kzini0(i64 nwg, i64 nwp, Ws rez, Ws rova3);
// Tells the Java side that the engine is ending; ends nothing.
void kzend();

// Unit of an option ("INPUT", "OUTPUT", "ERROR", "LIST", "LANGUAGE",
// "DEBUG"; case ignored, abbreviations allowed). An unknown option: error
// 1100 "No such option!" (KZSIO / KZGIO), written; nothing changes.
void kzsio(std::string_view option, i64 unit);
void kzgio(std::string_view option, i64& unit);

// The error state as logical words (-1 true, 0 false).
i64 kzg1err(i64& code);
i64 kzg2err(i64& code);
// Code, routine name (6 characters) and message (at most 72 characters),
// each cut or blank padded to the caller's buffer.
i64 kzg3err(i64& code, std::string& name, std::string& message);
void kzrserr();
// Error 9999 with routine name "BRUERR", written at once.
void bruerr(std::string_view message);

// Version, build date, operating system, build number and compiler: each
// text cut to one less than its buffer, then a NUL, then blanks.
void kzgver(std::string& version, std::string& build_date, std::string& system,
            std::string& build_number, std::string& compiler);

}  // namespace vn
