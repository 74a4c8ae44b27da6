"""A Python program on the engine's C interface through ctypes: starts it on
its own arrays, reads the Cu-Ni system from a user database, prints the
components and phases, and checks the error state after each step.
  cuni_from_python.py <libvn.so> <log folder> <database file>
"""
import ctypes
import sys

NWG = 1000000
NWP = 1000000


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


if __name__ == "__main__":
    main(*sys.argv[1:4])
