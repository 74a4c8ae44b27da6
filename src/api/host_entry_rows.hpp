// The rows of the host interface's C linkage: one exported function per
// routine, named as the routine, every argument by address and one hidden
// 8-byte length per text or list after the others, in the order of the
// texts (parameter kinds as in kz_linkage.hpp). A file that includes this
// one defines VN_HOST_ROW(routine, name, params).
// No include guard: the rows are read once per linkage.

// Start-up and command passing; cfvnin and cfvnin3 are second names.
VN_HOST_ROW(vn::cfvni0, cfvni0, ())
VN_HOST_ROW(vn::cfvni0, cfvnin, ())
VN_HOST_ROW(vn::cfvni3, cfvni3, (VN_S(log_folder), VN_S(database_folder), VN_I(logging)))
VN_HOST_ROW(vn::cfvni3, cfvnin3, (VN_S(log_folder), VN_S(database_folder), VN_I(logging)))
VN_HOST_ROW(vn::cfver, cfver, (VN_B(text)))
VN_HOST_ROW(vn::cfbld, cfbld, (VN_B(text)))
VN_HOST_ROW(vn::cfdata, cfdata, (VN_B(text)))
VN_HOST_ROW(vn::cfp3c, cfp3c, (VN_S(command)))
VN_HOST_ROW(vn::cfp3ct, cfp3ct, (VN_S(command)))
VN_HOST_ROW(vn::cfp3c_no_error_throwing, cfp3c_no_error_throwing, (VN_S(command)))
VN_HOST_ROW(vn::cf_set_interrupt_file, cf_set_interrupt_file, (VN_S(name)))
VN_HOST_ROW(vn::cfssfn, cfssfn, (VN_S(name)))
VN_HOST_ROW(vn::cf_set_working_dir_to_vnpath, cf_set_working_dir_to_vnpath, ())

// Databases.
VN_HOST_ROW(vn::cflida, cflida, (VN_L(names, 0), VN_IP(count)))
VN_HOST_ROW(vn::cflidi, cflidi, (VN_B(names), VN_B(descriptions), VN_B(paths), VN_IP(count)))
VN_HOST_ROW(vn::cfopda, cfopda, (VN_S(database)))
VN_HOST_ROW(vn::cfapda, cfapda, (VN_S(database)))
VN_HOST_ROW(vn::cfgdbn, cfgdbn, (VN_B(name)))
VN_HOST_ROW(vn::cfdinflen, cfdinflen, ())
VN_HOST_ROW(vn::cfdinf, cfdinf, (VN_B(text)))
VN_HOST_ROW(vn::cfgdel, cfgdel, (VN_B(text)))
VN_HOST_ROW(vn::cfgdssp, cfgdssp, (VN_B(text)))
VN_HOST_ROW(vn::cfgdsph, cfgdsph, (VN_B(text)))
VN_HOST_ROW(vn::cfgdsco, cfgdsco, (VN_B(text)))
VN_HOST_ROW(vn::cfgdrco, cfgdrco, (VN_B(text)))

// System selection and retrieval.
VN_HOST_ROW(vn::cfsele, cfsele, (VN_S(names)))
VN_HOST_ROW(vn::cfreje, cfreje, (VN_S(names)))
VN_HOST_ROW(vn::cfiels, cfiels, (VN_S(element)))
VN_HOST_ROW(vn::cfsels, cfsels, (VN_S(names)))
VN_HOST_ROW(vn::cfrejs, cfrejs, (VN_S(names)))
VN_HOST_ROW(vn::cfselp, cfselp, (VN_S(names)))
VN_HOST_ROW(vn::cfrejp, cfrejp, (VN_S(names)))
VN_HOST_ROW(vn::cfrjc, cfrjc, (VN_S(phase), VN_I(sublattice), VN_S(constituent)))
VN_HOST_ROW(vn::cfrsc, cfrsc, (VN_S(phase), VN_I(sublattice), VN_S(constituent)))
VN_HOST_ROW(vn::cfrjsy, cfrjsy, ())
VN_HOST_ROW(vn::cfgdat, cfgdat, ())

