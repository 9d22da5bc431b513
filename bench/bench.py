#!/usr/bin/env python3
"""Times kostbuch against `wc -l` and an awk script on one generated log.

Called by bench/run.sh, which builds the program and generates the log.
Runs the commands alternating (the order rotates every round), takes the
median wall time of each and prints the ratios kostbuch/wc and awk/kostbuch,
the instruction counts of kostbuch and `wc -l` under valgrind's callgrind
(the figure that machine noise does not move), the program's peak resident
memory, the check of the statement against the reference checksum and a
cross-check of the statement's summary against the awk sums. With
--report, kostbuch-report's csv and group-by runs are timed beside them,
with their ratio to kostbuch and their peak memory. Exit code: 0, or 1 when the program failed, its
statement differs from the reference or disagrees with the awk sums. Missed
timing targets do not change the exit code: this is a benchmark, not a test.
"""

import argparse
import hashlib
import os
import re
import statistics
import subprocess
import sys
import time

TARGET_WC_RATIO = 1.2      # kostbuch at most 1.2x the time of wc -l
TARGET_AWK_RATIO = 10.0    # awk at least 10x the time of kostbuch
TARGET_RSS_MIB = 16.0      # peak resident memory of kostbuch (and the report)
TARGET_INSTRUCTIONS = 90e6  # callgrind's count for the whole kostbuch run
TARGET_REPORT_RATIO = 1.5  # kostbuch-report at most 1.5x the time of kostbuch


def sha256_of(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def find_statement(build_dir):
    """The default statement beside the program, whatever its letter case."""
    for entry in os.listdir(build_dir):
        if entry.upper() == "KOSTBUCH.TXT":
            return os.path.join(build_dir, entry)
    return None


class Run:
    def __init__(self, wall, cpu, returncode, stdout):
        self.wall, self.cpu, self.returncode, self.stdout = wall, cpu, returncode, stdout


def run_timed(cmd, env, stdout=subprocess.DEVNULL):
    """Wall time (perf_counter around start and reaping) and CPU time (user +
    system, from wait4) of one run; stdin empty, stderr passed through."""
    out_file = None
    if stdout is subprocess.PIPE:
        import tempfile
        out_file = tempfile.TemporaryFile()
        stdout = out_file
    t0 = time.perf_counter()
    p = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=stdout, env=env)
    _, status, ru = os.wait4(p.pid, 0)
    t1 = time.perf_counter()
    p.returncode = os.waitstatus_to_exitcode(status)
    data = None
    if out_file is not None:
        out_file.seek(0)
        data = out_file.read()
        out_file.close()
    return Run(t1 - t0, ru.ru_utime + ru.ru_stime, p.returncode, data)


def peak_rss_mib(cmd, env):
    """Peak resident memory of one run, from /usr/bin/time -v, or None."""
    try:
        tv = subprocess.run(["/usr/bin/time", "-v"] + cmd, env=env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
    except OSError:
        return None
    m = re.search(rb"Maximum resident set size \(kbytes\): (\d+)", tv.stderr)
    return int(m.group(1)) / 1024.0 if m else None


def callgrind_instructions(cmd, env):
    """Instructions of one whole run under callgrind, or None without valgrind."""
    import shutil
    import tempfile
    if shutil.which("valgrind") is None:
        return None
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "callgrind.out")
        p = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out] + cmd,
                           env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE)
        m = re.search(rb"Collected : (\d+)", p.stderr)
        return int(m.group(1)) if m else None


def parse_summary(statement_bytes):
    """Device lines and grand total of the statement's overall summary:
    {device or 'total': (calls, cost text, length in seconds)}."""
    lines = statement_bytes.split(b"\r\n")
    title = "Gesamtübersicht".encode("cp850")
    try:
        start = next(i for i, l in enumerate(lines) if l.strip() == title)
    except StopIteration:
        return None
    result = {}
    for l in lines[start + 1:]:
        words = l.split()
        if len(words) < 4:
            continue
        if words[0].isdigit() or words[0] == b"Summe:":
            key = "total" if words[0] == b"Summe:" else int(words[0])
            try:
                h, m, s = (int(x) for x in words[-1].split(b":"))
            except ValueError:
                continue
            result[key] = (int(words[-3]), words[-2].decode("ascii"),
                           h * 3600 + m * 60 + s)
    return result


