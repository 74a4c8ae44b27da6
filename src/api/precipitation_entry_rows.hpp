// The rows of the precipitation module's C linkage: one exported function
// per host routine, named as the routine, every argument by address and
// one hidden 8-byte length per text or list after the others, in the order
// of the texts (parameter kinds as in kz_linkage.hpp). A file that includes
// this one defines VN_FT_ROW(routine, name, params).
// No include guard: the rows are read once per linkage.

// Workspace, data structures, errors and the live readers of a run.
VN_FT_ROW(vn::ftinit, ftinit, ())
VN_FT_ROW(vn::ftsuda, ftsuda, (VN_I(nprec), VN_IA(classes), VN_I(nel)))
VN_FT_ROW(vn::ftsdef, ftsdef, ())
VN_FT_ROW(vn::ftrerr, ftrerr, ())
VN_FT_ROW(vn::ftcerr, ftcerr, (VN_B(message), VN_IP(code)))
VN_FT_ROW(vn::api::ftrmes_list, ftrmes, (VN_L(messages, 0), VN_IP(count)))
VN_FT_ROW(vn::ftgtim, ftgtim, (VN_DP(time)))
VN_FT_ROW(vn::ftsabor, ftsabor, (VN_I(flag)))

// System, elements, phases and database.
VN_FT_ROW(vn::ftspd, ftspd, (VN_S(database), VN_S(elements), VN_I(n)))
VN_FT_ROW(vn::ftsele, ftsele, (VN_S(elements), VN_I(n)))
VN_FT_ROW(vn::ftspre, ftspre, (VN_I(n), VN_S(phases)))
VN_FT_ROW(vn::ftsmat, ftsmat, (VN_S(phase)))
VN_FT_ROW(vn::ftsma2, ftsma2, (VN_S(phase)))
VN_FT_ROW(vn::ftscom, ftscom, (VN_S(elements), VN_DA(x), VN_I(n)))
VN_FT_ROW(vn::ftsdpc, ftsdpc, (VN_S(element)))
VN_FT_ROW(vn::ftsmvol, ftsmvol, (VN_D(volume)))
