// The rows of the precipitation module's C linkage: one exported function
// per host routine, named as the routine, every argument by address and
// one hidden 8-byte length per text or list after the others, in the order
// of the texts (parameter kinds as in kz_linkage.hpp). A file that includes
// this one defines VN_FT_ROW(routine, name, params) and, for the routines
// without a result, VN_FT_VOID_ROW(routine, name, params).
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
VN_FT_ROW(vn::ftspd_old, ftspd_old, ())
VN_FT_ROW(vn::ftsele, ftsele, (VN_S(elements), VN_I(n)))
VN_FT_ROW(vn::ftspre, ftspre, (VN_I(n), VN_S(phases)))
VN_FT_ROW(vn::ftsmat, ftsmat, (VN_S(phase)))
VN_FT_ROW(vn::ftsma2, ftsma2, (VN_S(phase)))
VN_FT_ROW(vn::ftscom, ftscom, (VN_S(elements), VN_DA(x), VN_I(n)))
VN_FT_ROW(vn::ftscow, ftscow, (VN_S(elements), VN_DA(mass), VN_I(n)))
VN_FT_ROW(vn::ftsbphs, ftsbphs,
          (VN_S(first), VN_S(second), VN_S(phase), VN_S(phases), VN_I(n)))
VN_FT_ROW(vn::ftsbmat, ftsbmat,
          (VN_I(unused), VN_D(xa), VN_D(xb), VN_D(r4), VN_D(r5), VN_D(volume), VN_I(v7)))
VN_FT_ROW(vn::ftsbprp, ftsbprp,
          (VN_S(phase), VN_D(xa), VN_D(xb), VN_D(d0), VN_D(q), VN_D(volume), VN_D(sigma)))
VN_FT_ROW(vn::ftsdpc, ftsdpc, (VN_S(element)))
VN_FT_ROW(vn::ftsmvol, ftsmvol, (VN_D(volume)))
VN_FT_ROW(vn::ftspath, ftspath, (VN_S(path)))

// Precipitate properties and models.
VN_FT_ROW(vn::ftnswg, ftnswg, (VN_D(theta), VN_S(phase), VN_I(class_number)))
VN_FT_ROW(vn::ftnsas, ftnsas, (VN_I(automatic), VN_D(ratio), VN_S(phase), VN_I(class_number)))
VN_FT_ROW(vn::ftstst, ftstst, (VN_I(kind), VN_DA(strain), VN_S(phase), VN_I(class_number)))
VN_FT_ROW(vn::ftsipsd, ftsipsd,
          (VN_I(n), VN_DA(radii), VN_DA(values), VN_S(phase), VN_I(class_number)))
VN_FT_ROW(vn::ftssurf, ftssurf, (VN_S(expression), VN_S(phase), VN_I(class_number)))
VN_FT_ROW(vn::ftsfse, ftsfse, (VN_D(sigma), VN_S(phase), VN_I(class_number)))
VN_FT_ROW(vn::ftsnuc, ftsnuc, (VN_I(model), VN_S(phase), VN_I(class_number)))
VN_FT_ROW(vn::ftsifra, ftsifra, (VN_D(value), VN_S(phase), VN_I(class_number)))
VN_FT_ROW(vn::ftspvol, ftspvol, (VN_D(volume), VN_S(phase), VN_I(class_number)))
VN_FT_ROW(vn::ftspshp, ftspshp, (VN_I(shape), VN_S(phase), VN_I(class_number)))
VN_FT_ROW(vn::ftsgrmd, ftsgrmd, (VN_I(growth), VN_I(interface), VN_S(phase), VN_I(class_number)))
VN_FT_ROW(vn::api::ftsipc_list, ftsipc,
          (VN_S(phase), VN_I(class_number), VN_I(kind), VN_S(dependent), VN_I(n), VN_L(names, 0),
           VN_DA(x)))
