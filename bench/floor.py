#!/usr/bin/env python3
"""The floor under kostbuch's wall time on this machine.

Times, alternating, in rounds: `wc -l` on the bench log; reading the log in
256 KiB blocks and nothing else (dd); writing the bench statement durably and
nothing else (dd conv=fsync); kostbuch with its statement on the disk and on
a tmpfs (/dev/shm); kostbuch-report's csv run to /dev/null and to a file.
Prints the median wall, user and system times. Run bench/run.sh first: it
builds the programs and writes the log and the statement used here.

Usage: bench/floor.py [ROUNDS]   (default 11)
"""

import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.path.join(root, "build-bench")
log = os.path.join(build, "bench-log", "TELEMAT.LOG")
statement = os.path.join(build, "KOSTBUCH.TXT")
kostbuch = os.path.join(build, "kostbuch")
report = os.path.join(build, "kostbuch-report")
for path in (log, statement, kostbuch, report):
    if not os.path.exists(path):
        sys.exit(f"missing {path}: run bench/run.sh first")

disk = tempfile.mkdtemp(prefix="floor-", dir=build)
shm = tempfile.mkdtemp(prefix="kostbuch-floor-", dir="/dev/shm") if os.path.isdir("/dev/shm") else None


def removing(path):
    return lambda: os.path.exists(path) and os.remove(path)


cases = {
    "wc -l": (["wc", "-l", log], disk, None),
    "read only (dd 256k)": (["dd", "if=" + log, "of=/dev/null", "bs=256k", "status=none"], disk, None),
    "statement durably (dd fsync)": (
        ["dd", "if=" + statement, "of=" + os.path.join(disk, "S.TXT"), "bs=256k", "conv=fsync", "status=none"],
        disk, removing(os.path.join(disk, "S.TXT"))),
    "kostbuch, disk": ([kostbuch, "/I" + log, "/O" + os.path.join(disk, "K.TXT")], disk,
                       removing(os.path.join(disk, "K.TXT"))),
    "report csv, /dev/null": ([report, "-f", "csv", "-o", "/dev/null", log], disk, None),
    "report csv, disk": ([report, "-f", "csv", "-o", os.path.join(disk, "r.csv"), log], disk, None),
}
if shm:
    cases["kostbuch, tmpfs"] = ([kostbuch, "/I" + log, "/O" + os.path.join(shm, "K.TXT")], shm,
                                removing(os.path.join(shm, "K.TXT")))


def run(command, cwd, before):
    if before:
        before()
    r0 = resource.getrusage(resource.RUSAGE_CHILDREN)
    t0 = time.perf_counter()
    subprocess.run(command, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)
    wall = time.perf_counter() - t0
    r1 = resource.getrusage(resource.RUSAGE_CHILDREN)
    return wall, r1.ru_utime - r0.ru_utime, r1.ru_stime - r0.ru_stime


rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 11
times = {name: [] for name in cases}
try:
    for _ in range(rounds):
        for name, (command, cwd, before) in cases.items():
            times[name].append(run(command, cwd, before))
finally:
    shutil.rmtree(disk, ignore_errors=True)
    if shm:
        shutil.rmtree(shm, ignore_errors=True)

wc = statistics.median(t[0] for t in times["wc -l"])
print(f"medians over {rounds} alternating rounds")
for name, values in times.items():
    wall, user, system = (statistics.median(v[i] for v in values) * 1000 for i in range(3))
    print(f"  {name:30s} wall {wall:6.1f} ms ({wall / (wc * 1000):4.2f} x wc -l)"
          f"  user {user:5.1f}  sys {system:5.1f}")
print("  load average: %.2f %.2f %.2f" % os.getloadavg())