def parse_awk(out_bytes):
    result = {}
    for l in out_bytes.splitlines():
        dev, _name, calls, cost, secs = l.split(b"|")
        key = "total" if dev == b"total" else int(dev)
        result[key] = (int(calls), cost.decode("ascii"), int(secs))
    return result


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--kostbuch", required=True)
    ap.add_argument("--log", required=True)
    ap.add_argument("--awk-script", required=True)
    ap.add_argument("--expected-statement", required=True,
                    help="file with the reference sha256 of the statement")
    ap.add_argument("--expected-log", required=True,
                    help="file with the reference sha256 of the generated log")
    ap.add_argument("--runs", type=int, default=9)
    ap.add_argument("--report", help="kostbuch-report to time beside kostbuch")
    ap.add_argument("--no-callgrind", action="store_true",
                    help="leave out the instruction counts")
    ap.add_argument("--record", action="store_true",
                    help="write the statement's sha256 as the new reference")
    args = ap.parse_args()

    env = dict(os.environ, LC_ALL="C")
    kostbuch = os.path.abspath(args.kostbuch)
    log = os.path.abspath(args.log)
    build_dir = os.path.dirname(kostbuch)
    cmds = {
        "kostbuch": [kostbuch, "/I" + log],
        "wc": ["wc", "-l", log],
        "awk": ["awk", "-f", args.awk_script, log],
    }
    names = ["kostbuch", "wc", "awk"]
    if args.report:
        report = os.path.abspath(args.report)
        cmds["report csv"] = [report, "--format", "csv", log]
        cmds["report grp"] = [report, "--group-by", "number", log]
        names += ["report csv", "report grp"]
    failed = False

    size = os.path.getsize(log)
    with open(log, "rb") as f:  # warms the page cache as well
        data = f.read()
    n_lines = data.count(b"\n")
    n_calls = data.count("Gesprächsende".encode("cp850"))
    del data
    print("log: %s, %.1f MB, %d lines, %d call-end lines" % (log, size / 1e6, n_lines, n_calls))

    log_ok = True
    if os.path.exists(args.expected_log):
        want = open(args.expected_log).read().split()[0]
        log_ok = sha256_of(log) == want
        if not log_ok:
            print("WARNING: the generated log differs from the reference log "
                  "(%s); the statement check below is not meaningful" % args.expected_log)

    # One run to check the program and its statement.
    for f in os.listdir(build_dir):
        if f.upper() == "KOSTBUCH.TXT":
            os.remove(os.path.join(build_dir, f))
    p = run_timed(cmds["kostbuch"], env)
    statement = find_statement(build_dir)
    if p.returncode != 0 or statement is None:
        print("kostbuch FAILED: exit code %d, statement %s" % (
            p.returncode, statement or "missing"))
        return 1
    st_bytes = open(statement, "rb").read()
    st_sha = hashlib.sha256(st_bytes).hexdigest()

    # Cross-check: the statement's summary against the awk sums.
    pa = run_timed(cmds["awk"], env, stdout=subprocess.PIPE)
    awk_sums = parse_awk(pa.stdout)
    summary = parse_summary(st_bytes)
    if summary == awk_sums:
        print("cross-check: statement summary equals the awk sums "
              "(%d calls, %s DM, %d s)" % awk_sums["total"])
    else:
        failed = True
        print("cross-check: statement summary DIFFERS from the awk sums")
        for key in sorted(set(summary or {}) | set(awk_sums), key=str):
            print("  %-6s statement %s  awk %s" % (
                key, (summary or {}).get(key), awk_sums.get(key)))

    for n in names[3:]:  # the report must run before it is timed
        p = run_timed(cmds[n], env)
        if p.returncode != 0:
            print("%s failed with exit code %d" % (n, p.returncode))
            return 1

    # Timing: alternating, the order rotating every round.
    times = {n: [] for n in names}
    cpu = {n: [] for n in names}
    for n in names:  # one untimed warm-up each
        run_timed(cmds[n], env)
    for r in range(args.runs):
        order = names[r % len(names):] + names[:r % len(names)]
        for n in order:
            p = run_timed(cmds[n], env)
            if p.returncode != 0:
                print("%s failed with exit code %d" % (n, p.returncode))
                return 1
            times[n].append(p.wall)
            cpu[n].append(p.cpu)
    med = {n: statistics.median(times[n]) for n in names}
    med_cpu = {n: statistics.median(cpu[n]) for n in names}

    # The statement of the last timed run must be the same as the first one's.
    if sha256_of(find_statement(build_dir)) != st_sha:
        failed = True
        print("statement of the timed runs differs from the first run's")

    # Peak resident memory.
    rss_mib = peak_rss_mib(cmds["kostbuch"], env)
    report_rss = {n: peak_rss_mib(cmds[n], env) for n in names[3:]}

    # Instructions, which noise does not move.
    instructions = {}
    if not args.no_callgrind:
        for n in ["kostbuch", "wc"]:
            instructions[n] = callgrind_instructions(cmds[n], env)

    # Statement against the reference.
    if args.record:
        with open(args.expected_statement, "w") as f:
            f.write("%s  KOSTBUCH.TXT\n" % st_sha)
        verdict = "RECORDED as the new reference"
    elif not os.path.exists(args.expected_statement):
        verdict = "NO REFERENCE (run with --record to write %s)" % args.expected_statement
    else:
        want = open(args.expected_statement).read().split()[0]
        verdict = "OK" if want == st_sha else "DIFFERENT"
        if want != st_sha:
            failed = True

    r_wc = med["kostbuch"] / med["wc"]
    r_awk = med["awk"] / med["kostbuch"]

    def mark(ok):
        return "met" if ok else "MISSED"

    print()
    print("median over %d alternating runs: wall time (min .. max), CPU time (user + sys)"
          % args.runs)
    for n in names:
        print("  %-10s %8.1f ms   (%.1f .. %.1f)   CPU %7.1f ms" % (
            n, med[n] * 1e3, min(times[n]) * 1e3, max(times[n]) * 1e3,
            med_cpu[n] * 1e3))
    print("  (CPU-time ratios, for comparison on a busy machine: kostbuch/wc %.2f, "
          "awk/kostbuch %.2f)" % (
              med_cpu["kostbuch"] / max(med_cpu["wc"], 1e-4),
              med_cpu["awk"] / max(med_cpu["kostbuch"], 1e-4)))
    try:
        print("  load average at the end: %.2f %.2f %.2f on %d CPUs" % (
            os.getloadavg() + (os.cpu_count(),)))
    except OSError:
        pass
    print()
    print("kostbuch / wc -l : %5.2f   (target <= %.1f: %s)" % (
        r_wc, TARGET_WC_RATIO, mark(r_wc <= TARGET_WC_RATIO)))
    print("awk / kostbuch   : %5.2f   (target >= %.0f: %s)" % (
        r_awk, TARGET_AWK_RATIO, mark(r_awk >= TARGET_AWK_RATIO)))
    if rss_mib is None:
        print("peak RSS kostbuch:   n/a   (/usr/bin/time -v gave no figure)")
    else:
        print("peak RSS kostbuch: %5.1f MiB (target <= %.0f MiB: %s)" % (
            rss_mib, TARGET_RSS_MIB, mark(rss_mib <= TARGET_RSS_MIB)))
    if instructions.get("kostbuch") is None:
        print("instructions     :   n/a   (valgrind missing or --no-callgrind)")
    else:
        print("instructions     : kostbuch %.1f M, wc -l %s (callgrind; target <= %.0f M: %s)" % (
            instructions["kostbuch"] / 1e6,
            "%.1f M" % (instructions["wc"] / 1e6) if instructions.get("wc") else "n/a",
            TARGET_INSTRUCTIONS / 1e6, mark(instructions["kostbuch"] <= TARGET_INSTRUCTIONS)))
    if not args.report:
        print("kostbuch-report  :   n/a   (no kostbuch-report target in the CMake project yet)")
    for n in names[3:]:
        ratio = med[n] / med["kostbuch"]
        rss = report_rss[n]
        print("%s: %5.2f x kostbuch (target <= %.1f: %s), peak RSS %s" % (
            "kostbuch-" + n.replace("grp", "--group-by number").replace("csv", "--format csv"),
            ratio, TARGET_REPORT_RATIO, mark(ratio <= TARGET_REPORT_RATIO),
            "n/a" if rss is None else "%.1f MiB (target <= %.0f MiB: %s)" % (
                rss, TARGET_RSS_MIB, mark(rss <= TARGET_RSS_MIB))))
    print("statement sha256 : %s  %s%s" % (
        st_sha, verdict, "" if log_ok else " (log differs from reference)"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