// Database and system listings.
VN_HOST_ROW(vn::cflise, cflise, (VN_L(names, 0), VN_IP(count)))
VN_HOST_ROW(vn::cflsps, cflsps, (VN_L(names, 0), VN_L(formulas, 0), VN_IP(count)))
VN_HOST_ROW(vn::cflisp, cflisp, (VN_L(names, 0), VN_IP(count)))
VN_HOST_ROW(vn::cfliap, cfliap, (VN_L(names, 0), VN_IP(count)))
VN_HOST_ROW(vn::cfips, cfips, (VN_S(phase), VN_IP(found)))
VN_HOST_ROW(vn::cfipi, cfipi, (VN_S(phase), VN_IP(found)))
VN_HOST_ROW(vn::cflns, cflns, (VN_S(phase), VN_IP(sublattices), VN_DA(ratios)))
VN_HOST_ROW(vn::cflapl, cflapl, (VN_S(phase), VN_IP(length)))
VN_HOST_ROW(vn::cflaph2, cflaph2,
            (VN_S(phase), VN_IP(sublattices), VN_IA(counts), VN_B(constituents), VN_IA(flags),
             VN_DA(ratios)))
VN_HOST_ROW(vn::cflphc, cflphc,
            (VN_S(phase), VN_IP(sublattices), VN_IA(counts), VN_L(constituents, 0),
             VN_DA(ratios)))
VN_HOST_ROW(vn::cflapc, cflapc,
            (VN_S(phase), VN_IP(sublattices), VN_IA(counts), VN_L(constituents, 0),
             VN_DA(ratios)))
VN_HOST_ROW(vn::cfidph, cfidph, (VN_I(phase), VN_B(name)))
VN_HOST_ROW(vn::cflssp, cflssp, (VN_L(names, 0), VN_IP(count)))

// Phases, species, components, reference states and conditions.
VN_HOST_ROW(vn::cfgpst, cfgpst, (VN_S(phase), VN_B(status)))
VN_HOST_ROW(vn::cfgetphaseaddition, cfgetphaseaddition, (VN_S(phase), VN_DP(value)))
VN_HOST_ROW(vn::cfspst, cfspst, (VN_S(phase), VN_S(status), VN_D(amount)))
VN_HOST_ROW(vn::cfspad, cfspad, (VN_S(phase), VN_D(value)))
VN_HOST_ROW(vn::cfgns, cfgns, (VN_IP(count)))
VN_HOST_ROW(vn::cfgsi, cfgsi, (VN_I(species), VN_B(name), VN_B(formula)))
VN_HOST_ROW(vn::cfliss, cfliss, (VN_L(names, 0), VN_IP(count)))
VN_HOST_ROW(vn::cfgsst, cfgsst, (VN_S(species), VN_B(status)))
VN_HOST_ROW(vn::cfncomps, cfncomps, (VN_IP(count)))
VN_HOST_ROW(vn::cflisc, cflisc, (VN_L(names, 0), VN_IP(count)))
VN_HOST_ROW(vn::cfgcst, cfgcst, (VN_S(component), VN_B(status)))
VN_HOST_ROW(vn::cfscst, cfscst, (VN_S(component), VN_S(status)))
VN_HOST_ROW(vn::cfdefc, cfdefc, (VN_L(names, 0), VN_I(count)))
VN_HOST_ROW(vn::cfgcmp, cfgcmp, (VN_B(names)))
VN_HOST_ROW(vn::cfsref, cfsref,
            (VN_S(component), VN_S(phase), VN_D(temperature), VN_D(pressure)))
VN_HOST_ROW(vn::cfnconds, cfnconds, (VN_IP(count)))
VN_HOST_ROW(vn::cflcnd, cflcnd, (VN_L(texts, 0), VN_IP(count)))
VN_HOST_ROW(vn::cfscnd, cfscnd, (VN_S(expression), VN_D(value)))
VN_HOST_ROW(vn::cfdcnd, cfdcnd, (VN_S(variable)))

