"""A Python program on the host interface through ctypes, as a graphical
host scripts it: starts the engine, opens a user database, selects and
retrieves Cu-Ni, sets the conditions, computes and reads the molar Gibbs
energy by name, and checks the error state with cferr after each step.
  host_cuni_from_python.py <libvn.so> <log folder> <database file>
"""
import ctypes
import sys

# The independent value of GM at 1000 K, x(NI) = 0.5.
GM_1000 = -48456.858


def main(library, log_folder, database):
    vn = ctypes.CDLL(library)
    i64 = ctypes.c_int64

    def text(s):
        data = s.encode()
        return ctypes.c_char_p(data), i64(len(data))

    def check(step, result):
        code = i64(0)
        message = ctypes.create_string_buffer(120)
        vn.cferr.restype = i64
        pending = vn.cferr(ctypes.byref(code), message, i64(120))
        if result != 0 or pending != 0:
            print(step, "failed:", result, message.raw.split(b"\0")[0].decode())
            sys.exit(1)

    for routine in ("cfvni3", "cfopda", "cfsele", "cfgdat", "cfscnd", "cfce", "cfgetv"):
        getattr(vn, routine).restype = i64
    folder, folder_len = text(log_folder)
    blank, blank_len = text(" ")
    check("start-up", vn.cfvni3(folder, blank, ctypes.byref(i64(-1)), folder_len, blank_len))
    request, request_len = text("USER " + database)
    check("open", vn.cfopda(request, request_len))
    names, names_len = text("CU NI")
    check("select", vn.cfsele(names, names_len))
    check("retrieve", vn.cfgdat())
    for variable, value in (("T", 1000.0), ("P", 101325.0), ("N", 1.0), ("X(NI)", 0.5)):
        name, name_len = text(variable)
        check(variable, vn.cfscnd(name, ctypes.byref(ctypes.c_double(value)), name_len))
    check("compute", vn.cfce())
    gm = ctypes.c_double(0.0)
    name, name_len = text("GM")
    check("GM", vn.cfgetv(name, ctypes.byref(gm), name_len))
    print("GM: %.3f" % gm.value)
    if abs(gm.value - GM_1000) > 0.1:
        print("GM off the reference")
        sys.exit(1)
    print("host road checked")


if __name__ == "__main__":
    main(*sys.argv[1:4])