VN_FT_ROW(vn::ftspbm, ftspbm, (VN_D(value), VN_S(phase), VN_I(class_number)))
VN_FT_ROW(vn::ftsadf, ftsadf, (VN_S(phase), VN_I(flag)))
VN_FT_ROW(vn::ftspea, ftspea, (VN_D(value), VN_S(phase)))
VN_FT_ROW(vn::ftnsit, ftnsit, (VN_S(phase), VN_I(site), VN_D(density)))
VN_FT_ROW(vn::ftsmelc, ftsmelc, (VN_D(a), VN_D(b), VN_D(c)))
VN_FT_ROW(vn::ftsigsd, ftsigsd, (VN_I(n), VN_DA(sizes), VN_DA(values)))
VN_FT_ROW(vn::ftszpn, ftszpn, (VN_I(flag)))
VN_FT_ROW(vn::ftsgbe, ftsgbe, (VN_D(energy)))
VN_FT_ROW(vn::ftsgef, ftsgef, (VN_D(prefactor), VN_D(activation)))
VN_FT_ROW(vn::ftsmef, ftsmef, (VN_D(prefactor), VN_D(activation)))
VN_FT_ROW(vn::ftsnup, ftsnup, (VN_I(key), VN_D(value)))
VN_FT_ROW(vn::ftssetimeth, ftssetimeth, (VN_I(method)))
VN_FT_ROW(vn::ftssetgrmod, ftssetgrmod, (VN_I(model)))
VN_FT_ROW(vn::ftcns, ftcns,
          (VN_I(kind), VN_I(flag), VN_D(grain_size), VN_D(ratio), VN_D(dislocations), VN_D(volume),
           VN_D(bulk), VN_DP(sites)))

// Conditions, heat treatments and runs.
VN_FT_ROW(vn::ftstem, ftstem, (VN_D(t)))
VN_FT_ROW(vn::ftseti, ftseti, (VN_D(tend)))
VN_FT_ROW(vn::ftadtt, ftadtt, (VN_DA(temperatures), VN_DA(times), VN_I(n)))
VN_FT_VOID_ROW(vn::ftaddt, ftaddt, (VN_S(expression)))
VN_FT_VOID_ROW(vn::ftevat, ftevat, (VN_D(t0), VN_D(t1), VN_I(n), VN_DA(values)))
VN_FT_ROW(vn::ftadss, ftadss, (VN_DA(first), VN_DA(second), VN_I(n)))
VN_FT_ROW(vn::ftsdfc, ftsdfc, (VN_D(d1), VN_D(d2), VN_D(d3)))
VN_FT_ROW(vn::ftstoc, ftstoc, (VN_I(type)))
VN_FT_ROW(vn::fstcct, fstcct, (VN_DA(rates), VN_I(n)))
VN_FT_ROW(vn::ftsttt, ftsttt,
          (VN_A(unused1), VN_A(unused2), VN_D(t1), VN_D(t2), VN_D(step), VN_D(target), VN_I(kind)))
VN_FT_ROW(vn::ftsidf, ftsidf, ())
VN_FT_ROW(vn::ftssim, ftssim, ())
VN_FT_ROW(vn::ftscosi, ftscosi, (VN_D(tend), VN_I(mode)))
VN_FT_ROW(vn::ftgnts, ftgnts, (VN_IP(n)))
VN_FT_ROW(vn::ftgnts2, ftgnts2, (VN_S(phase), VN_I(class_number), VN_IP(n)))
VN_FT_ROW(vn::ftgnorts, ftgnorts, (VN_IP(n)))
VN_FT_ROW(vn::ftsave, ftsave, (VN_S(name)))
VN_FT_ROW(vn::ftread, ftread, (VN_S(name)))

