// The rows of the programming interface's linkage table (see
// kz_linkage.hpp). A file that includes this one defines
//   VN_KZ_ROW(ret, routine, name, c_name, params, post)
//     the Fortran-callable name_, the plain entry name and the C function
//     c_name; post runs in c_name after the call;
//   VN_KZ_FORTRAN_ROW(ret, routine, name, params)
//     only the Fortran-callable name_.
// No include guard: the rows are read once per linkage.

// Start-up, I/O units, errors and version texts.
VN_KZ_ROW(void, vn::kzini3, kzini3, kz_ini3,
          (VN_S(installation_folder), VN_S(log_folder), VN_I(nwg), VN_I(nwp), VN_W(rez),
           VN_W(rova3)),
          VN_NO_POST)
VN_KZ_ROW(void, vn::kzini, kzini, kz_ini, (VN_I(nwg), VN_I(nwp), VN_W(rez), VN_W(rova3)),
          VN_NO_POST)
VN_KZ_ROW(void, vn::kzsio, kzsio, kz_sio, (VN_S(option), VN_I(unit)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzgio, kzgio, kz_gio, (VN_S(option), VN_IP(unit)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzgver, kzgver, kz_gver,
          (VN_B(version), VN_B(build_date), VN_B(system), VN_B(build_number), VN_B(compiler)),
          VN_NO_POST)
VN_KZ_FORTRAN_ROW(void, vn::kzini0, kzini0, (VN_I(nwg), VN_I(nwp), VN_W(rez), VN_W(rova3)))
VN_KZ_FORTRAN_ROW(void, vn::kzend, kzend, ())
VN_KZ_FORTRAN_ROW(std::int64_t, vn::kzg1err, kzg1err, (VN_IP(code)))
VN_KZ_FORTRAN_ROW(std::int64_t, vn::kzg2err, kzg2err, (VN_IP(code)))
VN_KZ_FORTRAN_ROW(std::int64_t, vn::kzg3err, kzg3err, (VN_IP(code), VN_B(name), VN_B(message)))
VN_KZ_FORTRAN_ROW(void, vn::kzrserr, kzrserr, ())
VN_KZ_FORTRAN_ROW(void, vn::bruerr, bruerr, (VN_S(message)))

// Databases.
VN_KZ_ROW(void, vn::kzgdbn, kzgdbn, kz_gdbn, (VN_L(names, 9), VN_IP(count), VN_WG(rez), VN_WP(rova3)),
          (vn::api::nul_list(names, *count, 9, true)))
VN_KZ_ROW(void, vn::kzopdb, kzopdb, kz_opdb, (VN_S(name), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzlide, kzlide, kz_lide, (VN_L(names, 3), VN_IP(count), VN_WG(rez), VN_WP(rova3)),
          (vn::api::nul_list(names, *count, 3, true)))
VN_KZ_ROW(void, vn::kzapdb, kzapdb, kz_apdb, (VN_S(name), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzdefel, kzdefel, kz_defel, (VN_S(name), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzrejel, kzrejel, kz_rejel, (VN_S(name), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzlisph, kzlisph, kz_lisph,
          (VN_L(names, 25), VN_IP(count), VN_WG(rez), VN_WP(rova3)),
          (vn::api::nul_list(names, *count, 25, true)))
VN_KZ_ROW(void, vn::kzlissf, kzlissf, kz_lissf,
          (VN_L(names, 25), VN_IP(count), VN_WG(rez), VN_WP(rova3)),
          (vn::api::nul_list(names, *count, 25, true)))
VN_KZ_ROW(void, vn::kzresph, kzresph, kz_resph, (VN_S(name), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzrejph, kzrejph, kz_rejph, (VN_S(name), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzgdat, kzgdat, kz_gdat, (VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzrejsy, kzrejsy, kz_rejsy, (VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_FORTRAN_ROW(std::int64_t, vn::kziels, kziels, (VN_S(name), VN_WG(rez), VN_WP(rova3)))
VN_KZ_FORTRAN_ROW(std::int64_t, vn::kziphs, kziphs, (VN_S(name), VN_WG(rez), VN_WP(rova3)))
VN_KZ_FORTRAN_ROW(std::int64_t, vn::kziphs1, kziphs1, (VN_S(name), VN_WG(rez), VN_WP(rova3)))
VN_KZ_FORTRAN_ROW(void, vn::kzsstfn, kzsstfn, (VN_S(name)))
VN_KZ_FORTRAN_ROW(std::int64_t, vn::dumm, dumm, ())
VN_KZ_FORTRAN_ROW(void, vn::sgtgel1, sgtgel1, ())
VN_KZ_FORTRAN_ROW(void, vn::kzsaws, kzsaws, (VN_S(file), VN_WG(rez), VN_WP(rova3)))
VN_KZ_FORTRAN_ROW(void, vn::kzrews, kzrews, (VN_S(file), VN_WG(rez), VN_WP(rova3)))

// System queries, phase table and new components.
VN_KZ_ROW(void, vn::kzsame, kzsame, kz_same, (VN_IP(stamp), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzmsts, kzmsts, kz_msts, (VN_I(first), VN_I(second), VN_WG(rez), VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_ROW(void, vn::kzscom, kzscom, kz_scom,
          (VN_I(n), VN_L(names, 25), VN_DA(stoichiometry), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzgcom, kzgcom, kz_gcom, (VN_IP(count), VN_L(names, 25), VN_WG(rez), VN_WP(rova3)),
          (vn::api::nul_list(names, *count, 25, false)))
VN_KZ_ROW(void, vn::kzgsci, kzgsci, kz_gsci, (VN_IP(index), VN_S(name), VN_WG(rez), VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_ROW(void, vn::kzgnc, kzgnc, kz_gnc, (VN_IP(count), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzgnp, kzgnp, kz_gnp, (VN_IP(count), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzgpn, kzgpn, kz_gpn, (VN_I(index), VN_B(name), VN_WG(rez), VN_WP(rova3)),
          (vn::api::blanks_to_nul(name, name_n)))
VN_KZ_ROW(void, vn::kzgpi, kzgpi, kz_gpi, (VN_IP(index), VN_S(name), VN_WG(rez), VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_ROW(void, vn::kzgpcn, kzgpcn, kz_gpcn,
          (VN_I(index), VN_I(constituent), VN_B(name), VN_WG(rez), VN_WP(rova3)),
          (vn::api::blanks_to_nul(name, name_n)))
VN_KZ_ROW(void, vn::kzgpci, kzgpci, kz_gpci,
          (VN_I(index), VN_IP(constituent), VN_S(name), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzgccf, kzgccf, kz_gccf,
          (VN_I(component), VN_IP(count), VN_L(names, 3), VN_DA(factors), VN_DP(mass), VN_WG(rez),
           VN_WP(rova3)),
          (vn::api::nul_list(names, *count, 3, true)))
VN_KZ_ROW(void, vn::kzgpcs, kzgpcs, kz_gpcs,
          (VN_I(index), VN_I(constituent), VN_DA(stoichiometry), VN_DP(mass), VN_WG(rez),
           VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_ROW(void, vn::kzgnpc, kzgnpc, kz_gnpc, (VN_I(index), VN_IP(count), VN_WG(rez), VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_ROW(void, vn::kzgpd, kzgpd, kz_gpd,
          (VN_I(index), VN_IP(sublattices), VN_IA(counts), VN_DA(sites), VN_DA(fractions),
           VN_DA(unused), VN_WG(rez), VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_FORTRAN_ROW(void, vn::kzgcomx, kzgcomx,
                  (VN_IP(count), VN_L(names, 25), VN_DA(stoichiometry), VN_WG(rez), VN_WP(rova3)))
VN_KZ_FORTRAN_ROW(void, vn::kzgscn, kzgscn, (VN_I(index), VN_B(name), VN_WG(rez), VN_WP(rova3)))
VN_KZ_FORTRAN_ROW(void, vn::phidxloc, phidxloc,
                  (VN_I(record), VN_IP(phase), VN_IP(set), VN_WP(rova3)))
VN_KZ_FORTRAN_ROW(std::int64_t, vn::ncm, ncm, (VN_WP(rova3)))
VN_KZ_FORTRAN_ROW(void, vn::clemat, clemat, (VN_I(rows), VN_I(columns), VN_DA(matrix)))
VN_KZ_FORTRAN_ROW(void, vn::api::gpc4_words, kzgpc4,
                  (VN_I(phase), VN_I(constituent), VN_IA(indices), VN_WG(rez), VN_WP(rova3)))

// Workspace files and units of measure.
VN_KZ_ROW(void, vn::kzrfil, kzrfil, kz_rfil, (VN_S(file), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzsfil, kzsfil, kz_sfil, (VN_S(file), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzssu, kzssu, kz_ssu, (VN_S(quantity), VN_S(unit), VN_WG(rez), VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_ROW(void, vn::kzgsu, kzgsu, kz_gsu, (VN_S(quantity), VN_B(unit), VN_WG(rez), VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_ROW(void, vn::kzsp3f, kzsp3f, kz_sp3f, (VN_S(file), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_FORTRAN_ROW(void, vn::qinisu, qinisu, (VN_WG(rez), VN_WP(rova3)))

// Streams.
VN_KZ_ROW(void, vn::kzcstm, kzcstm, kz_cstm,
          (VN_S(name), VN_D(temperature), VN_D(pressure), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzssc, kzssc, kz_ssc,
          (VN_S(stream), VN_I(phase), VN_I(constituent), VN_D(amount), VN_I(kind), VN_WG(rez),
           VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_ROW(void, vn::kzssic, kzssic, kz_ssic, (VN_S(variable), VN_D(value), VN_WG(rez), VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_ROW(void, vn::kzdstm, kzdstm, kz_dstm, (VN_S(name), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)

// Phase and component status, start values and phase quantities.
VN_KZ_ROW(void, vn::kzcssc, kzcssc, kz_cssc, (VN_I(component), VN_S(status), VN_WG(rez), VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_ROW(std::int64_t, vn::kzgssc, kzgssc, kz_gssc, (VN_I(component), VN_WG(rez), VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_ROW(void, vn::kzcsp, kzcsp, kz_csp,
          (VN_I(phase), VN_S(status), VN_D(amount), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(std::int64_t, vn::kzgsp, kzgsp, kz_gsp,
          (VN_I(phase), VN_B(status), VN_DP(amount), VN_WG(rez), VN_WP(rova3)),
          (vn::api::blanks_to_nul(status, status_n)))
VN_KZ_ROW(void, vn::kzsga, kzsga, kz_sga, (VN_I(phase), VN_D(addition), VN_WG(rez), VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_ROW(void, vn::kzgga, kzgga, kz_gga, (VN_I(phase), VN_DP(addition), VN_WG(rez), VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_ROW(void, vn::kzfasv, kzfasv, kz_fasv, (VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzsspc, kzsspc, kz_sspc,
          (VN_I(phase), VN_DA(fractions), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(double, vn::kzgse, kzgse, kz_gse,
          (VN_I(matrix), VN_I(precipitate), VN_I(dependent), VN_D(temperature),
           VN_DA(fractions), VN_D(matrix_volume), VN_D(precipitate_volume), VN_WG(rez),
           VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_FORTRAN_ROW(void, vn::kzcspc, kzcspc, (VN_I(phase), VN_WG(rez), VN_WP(rova3)))
VN_KZ_FORTRAN_ROW(void, vn::kzgspc, kzgspc, (VN_I(phase), VN_WG(rez), VN_WP(rova3)))

// Conditions.
VN_KZ_ROW(void, vn::kzsetc, kzsetc, kz_setc,
          (VN_S(name), VN_I(index1), VN_I(index2), VN_D(value), VN_IP(number), VN_WG(rez),
           VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_ROW(void, vn::kzremc, kzremc, kz_remc, (VN_I(number), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzremac, kzremac, kz_remac, (VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_FORTRAN_ROW(void, vn::kzgncon, kzgncon, (VN_IP(count), VN_WG(rez), VN_WP(rova3)))
VN_KZ_ROW(void, vn::kzsetr, kzsetr, kz_setr,
          (VN_I(component), VN_I(phase), VN_D(temperature), VN_D(pressure), VN_WG(rez),
           VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_ROW(void, vn::kzscurc, kzscurc, kz_scurc, (VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzrestc, kzrestc, kz_restc, (VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzsnl, kzsnl, kz_snl,
          (VN_I(iterations), VN_D(accuracy), VN_D(smallest), VN_S(approximate), VN_WG(rez),
           VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_FORTRAN_ROW(std::int64_t, vn::npreq, npreq, (VN_WG(rez), VN_WP(rova3)))
VN_KZ_FORTRAN_ROW(void, vn::kzremi, kzremi, (VN_I(number), VN_WG(rez), VN_WP(rova3)))
VN_KZ_FORTRAN_ROW(void, vn::kzgcdn, kzgcdn,
                  (VN_IP(number), VN_S(text), VN_WP(rova3), VN_W(unused), VN_WG(rez)))
VN_KZ_FORTRAN_ROW(void, vn::qgcnd, qgcnd,
                  (VN_I(n), VN_B(text), VN_DP(value), VN_WP(rova3), VN_WG(rez)))
VN_KZ_FORTRAN_ROW(void, vn::kzsncv, kzsncv, (VN_WG(rez), VN_WP(rova3)))
VN_KZ_FORTRAN_ROW(void, vn::kzseti, kzseti,
                  (VN_S(name), VN_I(index1), VN_I(index2), VN_D(value), VN_IP(number),
                   VN_WG(rez), VN_WP(rova3)))
// The derivative's denominator comes back as its count of terms, its code,
// four index words per term and one factor per term (at most 10 terms).
VN_KZ_FORTRAN_ROW(void, vn::api::fvarn_words, kzfvarn,
                  (VN_B(name), VN_IP(index1), VN_I(index2), VN_IP(code), VN_IA(indices),
                   VN_IP(terms), VN_IP(by_code), VN_IA(by_indices), VN_DA(by_factors),
                   VN_WG(rez), VN_WP(rova3)))
VN_KZ_FORTRAN_ROW(void, vn::api::vfind_words, kzvfind,
                  (VN_S(name), VN_I(index1), VN_I(index2), VN_IP(code), VN_IP(no_index),
                   VN_IA(indices), VN_WG(rez), VN_WP(rova3)))
VN_KZ_FORTRAN_ROW(void, vn::qsutr, qsutr, (VN_S(name), VN_DP(value), VN_I(direction)))
VN_KZ_FORTRAN_ROW(void, vn::qvaltr, qvaltr, (VN_DP(value), VN_D(factor), VN_I(mode)))
VN_KZ_FORTRAN_ROW(void, vn::qvaltr1, qvaltr1, (VN_DP(value), VN_S(unit), VN_I(mode)))

// Calculation and results.
VN_KZ_ROW(void, vn::kzce, kzce, kz_ce,
          (VN_S(target), VN_I(index1), VN_I(index2), VN_D(value), VN_WG(rez), VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_ROW(void, vn::kzget1, kzget1, kz_get1,
          (VN_S(name), VN_I(index1), VN_I(index2), VN_DP(value), VN_WG(rez), VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_ROW(void, vn::kzgetv, kzgetv, kz_getv,
          (VN_S(name), VN_I(index1), VN_I(index2), VN_I(count), VN_DA(values), VN_WG(rez),
           VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_ROW(double, vn::kzgmu, kzgmu, kz_gmu, (VN_I(component), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_FORTRAN_ROW(double, vn::kzgmur, kzgmur, (VN_I(component), VN_WG(rez), VN_WP(rova3)))
VN_KZ_ROW(double, vn::kzggm, kzggm, kz_ggm, (VN_I(phase), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_FORTRAN_ROW(double, vn::kzggmr, kzggmr, (VN_I(phase), VN_WG(rez), VN_WP(rova3)))
VN_KZ_ROW(void, vn::kzceg, kzceg, kz_ceg, (VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzgdf, kzgdf, kz_gdf,
          (VN_I(matrix), VN_I(precipitate), VN_I(phases), VN_I(components), VN_DA(matrix_x),
           VN_DA(precipitate_x), VN_DP(temperature), VN_DP(force), VN_WG(rez), VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_ROW(void, vn::kzls, kzls, kz_ls, (VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzlc, kzlc, kz_lc, (VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzle, kzle, kz_le, (VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzsdmc, kzsdmc, kz_sdmc, (VN_I(phase), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzssv, kzssv, kz_ssv,
          (VN_S(name), VN_I(index1), VN_I(index2), VN_D(value), VN_WG(rez), VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_ROW(void, vn::kzpini, kzpini, kz_pini, (VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzsmng, kzsmng, kz_smng, (VN_I(points), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzseco, kzseco, kz_seco,
          (VN_I(hessian), VN_I(step), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzpacs, kzpacs, kz_pacs, (VN_I(phase), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzkeep_cs_numbers, kzkeep_cs_numbers, kz_keep_cs_numbers,
          (VN_WP(rova3), VN_I(keep)), VN_NO_POST)
VN_KZ_FORTRAN_ROW(void, vn::kzcea, kzcea,
                  (VN_S(target), VN_I(index1), VN_I(index2), VN_D(value), VN_WG(rez),
                   VN_WP(rova3)))
VN_KZ_FORTRAN_ROW(void, vn::kzces, kzces,
                  (VN_S(target), VN_I(index1), VN_I(index2), VN_D(value), VN_WG(rez),
                   VN_WP(rova3)))
VN_KZ_FORTRAN_ROW(void, vn::kzsmix, kzsmix, (VN_WG(rez), VN_WP(rova3)))
VN_KZ_FORTRAN_ROW(void, vn::kzgeco, kzgeco, (VN_IP(hessian), VN_IP(step), VN_WG(rez), VN_WP(rova3)))
VN_KZ_FORTRAN_ROW(void, vn::kzcom, kzcom, (VN_WG(rez), VN_WP(rova3)))
VN_KZ_FORTRAN_ROW(void, vn::kzmon, kzmon, (VN_WG(rez), VN_WP(rova3)))
VN_KZ_FORTRAN_ROW(void, vn::kzgetv0, kzgetv0,
                  (VN_S(name), VN_I(index1), VN_I(index2), VN_DP(value), VN_WG(rez), VN_WP(rova3)))
VN_KZ_FORTRAN_ROW(void, vn::api::gsphm_values, qgsphm,
                  (VN_I(phase), VN_I(constituent), VN_DA(values), VN_WP(rova3), VN_W(scratch),
                   VN_WG(rez)))

// Paraequilibrium and ortho-equilibrium driving force.
VN_KZ_ROW(void, vn::kzgdf2, kzgdf2, kz_gdf2,
          (VN_I(mode), VN_I(matrix), VN_I(precipitate), VN_I(interstitial_count),
           VN_IA(interstitials), VN_DA(composition), VN_D(temperature), VN_DP(force),
           VN_DA(precipitate_x), VN_DA(matrix_xe), VN_DA(precipitate_xe), VN_DA(mu), VN_WG(rez),
           VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_FORTRAN_ROW(void, vn::kzpdf, kzpdf,
                  (VN_I(matrix), VN_I(second), VN_IA(sizes), VN_IA(interstitials),
                   VN_DA(composition), VN_DA(second_x), VN_D(temperature), VN_DP(force),
                   VN_DA(matrix_x), VN_DA(second_para_x), VN_DA(mu), VN_WG(rez), VN_WP(rova3)))
// The residual routines of the paraequilibrium's solves, in the solver's
// form (the workspaces among the pass-through addresses).
VN_KZ_FORTRAN_ROW(void, vn::qcqp2, qcqp2,
                  (VN_I(n), VN_DA(x), VN_DA(f), VN_IP(flag), VN_A(a1), VN_A(a2), VN_A(a3),
                   VN_A(a4), VN_A(a5), VN_A(a6), VN_A(a7), VN_A(a8), VN_A(a9)))
VN_KZ_FORTRAN_ROW(void, vn::qcqp3, qcqp3,
                  (VN_I(n), VN_DA(x), VN_DA(f), VN_IP(flag), VN_A(a1), VN_A(a2), VN_A(a3),
                   VN_A(a4), VN_A(a5), VN_A(a6), VN_A(a7), VN_A(a8), VN_A(a9)))

// Phase-pair compositions and boundary slopes, and its residual routine.
VN_KZ_FORTRAN_ROW(void, vn::qbmcrss, qbmcrss,
                  (VN_I(ph1), VN_I(ph2), VN_DA(amounts), VN_D(t), VN_I(dep), VN_DA(x0),
                   VN_DA(x1), VN_DA(x2), VN_DP(gadd), VN_DA(dtdx1), VN_DA(dtdx2), VN_WG(rez),
                   VN_WP(rova3)))
VN_KZ_FORTRAN_ROW(void, vn::qb2mcrss, qb2mcrss,
                  (VN_I(n), VN_DA(c), VN_DA(f), VN_IP(flag), VN_A(a1), VN_A(a2), VN_A(a3),
                   VN_A(a4), VN_A(a5), VN_A(a6), VN_A(a7), VN_A(a8), VN_A(a9)))

// Interpolation scheme.
VN_KZ_ROW(void, vn::kzips_init_top, kzips_init_top, kz_ips_init_top,
          (VN_IP(status), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzips_init_branch, kzips_init_branch, kz_ips_init_branch,
          (VN_I(t_condition), VN_I(t_constant), VN_I(p_condition), VN_I(p_constant),
           VN_IA(element_is_axis), VN_I(discretization), VN_I(resolution), VN_IA(phase_status),
           VN_D(t_value), VN_D(t_min), VN_D(t_max), VN_D(p_value), VN_D(p_min), VN_D(p_max),
           VN_D(memory_allowance), VN_DA(phase_amount), VN_DA(x_min), VN_DA(x_max),
           VN_IP(number), VN_IP(err), VN_WG(rez), VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_ROW(void, vn::kzips_init_function, kzips_init_function, kz_ips_init_function,
          (VN_S(text), VN_I(branch), VN_IP(err), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzips_init_function2, kzips_init_function2, kz_ips_init_function2,
          (VN_I(with_derivatives), VN_S(text), VN_I(branch), VN_IP(err), VN_WG(rez), VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_ROW(void, vn::kzips_get_value, kzips_get_value, kz_ips_get_value,
          (VN_I(branch), VN_I(lookup_mode), VN_DA(point), VN_DA(values), VN_IP(err),
           VN_IP(hint), VN_WG(rez), VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_ROW(void, vn::kzips_get_n_values, kzips_get_n_values, kz_ips_get_n_values,
          (VN_I(branch), VN_I(lookup_mode), VN_I(n), VN_I(point_stride), VN_I(value_stride),
           VN_DA(points), VN_DA(values), VN_IP(err), VN_IP(hint), VN_WG(rez), VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_ROW(void, vn::kzips_set_optimization, kzips_set_optimization, kz_ips_set_optimization,
          (VN_V(level), VN_IP(err), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzips_get_memory_usage, kzips_get_memory_usage, kz_ips_get_memory_usage,
          (VN_V(branch), VN_DP(fill), VN_IP(slots), VN_IP(used), VN_IP(lookups),
           VN_IP(computations), VN_IP(err), VN_WG(rez), VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_ROW(void, vn::kzips_read_ips_data_from_file, kzips_read_ips_data_from_file,
          kz_ips_read_ips_data_from_file,
          (VN_S(file), VN_DP(memory_allowance), VN_IP(err), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzips_write_ips_data_to_file, kzips_write_ips_data_to_file,
          kz_ips_write_ips_data_to_file, (VN_S(file), VN_IP(err), VN_WG(rez), VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_FORTRAN_ROW(void, vn::kzips_get_n_values_ext, kzips_get_n_values_ext,
                  (VN_IA(branches), VN_I(lookup_mode), VN_I(n), VN_DA(points), VN_DA(values),
                   VN_IP(err), VN_IA(hints), VN_WG(rez), VN_WP(rova3)))
VN_KZ_FORTRAN_ROW(void, vn::kzips_calc_gridpoint_spacing, kzips_calc_gridpoint_spacing,
                  (VN_I(branch), VN_DA(point), VN_DA(spacing), VN_IP(err)))
VN_KZ_FORTRAN_ROW(void, vn::kzips_clear_branch, kzips_clear_branch,
                  (VN_WG(rez), VN_WP(rova3), VN_I(number), VN_IP(err)))
VN_KZ_FORTRAN_ROW(void, vn::kzips_set_global, kzips_set_global,
                  (VN_WG(rez), VN_WP(rova3), VN_I(on), VN_IP(err)))
// The distributed mode's entries, which do nothing here.
VN_KZ_FORTRAN_ROW(void, vn::ini_runmpi, ini_runmpi, ())
VN_KZ_FORTRAN_ROW(void, vn::kzini_runmpi, kzini_runmpi, ())
VN_KZ_FORTRAN_ROW(void, vn::kzrfil_runmpi, kzrfil_runmpi, ())
VN_KZ_FORTRAN_ROW(void, vn::kzips_clear_branch_runmpi, kzips_clear_branch_runmpi, ())
VN_KZ_FORTRAN_ROW(void, vn::kzips_set_global_runmpi, kzips_set_global_runmpi, ())
VN_KZ_FORTRAN_ROW(void, vn::kzips_phase_addition_runmpi, kzips_phase_addition_runmpi, ())
VN_KZ_FORTRAN_ROW(void, vn::kzips_set_ref_state_runmpi, kzips_set_ref_state_runmpi, ())
VN_KZ_FORTRAN_ROW(void, vn::kzips_set_force_runmpi, kzips_set_force_runmpi, ())
VN_KZ_FORTRAN_ROW(void, vn::kzips_set_length_of_hash_runmpi, kzips_set_length_of_hash_runmpi, ())
VN_KZ_FORTRAN_ROW(void, vn::kzips_set_nr_of_data_slots_runmpi, kzips_set_nr_of_data_slots_runmpi,
                  ())
VN_KZ_FORTRAN_ROW(void, vn::kzips_print_statistics_runmpi, kzips_print_statistics_runmpi, ())
VN_KZ_FORTRAN_ROW(void, vn::kzips_finalize_branch_runmpi, kzips_finalize_branch_runmpi, ())
VN_KZ_FORTRAN_ROW(void, vn::kzips_get_n_values_ext_runmpi, kzips_get_n_values_ext_runmpi, ())
VN_KZ_FORTRAN_ROW(void, vn::kzips_set_optimization_runmpi, kzips_set_optimization_runmpi, ())
VN_KZ_FORTRAN_ROW(void, vn::kzips_init_top_runmpi, kzips_init_top_runmpi, ())
VN_KZ_FORTRAN_ROW(void, vn::kzips_init_branch_runmpi, kzips_init_branch_runmpi, ())
VN_KZ_FORTRAN_ROW(void, vn::kzips_init_function2_runmpi, kzips_init_function2_runmpi, ())
VN_KZ_FORTRAN_ROW(void, vn::kzips_init_function_runmpi, kzips_init_function_runmpi, ())
VN_KZ_FORTRAN_ROW(void, vn::kzips_exit_runmpi, kzips_exit_runmpi, ())

// Equilibrium segments.
VN_KZ_ROW(void, vn::kznseg, kznseg, kz_nseg, (VN_S(name), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzsseg, kzsseg, kz_sseg, (VN_S(name), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_FORTRAN_ROW(void, vn::qnseg, qnseg, (VN_S(name), VN_I(mode), VN_WG(rez), VN_WP(rova3)))

// Composition-set reordering.
VN_KZ_ROW(void, vn::kzroinit, kzroinit, kz_roinit,
          (VN_I(nwords), VN_W(ws), VN_W(unused1), VN_W(unused2)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzsetrx, kzsetrx, kz_setrx,
          (VN_S(name), VN_DA(x), VN_W(ws), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzorder, kzorder, kz_order, (VN_W(ws), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzlrox, kzlrox, kz_lrox, (VN_W(ws), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_FORTRAN_ROW(void, vn::kzsetrxidx, kzsetrxidx,
                  (VN_I(phase), VN_I(set), VN_I(n), VN_DA(x), VN_W(ws)))
VN_KZ_FORTRAN_ROW(void, vn::kzorderph, kzorderph,
                  (VN_I(entry), VN_W(ws), VN_WP(rova3), VN_WG(rez)))

// One-phase Gibbs energy and the fast path's state.
VN_KZ_ROW(void, vn::kzgma, kzgma, kz_gma,
          (VN_I(index), VN_DA(tp), VN_DA(y), VN_DP(g), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzgmb, kzgmb, kz_gmb,
          (VN_I(index), VN_DA(tp), VN_DP(g), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzgmc, kzgmc, kz_gmc, (VN_I(index), VN_DP(g), VN_WG(rez), VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_ROW(void, vn::kzgmdy, kzgmdy, kz_gmdy, (VN_I(index), VN_DA(dg), VN_WG(rez), VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_ROW(void, vn::kzdgyy, kzdgyy, kz_dgyy,
          (VN_I(index), VN_DA(dg), VN_DA(d2g), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzstp, kzstp, kz_stp, (VN_DA(tp), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzsyf, kzsyf, kz_syf, (VN_I(index), VN_DA(y), VN_WG(rez), VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_FORTRAN_ROW(void, vn::kzgmd2y, kzgmd2y, (VN_I(index), VN_DA(dg), VN_DA(d2g), VN_WG(rez)))
VN_KZ_FORTRAN_ROW(void, vn::gzqall2, gzqall2, (VN_I(lokph), VN_IP(ics), VN_WG(rez)))
VN_KZ_FORTRAN_ROW(void, vn::gsqcl2, gsqcl2,
                  (VN_IP(lokpr), VN_IP(iptype), VN_IP(iflag), VN_WG(rez)))
VN_KZ_FORTRAN_ROW(void, vn::gsqent2, gsqent2, (VN_I(lokph), VN_I(ics), VN_WG(rez)))
VN_KZ_FORTRAN_ROW(void, vn::gzpent2, gzpent2,
                  (VN_I(lokph), VN_I(ics), VN_I(model), VN_DA(vv), VN_DP(vsum), VN_WG(rez)))
VN_KZ_FORTRAN_ROW(void, vn::gsqcg2, gsqcg2, (VN_I(lokpr), VN_IP(iptype), VN_WG(rez)))
VN_KZ_FORTRAN_ROW(void, vn::gsqmgn2, gsqmgn2, (VN_I(lad), VN_WG(rez)))
VN_KZ_FORTRAN_ROW(void, vn::gzefun2, gzefun2,
                  (VN_I(func), VN_I(stamp), VN_I(control), VN_DA(tp), VN_DA(out), VN_WG(rez)))

// Mole fractions and derivatives with respect to them.
VN_KZ_ROW(void, vn::kzgphp, kzgphp, kz_gphp,
          (VN_I(index), VN_IP(nc), VN_IP(ny), VN_IP(ncon), VN_IA(map), VN_DA(composition),
           VN_WG(rez), VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_ROW(void, vn::kzx2y, kzx2y, kz_x2y,
          (VN_I(index), VN_I(nc), VN_I(ny), VN_I(ncon), VN_IA(map), VN_DA(composition),
           VN_DA(x), VN_DA(y), VN_WG(rez), VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_ROW(void, vn::kzgmdx, kzgmdx, kz_gmdx,
          (VN_I(index), VN_I(nc), VN_I(ny), VN_I(ncon), VN_IA(map), VN_DA(composition),
           VN_DA(y), VN_DA(dg), VN_DP(gm), VN_DA(dgmdx), VN_DA(x), VN_WG(rez), VN_WP(rova3)),
          VN_NO_POST)
VN_KZ_FORTRAN_ROW(void, vn::kzgmdx1, kzgmdx1,
                  (VN_I(index), VN_DP(gm), VN_DA(dgmdx), VN_DA(x), VN_WG(rez), VN_WP(rova3)))
VN_KZ_FORTRAN_ROW(void, vn::kzx2y1, kzx2y1,
                  (VN_I(index), VN_I(nc), VN_DA(x), VN_IP(ncon), VN_DA(y), VN_WG(rez),
                   VN_WP(rova3)))
VN_KZ_FORTRAN_ROW(void, vn::qmatinv, qmatinv, (VN_I(m), VN_I(n), VN_DA(p)))
VN_KZ_FORTRAN_ROW(void, vn::qmatinv1, qmatinv1, (VN_I(m), VN_I(n), VN_DA(p)))
VN_KZ_FORTRAN_ROW(void, vn::fraction, fraction,
                  (VN_I(n), VN_DA(m), VN_I(ld), VN_DA(b), VN_DA(z), VN_IP(status)))

// Mobilities.
VN_KZ_ROW(void, vn::kzgmob, kzgmob, kz_gmob,
          (VN_I(index), VN_I(species), VN_DP(mobility), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(void, vn::kzgsspi, kzgsspi, kz_gsspi,
          (VN_S(name), VN_IP(species), VN_WG(rez), VN_WP(rova3)), VN_NO_POST)
VN_KZ_ROW(std::int64_t, vn::kzcmoba, kzcmoba, kz_cmoba, (VN_I(index), VN_I(species), VN_WG(rez)),
          VN_NO_POST)
VN_KZ_ROW(std::int64_t, vn::kzcmobb, kzcmobb, kz_cmobb, (VN_I(index), VN_WG(rez), VN_WP(rova3)),
          VN_NO_POST)

// Engine routines that a program needs beside the interface.
VN_KZ_ROW(void, vn::st1err, st1err, kz_st1err, (VN_I(code), VN_S(name), VN_S(message)), VN_NO_POST)
VN_KZ_ROW(void, vn::st2err, st2err, kz_st2err, (VN_I(code), VN_S(name), VN_S(message)), VN_NO_POST)
VN_KZ_ROW(std::int64_t, vn::api::sg1err_word, sg1err, kz_sg1err, (VN_IP(code)), VN_NO_POST)
VN_KZ_ROW(std::int64_t, vn::api::sg2err_word, sg2err, kz_sg2err, (VN_IP(code)), VN_NO_POST)
VN_KZ_ROW(std::int64_t, vn::api::sg3err_word, sg3err, kz_sg3err,
          (VN_IP(code), VN_B(name), VN_B(message)), VN_NO_POST)
VN_KZ_ROW(void, vn::reserr, reserr, kz_reserr, (), VN_NO_POST)
VN_KZ_ROW(void, vn::api::free_memory, kzgfmm, kz_gfmm, (VN_IP(megabytes)), VN_NO_POST)
VN_KZ_ROW(void, vn::syscpu, syscpu, kz_syscpu, (VN_I(mode), VN_IP(seconds)), VN_NO_POST)
VN_KZ_ROW(void, vn::winit, winit, kz_winit, (VN_I(size), VN_I(reserved), VN_W(w)), VN_NO_POST)
VN_KZ_ROW(void, vn::gspha, gspha, kz_gspha, (VN_S(name), VN_IP(phase), VN_WG(rez)), VN_NO_POST)
VN_KZ_ROW(void, vn::qphasw, qphasw, kz_qphasw,
          (VN_I(phase), VN_I(set), VN_B(text), VN_IP(pos), VN_WP(rova3), VN_WG(rez)), VN_NO_POST)
