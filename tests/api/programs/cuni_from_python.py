"""A Python program on the engine's C interface through ctypes: starts it on
its own arrays, reads the Cu-Ni system from a user database, prints the
components and phases, sets conditions by name, computes the equilibrium,
prints its molar Gibbs energy and the phase amounts, and checks the error
state after each step.
  cuni_from_python.py <libvn.so> <log folder> <database file>
"""
import ctypes
import sys

NWG = 1000000
NWP = 1000000
# The independent value of GM at 1000 K, x(NI) = 0.5.
GM_1000 = -48456.858


def main(library, log_folder, database):
    vn = ctypes.CDLL(library)
    i64 = ctypes.c_int64
    rez = (i64 * NWG)()
    rova3 = (i64 * NWP)()

    def check(step):
        code = i64(0)
        name = ctypes.create_string_buffer(6)
        message = ctypes.create_string_buffer(80)
        vn.kz_sg3err.restype = i64
        if vn.kz_sg3err(ctypes.byref(code), name, i64(6), message, i64(80)):
            print(step, "failed:", code.value, name.raw.decode(), message.raw.decode().rstrip())
            sys.exit(1)

    vn.kz_ini3(b"", log_folder.encode(), i64(NWG), i64(NWP), rez, rova3)
    check("start")
    vn.kz_opdb(("USER " + database).encode(), rez, rova3)
    check("open")
    for element in (b"CU", b"NI"):
        vn.kz_defel(element, rez, rova3)
    check("elements")
    vn.kz_gdat(rez, rova3)
    check("read")

    count = i64(0)
    components = ctypes.create_string_buffer(25 * 10)
    vn.kz_gcom(ctypes.byref(count), components, rez, rova3)
    check("components")
    names = [components.raw[25 * k:25 * k + 25].split(b"\0")[0].decode() for k in range(count.value)]
    print("components:", " ".join(names))

    vn.kz_gnp(ctypes.byref(count), rez, rova3)
    phases = []
    for k in range(1, count.value + 1):
        name = ctypes.create_string_buffer(30)
        vn.kz_gpn(i64(k), name, i64(30), rez, rova3)
        phases.append(name.value.decode())
    print("phases:", " ".join(phases))
    check("phases")

    index = i64(0)
    code = i64(0)
    vn.kz_sg2err.restype = i64
    vn.kz_gsci(ctypes.byref(index), b"ZN", rez, rova3)
    if index.value != -1 or not vn.kz_sg2err(ctypes.byref(code)) or code.value != 7000:
        sys.exit(1)
    vn.kz_reserr()

    # T=1000 K, P=101325 Pa, one mole, half of it nickel.
    f64 = ctypes.c_double
    ni = i64(0)
    number = i64(0)
    vn.kz_gsci(ctypes.byref(ni), b"NI", rez, rova3)
    for name, index2, value in ((b"T", -1, 1000.0), (b"P", -1, 101325.0), (b"N", -1, 1.0),
                                (b"X", ni.value, 0.5)):
        vn.kz_setc(name, i64(-1), i64(index2), f64(value), ctypes.byref(number), rez, rova3)
    check("conditions")
    vn.kz_ce(b"", i64(0), i64(0), f64(0.0), rez, rova3)
    check("calculation")
    gm = f64(0.0)
    vn.kz_get1(b"GM", i64(-1), i64(-1), ctypes.byref(gm), rez, rova3)
    check("GM")
    print("GM: %.3f" % gm.value)
    amounts = []
    for k, phase in enumerate(phases, start=1):
        amount = f64(0.0)
        vn.kz_get1(b"NP", i64(k), i64(-1), ctypes.byref(amount), rez, rova3)
        amounts.append("%s %.4f" % (phase, amount.value))
    print("amounts:", " ".join(amounts))
    check("amounts")
    if abs(gm.value - GM_1000) > 0.1:
        sys.exit(1)
    print("GM checked")


if __name__ == "__main__":
    main(*sys.argv[1:4])
