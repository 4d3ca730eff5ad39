# Writes the expected element-table files of the sample alignment:
#   python3 testdata/geometry/make_element_tables.py testdata/geometry
# The alignment: a straight heading +y (a quarter turn), a right-hand arc of
# radius 100 turning an eighth of a turn, and a straight heading 50 gon whose
# end lies 12.5 high; the first element carries segment type "Fast", the
# third "Lengde", the object name is "Route 7". Every line ends in CR LF, as
# the files are written in text mode. The layouts are written out here from
# their descriptions, independently of the library.
import math
import os
import sys

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(__file__)

ARC_END = (1029.2893218813452, 2170.7106781186548)
ARC_LEN = 78.53981633974483
END = (1100.0, 2241.4213562373095)
S1 = 100.0 + ARC_LEN
S2 = S1 + 100.0

# number, start, end, start sta, end sta, start radius, end radius, A, length,
# start z, end z, start and end direction (gon), segment type
E = [
    (1, (1000.0, 2000.0), (1000.0, 2100.0), 0.0, 100.0, 0.0, 0.0, 0.0, 100.0, 0.0, 0.0,
     100.0, 100.0, "Fast"),
    (2, (1000.0, 2100.0), ARC_END, 100.0, S1, 100.0, 100.0, 0.0, ARC_LEN, 0.0, 0.0,
     100.0, 50.0, None),
    (3, ARC_END, END, S1, S2, 0.0, 0.0, 0.0, 100.0, 0.0, 12.5, 50.0, 50.0, "Lengde"),
]
SEGMENT_INDEX = {"Fast": 0, "Lengde": 4}


def write(name, lines):
    with open(os.path.join(out, name), "wb") as f:
        for line in lines:
            f.write(line.encode("cp1252") + b"\r\n")


def tit(code):
    lines = []
    for n, s, e, ss, es, r1, r2, a, length, z1, z2, d1, d2, seg in E:
        if code == 10:
            lines.append("10%7d.000%11.3f%11.3f%11.3f%11.3f      0.000" % (n, ss, r1, r2, a))
            lines.append("10%11.3f%11.3f%11.3f%11.3f%11.3f      0.000" % (s[0], s[1], e[0], e[1], es))
        else:
            lines.append("%2d %5d.0 %25.15f %25.15f %25.15f %25.15f" % (code, n, ss, r1, r2, a))
            lines.append("%2d %25.15f %25.15f %25.15f %25.15f %25.15f" % (code, s[0], s[1], e[0], e[1], es))
    return lines


def zzz(fmt):
    lines = []
    for n, s, e, ss, es, r1, r2, a, length, z1, z2, d1, d2, seg in E:
        lines.append(fmt % (n, s[0], s[1], z1, ss))
        lines.append(fmt % (n, e[0], e[1], z2, es))
    return lines


def lin_line(text):
    return text + " " * max(0, 125 - len(text)) + ","


LIN = "%d,%13.5f,%13.5f,%13.5f,%13.5f,%10.6f,%13.5f,%13.5f,%13.5f"


def lin():
    lines = [lin_line("%d" % (len(E) + 2))]
    for n, s, e, ss, es, r1, r2, a, length, z1, z2, d1, d2, seg in E:
        lines.append(lin_line(LIN % (n, s[0], s[1], ss, r1, d1, a, r2, length)))
    n, s, e, ss, es, r1, r2, a, length, z1, z2, d1, d2, seg = E[-1]
    lines.append(lin_line(LIN % (n + 1, e[0], e[1], es, r2, d2, a, r2, 0.0)))
    return lines


HEADER = [
    "* INTERGRAPH HORIZONTAL ALIGNMENT TO ASCII",
    "* ",
    "* Alignment name: %s",
    "* Alignment description: ",
    "* Alignment feature: DEFAULT",
    "{ TYPE STATION RADIUS X_CRD Y_CRD DIRECTION SPI_LENGTH",
]
ROW = "%s%16.6f%16.6f%16.6f%16.6f%15.6f^%16.6f"


def ascii_rows(per_gon, name):
    lines = [h % name if "%s" in h else h for h in HEADER]
    for n, s, e, ss, es, r1, r2, a, length, z1, z2, d1, d2, seg in E:
        word = "LIN" if r1 == 0 and r2 == 0 else "CIR"
        lines.append(ROW % (word, ss, r1, s[1], s[0], d1 * per_gon, length))
    n, s, e, ss, es, r1, r2, a, length, z1, z2, d1, d2, seg = E[-1]
    lines.append(ROW % ("LIN", es, 0.0, e[1], e[0], d2 * per_gon, 0.0))
    return lines


write("route7_code10.tit", tit(10))
write("route7_code11.tit", tit(11))
write("route7_code10.zzz", zzz("%3d %12.3f %12.3f %12.3f %12.3f"))
write("route7_code11.zzz", zzz("%3d %.15f %.15f %.15f %.15f"))
write("route7.seg", ["%d %s" % (SEGMENT_INDEX[e[-1]], e[-1]) for e in E if e[-1]])
write("route7.lin", lin())
write("route7.li", ascii_rows(1.0, "Route 7"))
write("route7.dat", ascii_rows(0.9, "Route 7"))
write("empty.lin", [lin_line("2")])
write("empty.li", [h % "" if "%s" in h else h for h in HEADER])