// Equilibria, their calculation and the pending error.
VN_HOST_ROW(vn::cfcrne, cfcrne, (VN_I(number)))
VN_HOST_ROW(vn::cfsleq, cfsleq, (VN_I(number)))
VN_HOST_ROW(vn::cfdof, cfdof, (VN_IP(degrees)))
VN_HOST_ROW(vn::cfce, cfce, ())
VN_HOST_ROW(vn::cfceth, cfceth, ())
VN_HOST_ROW(vn::cfaie, cfaie, (VN_I(direction)))
VN_HOST_ROW(vn::cfadie, cfadie, (VN_I(flag)))
VN_HOST_ROW(vn::cfsgti, cfsgti, (VN_I(interval)))
VN_HOST_ROW(vn::cfsmsz, cfsmsz, (VN_I(number)))
VN_HOST_ROW(vn::cfsims, cfsims, (VN_I(flag)))
VN_HOST_ROW(vn::cfsgwm, cfsgwm, (VN_I(mode)))
VN_HOST_ROW(vn::cfpsmo, cfpsmo, (VN_I(mode), VN_I(grid_points), VN_I(interval), VN_I(flag)))
VN_HOST_ROW(vn::cfmre1, cfmre1, (VN_IP(code), VN_IP(count), VN_B(phases)))
VN_HOST_ROW(vn::cferr, cferr, (VN_IP(code), VN_B(message)))
VN_HOST_ROW(vn::cfrese, cfrese, ())

// Values and the names of state variables.
VN_HOST_ROW(vn::cfwsvi, cfwsvi,
            (VN_I(mode), VN_I(code), VN_IA(indices), VN_IP(kind), VN_B(name), VN_B(phase),
             VN_IP(set), VN_B(component), VN_IP(sublattice)))
VN_HOST_ROW(vn::cfwstv, cfwstv, (VN_I(code), VN_IA(indices), VN_B(name)))
VN_HOST_ROW(vn::cfgetv, cfgetv, (VN_S(name), VN_DP(value)))
VN_HOST_ROW(vn::cfstbp, cfstbp, (VN_L(names, 0), VN_IP(count)))
VN_HOST_ROW(vn::cfphnc, cfphnc, (VN_S(phase), VN_IP(count)))
VN_HOST_ROW(vn::cfphsr, cfphsr,
            (VN_S(phase), VN_IP(sublattices), VN_IA(constituents), VN_DA(sites),
             VN_L(names, 0)))

// Symbols and axes.
VN_HOST_ROW(vn::cflsym, cflsym, (VN_L(texts, 0), VN_IA(kinds), VN_IP(count)))
VN_HOST_ROW(vn::cfensy, cfensy,
            (VN_S(name), VN_S(kind), VN_I(value_type), VN_I(integer), VN_D(real),
             VN_S(expression)))
VN_HOST_ROW(vn::cfdels, cfdels, (VN_S(name)))
VN_HOST_ROW(vn::cflax, cflax,
            (VN_L(texts, 0), VN_DA(minima), VN_DA(maxima), VN_DA(increments), VN_IA(axes),
             VN_IP(count)))
VN_HOST_ROW(vn::cfsavr, cfsavr,
            (VN_I(axis), VN_S(variable), VN_D(minimum), VN_D(maximum), VN_D(increment),
             VN_I(type)))

// Model parameters and functions.
VN_HOST_ROW(vn::cfg5c, cfg5c, (VN_S(command)))
VN_HOST_ROW(vn::cfg5gp, cfg5gp, (VN_S(name), VN_B(expression)))
VN_HOST_ROW(vn::cfg5ep, cfg5ep, (VN_S(name), VN_S(expression)))
VN_HOST_ROW(vn::cfg5ap, cfg5ap,
            (VN_S(name), VN_L(expressions, 0), VN_D(low), VN_DA(highs), VN_I(count)))
VN_HOST_ROW(vn::cfg5as, cfg5as,
            (VN_S(name), VN_L(expressions, 0), VN_D(low), VN_DA(highs), VN_I(count)))
VN_HOST_ROW(vn::enter_duz5_function, enter_duz5_function,
            (VN_S(name), VN_L(expressions, 0), VN_D(low), VN_DA(highs), VN_I(count)))
VN_HOST_ROW(vn::duz5_function_exists, duz5_function_exists, (VN_B(name)))
VN_HOST_ROW(vn::get_duz5_function, get_duz5_function, (VN_B(name), VN_B(expression)))
VN_HOST_ROW(vn::get_duz5_listsize, get_duz5_listsize, (VN_IP(count)))
VN_HOST_ROW(vn::get_duz5_functionlist, get_duz5_functionlist, (VN_I(entries), VN_L(names, 0)))
VN_HOST_ROW(vn::get_duz5_number_of_parameters, get_duz5_number_of_parameters, (VN_IP(count)))
VN_HOST_ROW(vn::get_duz5_parameterlist, get_duz5_parameterlist, (VN_I(entries), VN_L(names, 0)))

