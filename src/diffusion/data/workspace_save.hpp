// Save and reclaim of the diffusion workspace: the workspaces go to the
// store file (type 27, default extension "VOK") and every time step but the
// previous and the current one is deleted.
#pragma once

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kStoreFileType = 27;

// Saves the workspaces unless the save switch (main-record word 56) is
// negative, then reclaims the old time steps. IW the diffusion workspace,
// P3 the ROVA-3 workspace, WS2 the second record workspace, REZ the REZ
// workspace. By the store-file state (word 52): 0 creates the file, then as
// 1; 1 adds the REZ workspace (and the Java side's state), the diffusion,
// ROVA-3 and second record workspaces; 2 or more only the diffusion
// workspace; negative nothing. A blank store-file name (words 20-51) is
// "STRFIL.VOK" in the process's private temporary folder, and that full
// name is recorded in words 20-51. A file error ends the call with the
// error set before anything is deleted; a failed full save leaves state 1,
// so that the next save is full again.
void dasvws(Ws iw, Ws p3, Ws ws2, Ws rez);
// As dasvws, but the file is written only when word 56 is positive.
void dsavws(Ws iw, Ws p3, Ws ws2, Ws rez);
// Builds the region-name list (header word 23: 6-word entries, word 2 the
// cell number, words 3-5 the region name) from the first time step when
// the list is empty.
void dclorn(Ws iw);

}  // namespace vn