// Result getters.
VN_FT_ROW(vn::ftrmpr, ftrmpr, (VN_S(phase), VN_I(class_number), VN_DA(v), VN_IP(n)))
VN_FT_ROW(vn::ftrcrr, ftrcrr, (VN_S(phase), VN_I(class_number), VN_DA(v), VN_IP(n)))
VN_FT_ROW(vn::ftrmlt, ftrmlt, (VN_S(phase), VN_I(class_number), VN_DA(v), VN_IP(n)))
VN_FT_ROW(vn::ftrmasp, ftrmasp, (VN_S(phase), VN_I(class_number), VN_DA(v), VN_IP(n)))
VN_FT_ROW(vn::ftrnur, ftrnur, (VN_S(phase), VN_I(class_number), VN_DA(v), VN_IP(n)))
VN_FT_ROW(vn::ftrvfp, ftrvfp, (VN_S(phase), VN_I(class_number), VN_DA(v), VN_A(unused)))
VN_FT_ROW(vn::ftrndp, ftrndp, (VN_S(phase), VN_I(class_number), VN_DA(v), VN_A(unused)))
VN_FT_ROW(vn::ftrpcom, ftrpcom, (VN_S(phase), VN_I(class_number), VN_S(element), VN_DA(v), VN_IP(n)))
VN_FT_ROW(vn::ftrpcow, ftrpcow, (VN_S(phase), VN_I(class_number), VN_S(element), VN_DA(v), VN_IP(n)))
VN_FT_ROW(vn::ftrdri, ftrdri, (VN_S(phase), VN_I(class_number), VN_DA(v), VN_IP(n)))
VN_FT_ROW(vn::ftrtmp, ftrtmp, (VN_DA(v), VN_IP(n)))
VN_FT_VOID_ROW(vn::ftrcom, ftrcom, (VN_S(element), VN_DA(v), VN_A(unused)))
VN_FT_ROW(vn::ftrcow, ftrcow, (VN_S(element), VN_DA(v), VN_A(unused)))
VN_FT_ROW(vn::ftrgmr, ftrgmr, (VN_DA(v)))
VN_FT_ROW(vn::ftrgcr, ftrgcr, (VN_DA(v)))
VN_FT_ROW(vn::ftrgmx, ftrgmx, (VN_DA(v)))
VN_FT_ROW(vn::ftrxcr, ftrxcr, (VN_DA(v)))
VN_FT_ROW(vn::ftrxmr, ftrxmr, (VN_DA(v)))
VN_FT_ROW(vn::ftrgnd, ftrgnd, (VN_DA(v)))
VN_FT_ROW(vn::ftrxnd, ftrxnd, (VN_DA(v)))
VN_FT_ROW(vn::ftrtim, ftrtim, (VN_DA(times), VN_IP(n)))
VN_FT_ROW(vn::ftrtim2, ftrtim2, (VN_S(phase), VN_I(class_number), VN_DA(times), VN_IP(n)))
VN_FT_VOID_ROW(vn::ftrttt, ftrttt,
               (VN_S(phase), VN_I(class_number), VN_DA(temperatures), VN_DA(times), VN_IP(n), VN_A(unused)))
VN_FT_VOID_ROW(vn::ftrszd, ftrszd,
               (VN_S(phase), VN_I(class_number), VN_D(t), VN_DA(density), VN_DA(size), VN_IP(n), VN_I(option)))
VN_FT_VOID_ROW(vn::ftrlnd, ftrlnd,
               (VN_S(phase), VN_I(class_number), VN_D(t), VN_DA(density), VN_DA(size), VN_IP(n), VN_I(option)))
VN_FT_VOID_ROW(vn::ftrldn, ftrldn,
               (VN_S(phase), VN_I(class_number), VN_D(t), VN_DA(density), VN_DA(size), VN_IP(n), VN_I(option)))
VN_FT_VOID_ROW(vn::ftraspd, ftraspd,
               (VN_S(phase), VN_I(class_number), VN_D(t), VN_DA(aspect), VN_DA(size), VN_IP(n), VN_I(option)))
VN_FT_VOID_ROW(vn::ftrgsd, ftrgsd, (VN_D(t), VN_DA(density), VN_DA(size), VN_IP(n), VN_I(option)))
VN_FT_VOID_ROW(vn::ftrxsd, ftrxsd, (VN_D(t), VN_DA(density), VN_DA(size), VN_IP(n), VN_I(option)))
VN_FT_VOID_ROW(vn::frglnd, frglnd, (VN_D(t), VN_DA(fractions), VN_DA(size), VN_IP(n), VN_I(option)))
VN_FT_VOID_ROW(vn::frxlnd, frxlnd, (VN_D(t), VN_DA(fractions), VN_DA(size), VN_IP(n), VN_I(option)))
VN_FT_VOID_ROW(vn::frgldd, frgldd, (VN_D(t), VN_DA(numbers), VN_DA(size), VN_IP(n), VN_I(option)))
VN_FT_VOID_ROW(vn::frgldx, frgldx, (VN_D(t), VN_DA(numbers), VN_DA(size), VN_IP(n), VN_I(option)))

// The EXP plot file of a table of result columns.
VN_FT_VOID_ROW(vn::expmat1, expmat1,
               (VN_I(mode), VN_I(unit), VN_S(name), VN_S(title), VN_I(nrows), VN_I(xcol), VN_IA(ycols),
                VN_I(ny), VN_DA(data)))