// Phase data and paraequilibrium.
VN_HOST_ROW(vn::cfg5gn, cfg5gn, (VN_IP(count)))
VN_HOST_ROW(vn::cfg5ge, cfg5ge, (VN_L(names, 0)))
VN_HOST_ROW(vn::cfg5py, cfg5py, (VN_S(phase), VN_DA(fractions)))
VN_HOST_ROW(vn::cfg5gd, cfg5gd, (VN_S(phase), VN_DA(first), VN_DA(second)))
VN_HOST_ROW(vn::cfsigma, cfsigma,
            (VN_DP(sigma), VN_S(matrix), VN_S(precipitate), VN_I(dependent),
             VN_D(temperature), VN_DA(fractions), VN_D(first), VN_D(second)))
VN_HOST_ROW(vn::cfcpe, cfcpe,
            (VN_I(mode), VN_S(first_phase), VN_S(second_phase), VN_S(elements),
             VN_S(interstitials), VN_DA(fractions), VN_D(temperature), VN_DA(results),
             VN_DP(scalar), VN_DA(first_results), VN_DA(second_results),
             VN_DA(third_results)))

// The phase-region file reader.
VN_HOST_ROW(vn::cfpprw, cfpprw, (VN_S(input_file), VN_S(output_file)))

// Diffusion set-up.
VN_HOST_ROW(vn::cfder, cfder, (VN_S(region), VN_S(attach_to), VN_I(position)))
VN_HOST_ROW(vn::cfdeg, cfdeg,
            (VN_S(region), VN_D(width), VN_I(type), VN_I(points), VN_D(first_factor),
             VN_D(second_factor)))
VN_HOST_ROW(vn::cfdep, cfdep, (VN_S(region), VN_I(status), VN_I(type), VN_S(phase)))
VN_HOST_ROW(vn::cfdec, cfdec,
            (VN_S(region), VN_S(phase), VN_S(substitutional), VN_S(interstitial),
             VN_I(points), VN_I(fractions), VN_DA(values)))
VN_HOST_ROW(vn::cfd_enter_grid, cfd_enter_grid,
            (VN_I(cell), VN_S(region), VN_I(points), VN_DA(coordinates)))
VN_HOST_ROW(vn::cfd_enter_compositions, cfd_enter_compositions,
            (VN_I(cell), VN_S(region), VN_S(phase), VN_S(element), VN_I(fractions),
             VN_I(points), VN_DA(values)))
VN_HOST_ROW(vn::cfd_f_2_y, cfd_f_2_y,
            (VN_I(type), VN_S(phase), VN_I(components), VN_DA(values), VN_S(names),
             VN_I(points), VN_DA(fractions)))
VN_HOST_ROW(vn::cfdegc, cfdegc,
            (VN_S(variable), VN_I(ranges), VN_DA(limits), VN_L(expressions, 0)))
VN_HOST_ROW(vn::cfdebc, cfdebc, (VN_I(boundary), VN_I(type), VN_I(count), VN_L(texts, 0)))
VN_HOST_ROW(vn::cfdege, cfdege, (VN_I(geometry)))
VN_HOST_ROW(vn::cfdsst, cfdsst,
            (VN_D(end_time), VN_I(control), VN_D(largest), VN_D(smallest), VN_D(initial)))
VN_HOST_ROW(vn::cfdssc, cfdssc,
            (VN_I(print_control), VN_D(flux_correction), VN_I(delta_steps),
             VN_I(check_interface), VN_I(unknowns), VN_I(no_switching), VN_S(save_option),
             VN_D(implicity), VN_D(max_change), VN_I(forced_start), VN_I(stiffness),
             VN_I(dependent_residual)))
VN_HOST_ROW(vn::cfdsr, cfdsr, ())
VN_HOST_ROW(vn::cfdmon, cfdmon, (VN_I(initialise), VN_S(line)))
VN_HOST_ROW(vn::cfdsw, cfdsw, (VN_S(file)))
VN_HOST_ROW(vn::cfdrw, cfdrw, (VN_S(file)))

// Diffusion results.
VN_HOST_ROW(vn::cfdnumts, cfdnumts, ())
VN_HOST_ROW(vn::cfdlts, cfdlts, (VN_IP(count), VN_DA(times)))
VN_HOST_ROW(vn::cfdsts, cfdsts, (VN_I(time_step)))
VN_HOST_ROW(vn::cfdlp, cfdlp,
            (VN_S(region), VN_S(phase), VN_IP(points), VN_IP(profiles), VN_DA(coordinates),
             VN_DA(values)))
VN_HOST_ROW(vn::cfdri, cfdri, (VN_S(region), VN_IP(points), VN_DP(last), VN_DP(lower)))
VN_HOST_ROW(vn::cfdgic, cfdgic, (VN_S(region), VN_IP(count), VN_L(names, 0)))
VN_HOST_ROW(vn::cfdcyf, cfdcyf,
            (VN_S(phase), VN_DA(site_fractions), VN_DA(fractions), VN_I(kind)))
VN_HOST_ROW(vn::cfisip, cfisip, (VN_S(phase), VN_S(species), VN_IP(answer)))
VN_HOST_ROW(vn::cfdzep, cfdzep, (VN_S(phase), VN_S(element)))

// ROVA-3 workspace files and the reload of the host's workspaces.
VN_HOST_ROW(vn::cfsp3f, cfsp3f, (VN_S(name)))
VN_HOST_ROW(vn::cfrp3f, cfrp3f, (VN_S(name)))
VN_HOST_ROW(vn::cfupws, cfupws,
            (VN_I(mode), VN_IA(diri), VN_I(diri_size), VN_IA(rova3), VN_I(rova3_size),
             VN_IA(diffusion), VN_I(diffusion_size), VN_IA(rez), VN_I(rez_size),
             VN_IA(java_state)))

// Post-processing settings and diagram data.
VN_HOST_ROW(vn::cfpostc, cfpostc, (VN_I(post), VN_S(command)))
VN_HOST_ROW(vn::cfpsda, cfpsda, (VN_I(post), VN_I(axis), VN_S(variable)))
VN_HOST_ROW(vn::cfpsts, cfpsts, (VN_I(setting)))
VN_HOST_ROW(vn::cfpqep, cfpqep, (VN_S(file), VN_I(number), VN_I(count), VN_IA(numbers)))
VN_HOST_ROW(vn::cfpgat, cfpgat, (VN_I(axis), VN_IP(type)))
VN_HOST_ROW(vn::cfpgtx, cfpgtx, (VN_I(axis), VN_IP(status), VN_B(text)))
VN_HOST_ROW(vn::cfpgss, cfpgss, (VN_I(axis), VN_IP(status), VN_DP(minimum), VN_DP(maximum)))
VN_HOST_ROW(vn::cfpgts, cfpgts, (VN_IP(setting)))
VN_HOST_ROW(vn::cfglco, cfglco, (VN_IP(value)))
VN_HOST_ROW(vn::cfpgdt, cfpgdt, (VN_IP(type)))
VN_HOST_ROW(vn::cfgtit, cfgtit, (VN_B(title)))
VN_HOST_ROW(vn::cfpgrs, cfpgrs, (VN_IP(value)))
VN_HOST_ROW(vn::cfpgpd, cfpgpd, (VN_IP(count), VN_L(names, 0)))
VN_HOST_ROW(vn::cfgpds, cfgpds,
            (VN_I(kind), VN_IP(plot_data), VN_IP(labels), VN_IP(calc_information),
             VN_IP(plot_settings)))
VN_HOST_ROW(vn::cfgeds, cfgeds, (VN_IP(exp_data), VN_IP(plot_settings)))
VN_HOST_ROW(vn::cfnmef, cfnmef, (VN_S(file)))

// Phase-region labels.
VN_HOST_ROW(vn::cfialp, cfialp, (VN_IP(possible), VN_B(message)))
VN_HOST_ROW(vn::cfp3cl, cfp3cl, ())
VN_HOST_ROW(vn::cfp3gp, cfp3gp, (VN_D(x), VN_D(y), VN_B(label)))
VN_HOST_ROW(vn::cfp3al, cfp3al, (VN_D(x), VN_D(y)))
